#pragma once

namespace vexo {

// What changed in a pane after an operation, so that its view redraws only
// that: bits, combined.
namespace PaneChange {
// The cursor moved (the view follows it; the status text shows its entry).
constexpr unsigned Cursor = 0x1;
// Marks or their totals changed (the information strip shows new counts).
constexpr unsigned Marks = 0x2;
// Lines look different (repaint).
constexpr unsigned Lines = 0x4;
// Display options or metrics changed (columns laid out again).
constexpr unsigned Layout = 0x8;
// A new list or place: everything, the title included.
constexpr unsigned Place = 0x10;
// Only the status text of the cursor entry.
constexpr unsigned Status = 0x20;
} // namespace PaneChange

} // namespace vexo
