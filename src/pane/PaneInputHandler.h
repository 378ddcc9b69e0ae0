#pragma once

#include <Qt>

class QKeyEvent;

namespace vexo {

// How far the wheel scrolls a pane when it runs no function.
struct PaneScroll {
    int lines = 0;      // positive: down
    int characters = 0; // positive: right
};

// Where a pane view sends the input that the function layer answers: keys
// (through the key maps), the wheel and the middle button (through the
// mouse settings) and double clicks. The application installs it; without
// one a view ignores that input. UI thread.
class PaneInputHandler {
public:
    virtual ~PaneInputHandler() = default;

    // A key went down in the pane; false leaves it to the window (an Alt
    // combination nothing is bound to reaches the menu bar).
    virtual bool keyPressed(int paneIndex, const QKeyEvent &event) = 0;
    virtual void keyReleased(int paneIndex, const QKeyEvent &event) = 0;
    // notches > 0 when the wheel turns away from the user.
    virtual PaneScroll wheelTurned(int paneIndex, Qt::KeyboardModifiers modifiers, int notches) = 0;
    virtual void middleButtonPressed(int paneIndex) = 0;
    // A double click on an entry, after the cursor went to it.
    virtual void entryDoubleClicked(int paneIndex) = 0;
};

} // namespace vexo
