#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// The size texts of the panes, the information strip and the dialogs.
// Callers never pass the unknown size (all bits set): it has no text.

// Groups of three digits with ',' when separators is set:
//   (1234567, true) => "1,234,567",  (999, true) => "999",  (1000, false) => "1000"
QString formatWithSeparators(std::uint64_t value, bool separators);

// The size column by a pane's size display mode (bit 0 separators, 4 and
// up kilobytes): bytes as they are, kilobytes rounded up with "K":
//   (1234567, 3) => "1,234,567",  (1, 4) => "1K",  (0, 4) => "0K",  (1025, 4) => "2K"
QString sizeColumnText(std::uint64_t size, int sizeDisplayMode);

// A computed directory size: shifted by 10 bits while above 9216, cut,
// never rounded:
//   9216 => "<9216B>",  9217 => "<9KB>",  5 << 30 => "<5120MB>"
QString directorySizeText(std::uint64_t size);

// A size with its unit, decimals cut:
//   1023 => "1023 Bytes",  1024 => "1.00 KB",  1048575 => "1023.9 KB",  5 << 20 => "5.00 MB"
QString sizeWithUnit(std::uint64_t size);

} // namespace vexo
