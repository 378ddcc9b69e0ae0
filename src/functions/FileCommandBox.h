#pragma once

#include "functions/CFileCommand.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vexo {

// One command tab of the file-type dialog: the kind, its parameters under
// the kind's labels, and the options of the kind (working folder, text
// viewer options, DPI warning); controls a kind does not use are hidden.
// Flag bits it has no control for pass through unchanged.
class FileCommandBox : public QWidget {
    Q_OBJECT
public:
    explicit FileCommandBox(const CFileCommand &command, QWidget *parent = nullptr);

    CFileCommand command() const;
    QLineEdit *parameter1Edit() const { return m_parameter1; }

private:
    void showControlsOfKind();

    std::uint16_t m_initialFlags;
    QComboBox *m_kind;
    QLabel *m_label1;
    QLineEdit *m_parameter1;
    QPushButton *m_browse;
    QLabel *m_label2;
    QLineEdit *m_parameter2;
    QRadioButton *m_paneFolder;
    QRadioButton *m_programFolder;
    QCheckBox *m_widthGiven;
    QCheckBox *m_tabSizeGiven;
    QCheckBox *m_modeGiven;
    QComboBox *m_mode;
    QCheckBox *m_codeGiven;
    QComboBox *m_code;
    QCheckBox *m_dpiWarning;
};

} // namespace vexo
