#pragma once

#include <cstdint>

namespace vexo {

// The FilerOpt bits of the message log and the log session.
namespace LogFilerOptBit {
// After a logged operation the log stays until the user closes it.
constexpr std::uint32_t WaitForResult = 0x2;
// The log is a permanent row below the panes (read at start).
constexpr std::uint32_t AlwaysShown = 0x800;
constexpr std::uint32_t NoPrompt = 0x1000;
// The permanent row keeps [Msg] LineCount lines whatever its ratio says.
constexpr std::uint32_t FixedLineCount = 0x8000;
} // namespace LogFilerOptBit

// ScrollBarFlag bit of the log's vertical scroll bar.
constexpr std::uint16_t kLogScrollBarBit = 0x80;

} // namespace vexo
