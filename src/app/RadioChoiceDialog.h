#pragma once

#include <QDialog>

class QButtonGroup;

namespace vexo {

// A dialog of a few radio choices with OK and Cancel, its texts taken from
// the string table: textBase is the title, textBase + 1 ... the choices,
// then OK and Cancel.
class RadioChoiceDialog : public QDialog {
    Q_OBJECT
public:
    RadioChoiceDialog(int textBase, int choiceCount, int checked, QWidget *parent = nullptr);
    int choice() const;

private:
    QButtonGroup *m_choices;
};

} // namespace vexo
