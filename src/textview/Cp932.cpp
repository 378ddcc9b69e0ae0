/*
 * Encodes UTF-16 units to code page 932 by inverting the decoding tables. The first encode() call
 * builds a table with one entry for each 16-bit unit, and later calls only index it.
 */
#include "textview/Cp932.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vexo {

namespace {

constexpr std::uint16_t kNoCode = 0xFFFF; // no valid code of the page is 0xFFFF

int leadOfRow(int row)
{
    // The lead bytes have a gap after 0x9F: row 30 is 0x9F and row 31 is 0xE0.
    return row < 31 ? 0x81 + row : 0xE0 + row - 31;
}

std::unique_ptr<std::array<std::uint16_t, 0x10000>> buildEncodingTable()
{
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    table->fill(kNoCode);
    for (int b = 0; b < 0x100; ++b) {
        const char16_t c = Cp932::decodeSingle(std::uint8_t(b));
        if (c != Cp932::kReplacement)
            (*table)[c] = std::uint16_t(b);
    }
    const std::uint16_t *secondaryBegin = detail::kCp932SecondaryCodes;
    const std::uint16_t *secondaryEnd = secondaryBegin + detail::kCp932SecondaryCount;
    for (int row = 0; row < detail::kCp932LeadCount; ++row) {
        for (int column = 0; column < detail::kCp932TrailCount; ++column) {
            const std::uint16_t c = detail::kCp932DoubleByte[row][column];
            // Zero marks an unassigned pair; storing it would overwrite the code of U+0000.
            if (c == 0)
                continue;
            const auto code = std::uint16_t((leadOfRow(row) << 8) | (column + detail::kCp932FirstTrail));
            // Skipping secondary codes leaves a character its preferred code whatever the loop
            // order. The binary search needs that list sorted ascending.
            if (!std::binary_search(secondaryBegin, secondaryEnd, code))
                (*table)[c] = code;
        }
    }
    return table;
}

} // namespace

int Cp932::encode(char16_t c)
{
    static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> s_table = buildEncodingTable();
    const std::uint16_t code = (*s_table)[c];
    return code == kNoCode ? kUnmappable : code;
}

} // namespace vexo
