#pragma once

#include "textview/detail/Cp932Table.h"

#include <array>
#include <cstdint>

namespace vexo {

namespace detail {
constexpr std::array<std::int8_t, 256> makeCp932LeadRows()
{
    std::array<std::int8_t, 256> rows{};
    for (int b = 0; b < 256; ++b)
        rows[b] = std::int8_t(b >= 0x81 && b <= 0x9F ? b - 0x81 : b >= 0xE0 && b <= 0xFC ? b - 0xE0 + 31 : -1);
    return rows;
}
inline constexpr std::array<std::int8_t, 256> kCp932LeadRows = makeCp932LeadRows();
} // namespace detail

// Code page 932 (the Shift-JIS of the platform's ANSI code page): our own
// tables, the same characters as the platform's converter. Decoding is a
// table look-up, inline for the per-byte loops; the encoding table is built
// from the decoding table on first use (thread-safe, 128 KB).
class Cp932 {
public:
    static constexpr char16_t kReplacement = 0xFFFD;
    // What encode() returns for a character the code page does not have.
    static constexpr int kUnmappable = -1;

    // A byte that is not a lead byte: 0x00..0x7F as they are, 0xA1..0xDF the
    // half-width katakana U+FF61..U+FF9F, and the code page's own four: 0x80
    // is U+0080, 0xA0 U+F8F0 and 0xFD..0xFF U+F8F1..U+F8F3.
    static constexpr char16_t decodeSingle(std::uint8_t b)
    {
        if (b < 0x80)
            return b;
        if (b >= 0xA1 && b <= 0xDF)
            return char16_t(0xFF61 + (b - 0xA1));
        if (b == 0xA0)
            return 0xF8F0;
        if (b >= 0xFD)
            return char16_t(0xF8F1 + (b - 0xFD));
        return b == 0x80 ? 0x0080 : kReplacement;
    }

    // A lead byte and its trail: the character, or kReplacement when the pair
    // is none (a trail outside 0x40..0xFC, or an unassigned code).
    static char16_t decodeDouble(std::uint8_t lead, std::uint8_t trail)
    {
        const int row = leadRow(lead);
        if (row < 0 || trail < detail::kCp932FirstTrail)
            return kReplacement;
        const std::uint16_t c = detail::kCp932DoubleByte[row][trail - detail::kCp932FirstTrail];
        return c ? char16_t(c) : kReplacement;
    }

    // The code of a character: 0x00..0xFF for a single byte, lead << 8 |
    // trail for a pair, kUnmappable when there is none. A character with
    // several codes gets the one the platform's converter writes.
    static int encode(char16_t c);

    // The table row of a lead byte, -1 for a byte that is none.
    static constexpr int leadRow(std::uint8_t lead) { return detail::kCp932LeadRows[lead]; }
};

} // namespace vexo
