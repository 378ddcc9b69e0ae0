/*
 * Fills a dialog from a run of consecutive string-table ids and reports the picked choice by its
 * zero-based position. The constructor does the building; the button group carries the result to
 * choice(), because each radio button is registered there under its index.
 */
#include "app/RadioChoiceDialog.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

RadioChoiceDialog::RadioChoiceDialog(int textBase, int choiceCount, int checked, QWidget *parent)
    : QDialog(parent), m_choices(new QButtonGroup(this))
{
    setWindowTitle(uiText(textBase));
    auto *layout = new QVBoxLayout(this);
    for (int choice = 0; choice < choiceCount; ++choice) {
        auto *button = new QRadioButton(uiText(textBase + 1 + choice), this);
        m_choices->addButton(button, choice);
        layout->addWidget(button);
    }
    // A checked outside the range falls back to the first choice. choiceCount must be at least 1,
    // since an empty group has no button 0 to check.
    m_choices->button(checked >= 0 && checked < choiceCount ? checked : 0)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With textBase 100 and 3 choices, the title is 100, the choices 101 to 103, OK 104 and Cancel
    // 105.
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(textBase + 1 + choiceCount));
    buttons->button(QDialogButtonBox::Cancel)->setText(uiText(textBase + 2 + choiceCount));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int RadioChoiceDialog::choice() const
{
    return m_choices->checkedId();
}

} // namespace vexo
