#pragma once

#include <cstddef>
#include <cstdint>

namespace vexo::detail {

// The double-byte half of code page 932, generated (Cp932Table.cpp).
// Rows are the lead bytes 0x81..0x9F, 0xE0..0xFC in order; columns the trail
// bytes 0x40..0xFF. 0 marks a pair that is not a character.
constexpr int kCp932LeadCount = 60;
constexpr int kCp932TrailCount = 192;
constexpr int kCp932FirstTrail = 0x40;
extern const std::uint16_t kCp932DoubleByte[kCp932LeadCount][kCp932TrailCount];

// Codes that decode to a character that has another, preferred code (the NEC
// and IBM duplicates): encoding never produces them. Sorted.
extern const std::uint16_t kCp932SecondaryCodes[];
extern const std::size_t kCp932SecondaryCount;

} // namespace vexo::detail
