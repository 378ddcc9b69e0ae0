#pragma once

namespace vexo {

// Which entries of a pane an operation visits. The numbers are fixed: the
// parameter macros pass them through as they are.
enum class MarkSelection : int {
    // The marked entries when any is marked, else the cursor entry.
    MarkedOrCursor = 0,
    // The marked entries when any is marked and the cursor entry is one of
    // them, else the cursor entry.
    MarkedIfCursorMarked = 1,
    // The marked entries; nothing when none is marked.
    MarkedOnly = 2,
    // The cursor entry alone.
    CursorOnly = 3,
    // The pane's folder itself, as an entry of its parent.
    CurrentDirectory = 4,
    // Every entry, marked or not.
    AllEntries = 5,
};

// A number from a macro or a function parameter; numbers without a meaning
// visit the cursor entry.
constexpr MarkSelection markSelectionOf(int value)
{
    return value >= 0 && value <= 5 ? MarkSelection(value) : MarkSelection::CursorOnly;
}

} // namespace vexo
