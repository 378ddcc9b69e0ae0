/*
 * Turns two option words into one of three radio choices and the choice back into words, leaving
 * all other bits as they came in.
 */
#include "app/FirstTimeDialog.h"

namespace vexo {

namespace {

// The translucent bit decides first: with it clear the result is 0 even if the icons bit is set.
int currentChoice(std::uint16_t transOpt, std::uint32_t filerOpt)
{
    if (!(transOpt & FirstTimeDialog::kTranslucentBit))
        return 0;
    return (filerOpt & FirstTimeDialog::kIconsBit) ? 2 : 1;
}

} // namespace

FirstTimeDialog::FirstTimeDialog(std::uint16_t transOpt, std::uint32_t filerOpt, QWidget *parent)
    : RadioChoiceDialog(kTextBase, 3, currentChoice(transOpt, filerOpt), parent), m_transOpt(transOpt),
      m_filerOpt(filerOpt)
{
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
