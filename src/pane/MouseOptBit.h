#pragma once

#include <cstdint>

namespace vexo {

// MouseOpt bits.
namespace MouseOptBit {
constexpr std::uint16_t CtrlClickTogglesMark = 0x1;
constexpr std::uint16_t ClickBelowClearsMarks = 0x2;
constexpr std::uint16_t ReverseWheelZoom = 0x4;
} // namespace MouseOptBit

} // namespace vexo
