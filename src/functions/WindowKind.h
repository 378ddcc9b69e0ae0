#pragma once

namespace vexo {

// The kinds of window that have a key map of their own; the numbers are
// those of the settings file's key-map sections and of the key dialog.
enum class WindowKind { Dir = 0, Text = 1, Graph = 2, Preview = 3 };

constexpr int kWindowKindCount = 4;

} // namespace vexo
