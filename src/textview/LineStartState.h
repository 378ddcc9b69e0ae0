#pragma once

#include <cstdint>

namespace vexo {

// The state a layout pass carries from character to character and stores
// with each line segment, so that any segment can be classified on its own.
namespace LineStartState {
// Automatic detection is deferred until the next line break: bytes >= 0x80
// go to the fallback classifier without a new check.
constexpr std::uint16_t DetectionDeferred = 0x1;
constexpr std::uint16_t JisKanjiMode = 0x2;
constexpr std::uint16_t BeginsLogicalLine = 0x4;
} // namespace LineStartState

} // namespace vexo
