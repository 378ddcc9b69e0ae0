#pragma once

#include <cstdint>

namespace vexo {

// The bits of the main frame's 16-bit session word, which the session
// button and its owners (logged operations, the text viewer's analysis, the
// image search, the preview) share.
namespace SessionFlag {
// An Escape key press in the main window presses the session button.
constexpr std::uint16_t EscapeCancels = 0x1;
// The session has ended; the log waits to be closed by the button, Enter or
// Escape.
constexpr std::uint16_t WaitingForClose = 0x2;
// The session button was pressed; the owner stops after its current step.
constexpr std::uint16_t CancelRequested = 0x4;
// Pressing the button returns the frame to the directory panes.
constexpr std::uint16_t ReturnToPanes = 0x8;
// The button sits at the right end of the status bar, not in its middle.
constexpr std::uint16_t ButtonAtRight = 0x10;
} // namespace SessionFlag

} // namespace vexo
