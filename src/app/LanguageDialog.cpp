/*
 * Builds a modal choice of three languages whose button ids are the language numbers themselves,
 * so the checked id is the result without any mapping.
 */
#include "app/LanguageDialog.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {
// Texts follow this base in order: 120500 is the title, 120501 to 120503 the choices, 120504 OK
// and 120505 Cancel.
constexpr int kDialog = 100000 + 205 * 100;
}

LanguageDialog::LanguageDialog(int language, QWidget *parent) : QDialog(parent), m_choices(new QButtonGroup(this))
{
    setWindowTitle(uiText(kDialog));
    auto *layout = new QVBoxLayout(this);
    for (int choice = 0; choice < 3; ++choice) {
        auto *button = new QRadioButton(uiText(kDialog + 1 + choice), this);
        m_choices->addButton(button, choice);
        layout->addWidget(button);
    }
    // A value outside 0 to 2 selects choice 0, so one button is checked from the start.
    if (QAbstractButton *checked = m_choices->button(language >= 0 && language <= 2 ? language : 0))
        checked->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(kDialog + 4));
    buttons->button(QDialogButtonBox::Cancel)->setText(uiText(kDialog + 5));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int LanguageDialog::language() const
{
    // Reports the checked button even after Cancel, so the caller has to look at the dialog's
    // result first.
    return m_choices->checkedId();
}

} // namespace vexo
