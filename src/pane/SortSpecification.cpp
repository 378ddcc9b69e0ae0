/*
 * Maps between sort keys and bits of the sort word, and composes a word from separate choices.
 * Both ranks share one set of key bits: the secondary key is the primary bit shifted up, so
 * bitOf() and keyOf() serve for both. offersSecondary() is the single rule for valid pairs, used
 * when a word is composed and by the dialog to enable its buttons.
 */
#include "pane/SortSpecification.h"

namespace vexo {

// Must agree with keyOf() and PrimaryKeyBits. The values skip 0x0020, which is the descending
// flag.
std::uint16_t SortSpecification::bitOf(SortKey key)
{
    switch (key) {
    case SortKey::Name:
        return 0x0002;
    case SortKey::Extension:
        return 0x0004;
    case SortKey::Date:
        return 0x0008;
    case SortKey::Size:
        return 0x0010;
    case SortKey::Attributes:
        return 0x0040;
    case SortKey::None:
        break;
    }
    return 0;
}

SortKey SortSpecification::keyOf(std::uint16_t bits)
{
    // Compares the whole value, not single bits, so a combination such as 0x000A matches no case
    // and yields None.
    switch (bits) {
    case 0x0002:
        return SortKey::Name;
    case 0x0004:
        return SortKey::Extension;
    case 0x0008:
        return SortKey::Date;
    case 0x0010:
        return SortKey::Size;
    case 0x0040:
        return SortKey::Attributes;
    default:
        return SortKey::None;
    }
}

bool SortSpecification::offersSecondary(SortKey primary, SortKey secondary)
{
    if (primary == SortKey::None || secondary == SortKey::None || secondary == primary)
        return false;
    // By name, a second name-like key could never decide anything.
    if (primary == SortKey::Name)
        return secondary != SortKey::Extension;
    return true;
}

SortSpecification SortSpecification::fromChoices(SortKey primary, SortKey secondary, bool descending,
                                                 bool directoriesFirst, bool numbersAsNumbers, bool makeDefault)
{
    // Name, then date, with directories first: 0x0002, then 0x0008 << 8 = 0x0800, then 0x0001,
    // together 0x0803. A pair that is not offered leaves the upper key bits zero.
    std::uint16_t word = bitOf(primary);
    if (offersSecondary(primary, secondary))
        word |= std::uint16_t(bitOf(secondary) << SecondaryShift);
    if (directoriesFirst)
        word |= DirectoriesFirst;
    if (descending)
        word |= Descending;
    if (numbersAsNumbers)
        word |= NumbersAsNumbers;
    if (makeDefault)
        word |= MakeDefault;
    return SortSpecification(word);
}

} // namespace vexo
