#pragma once

#include <QDialog>

class QButtonGroup;

namespace vexo {

// The language choice: 0 the system's language, 1 Japanese, 2 English.
class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    LanguageDialog(int language, QWidget *parent = nullptr);
    int language() const;

private:
    QButtonGroup *m_choices;
};

} // namespace vexo
