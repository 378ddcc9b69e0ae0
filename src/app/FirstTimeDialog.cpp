#include "app/FirstTimeDialog.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {
constexpr int kDialog = 100000 + 168 * 100;
}

FirstTimeDialog::FirstTimeDialog(std::uint16_t transOpt, std::uint32_t filerOpt, QWidget *parent)
    : QDialog(parent), m_choices(new QButtonGroup(this)), m_transOpt(transOpt), m_filerOpt(filerOpt)
{
    setWindowTitle(uiText(kDialog));
    auto *layout = new QVBoxLayout(this);
    for (int choice = 0; choice < 3; ++choice) {
        auto *button = new QRadioButton(uiText(kDialog + 1 + choice), this);
        m_choices->addButton(button, choice);
        layout->addWidget(button);
    }
    const bool translucent = transOpt & kTranslucentBit;
    const bool icons = filerOpt & kIconsBit;
    const int current = !translucent ? 0 : (icons ? 2 : 1);
    m_choices->button(current)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(kDialog + 4));
    buttons->button(QDialogButtonBox::Cancel)->setText(uiText(kDialog + 5));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int FirstTimeDialog::choice() const
{
    return m_choices->checkedId();
}

std::uint16_t FirstTimeDialog::transOpt() const
{
    return choice() == 0 ? std::uint16_t(m_transOpt & ~kTranslucentBit) : std::uint16_t(m_transOpt | kTranslucentBit);
}

std::uint32_t FirstTimeDialog::filerOpt() const
{
    return choice() == 2 ? (m_filerOpt | kIconsBit) : (m_filerOpt & ~kIconsBit);
}

} // namespace vexo
