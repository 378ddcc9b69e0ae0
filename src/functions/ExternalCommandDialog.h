#pragma once

#include "functions/ExternalCommandClass.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vexo {

// Edits one external command: its name, program (with a file browser),
// parameters, working folder and whether a viewer closes after it. OK
// needs a name and a program, neither holding a comma (the stored line
// could not hold it). Takes and returns plain values.
class ExternalCommandDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExternalCommandDialog(const ExternalCommandClass &command, QWidget *parent = nullptr);

    ExternalCommandClass command() const;

    void accept() override;

    static constexpr int kNameLimit = 255;

private:
    ExternalCommandClass m_initial;
    QLineEdit *m_name;
    QLineEdit *m_program;
    QLineEdit *m_parameters;
    QRadioButton *m_paneFolder;
    QRadioButton *m_programFolder;
    QCheckBox *m_closeViewer;
};

} // namespace vexo
