#pragma once

#include <cstdint>

namespace vexo {

// The FilerOpt bits that decide how a pane line is drawn.
namespace DisplayOptBit {
constexpr std::uint32_t ExtensionColumn = 0x8;
constexpr std::uint32_t ShowDate = 0x20;
constexpr std::uint32_t ShowTime = 0x40;
constexpr std::uint32_t FourDigitYear = 0x10000;
constexpr std::uint32_t DirectoriesWhole = 0x40000;
constexpr std::uint32_t ShowIcons = 0x200000;
constexpr std::uint32_t SizeSeparators = 0x400000;
} // namespace DisplayOptBit

} // namespace vexo
