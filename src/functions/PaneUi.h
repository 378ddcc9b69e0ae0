#pragma once

#include "functions/FunctionCode.h"

class QString;

namespace vexo {

struct Error;

// What the directory-pane dispatcher needs from the windows. The
// application implements it over its pane views and main frame; tests
// implement it to watch the dispatcher. UI thread.
class PaneUi {
public:
    virtual ~PaneUi() = default;

    // Shows what changed in a pane (PaneChange bits).
    virtual void paneChanged(int paneIndex, unsigned changes) = 0;
    // A change of place failed for a reason to show (the system-error box
    // with the path tried).
    virtual void showError(int paneIndex, const Error &error) = 0;
    // The text of the status bar's first pane, until the cursor moves.
    virtual void showStatusText(const QString &text) = 0;
    virtual void beep() = 0;
    // Focuses the pane and makes it the active one.
    virtual void activatePane(int paneIndex) = 0;
    // Scrolls the pane sideways by characters (negative: left).
    virtual void scrollHorizontally(int paneIndex, int characters) = 0;
    // Starts again, or stops, the pane's one-shot first-character jump
    // timer (PaneDispatcher::kJumpTimeoutMs); when it fires the window calls
    // PaneDispatcher::endFirstCharacterJump.
    virtual void setJumpTimer(int paneIndex, bool running) = 0;
    // Grows (steps > 0) or shrinks the directory font by steps and lays both
    // panes out again.
    virtual void zoomFont(int steps) = 0;
    // The main frame's dispatcher: the frame-level functions, and every
    // number that no pane function answers.
    virtual void runFrameFunction(FunctionCode code) = 0;
};

} // namespace vexo
