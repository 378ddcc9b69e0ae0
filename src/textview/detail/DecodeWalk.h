#pragma once

#include "textview/TextCode.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexo::detail {

// Bytes the walk leaves to the next piece when more follow: the longest
// character fits, so none is read from a part of its bytes.
constexpr std::size_t kDecodeWalkTail = 8;

// Appends the text of bytes as the clipboard takes it: characters as the
// viewer shows them, but line breaks, tabs, end marks and control bytes as
// themselves; byte-order marks and JIS escapes give nothing (the escapes
// switch state). rules is a committed code (ruleTextCode). With offsets,
// the offset of each unit's character is appended for every unit, and one
// more past the last character. Returns the bytes taken: all of them when
// final, else up to the last character that starts before the final
// kDecodeWalkTail bytes.
std::size_t decodeForCopy(const std::uint8_t *bytes, std::size_t length, TextCode rules, std::uint16_t &state,
                          bool final, QString &out, std::vector<std::uint32_t> *offsets);

} // namespace vexo::detail
