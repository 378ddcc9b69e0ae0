#pragma once

#include <cstdint>

namespace vexo {

enum class SortKey : std::uint8_t { None, Name, Extension, Date, Size, Attributes };

// The 16-bit sort word of a pane and of the Sort setting:
//   0x0001 directories first      0x0020 descending
//   0x0002 name  0x0004 extension  0x0008 date  0x0010 size  0x0040 attributes
//   0x0080 make-default was ticked 0x0100 digit runs compare by value
//   the key bits shifted left by 8: the secondary key
// A word with no key bit, or with several, has no key of that rank:
//   0x0303 => directories first, name, numbers as numbers, secondary name
//   0x000A => no primary key (two bits)
class SortSpecification {
public:
    static constexpr std::uint16_t DirectoriesFirst = 0x0001;
    static constexpr std::uint16_t Descending = 0x0020;
    static constexpr std::uint16_t MakeDefault = 0x0080;
    static constexpr std::uint16_t NumbersAsNumbers = 0x0100;
    static constexpr std::uint16_t PrimaryKeyBits = 0x005E;
    static constexpr int SecondaryShift = 8;
    static constexpr std::uint16_t SecondaryKeyBits = PrimaryKeyBits << SecondaryShift;

    constexpr SortSpecification() = default;
    constexpr explicit SortSpecification(std::uint16_t word) : m_word(word) {}

    constexpr std::uint16_t word() const { return m_word; }
    SortKey primaryKey() const { return keyOf(m_word & PrimaryKeyBits); }
    SortKey secondaryKey() const { return keyOf(std::uint16_t((m_word & SecondaryKeyBits) >> SecondaryShift)); }
    constexpr bool directoriesFirst() const { return m_word & DirectoriesFirst; }
    constexpr bool descending() const { return m_word & Descending; }
    constexpr bool numbersAsNumbers() const { return m_word & NumbersAsNumbers; }
    constexpr bool makeDefault() const { return m_word & MakeDefault; }

    // Whether sorting reorders anything: a primary key, or directories
    // first.
    bool sorts() const { return primaryKey() != SortKey::None || directoriesFirst(); }

    // The primary bit of a key (0 for None).
    static std::uint16_t bitOf(SortKey key);
    // The key of one bit; None for 0 or several bits.
    static SortKey keyOf(std::uint16_t bits);

    // The word the sort dialog yields for its choices; a secondary equal to
    // the primary, or one the primary does not offer, becomes none.
    static SortSpecification fromChoices(SortKey primary, SortKey secondary, bool descending, bool directoriesFirst,
                                         bool numbersAsNumbers, bool makeDefault);

    // The secondary keys the dialog offers for a primary key: name offers
    // date, size and attributes; every other key offers all keys but
    // itself; None offers nothing.
    static bool offersSecondary(SortKey primary, SortKey secondary);

private:
    std::uint16_t m_word = 0;
};

} // namespace vexo
