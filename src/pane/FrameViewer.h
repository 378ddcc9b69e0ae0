#pragma once

#include <cstdint>

class QString;
class QWidget;

namespace vexo {

// A viewer the main frame shows over the pane area or beside the active
// pane: the text viewer, the image viewer, the preview. The frame creates
// one through the factory registered for its kind when that kind is shown
// after another one, and destroys its widget (deleteLater, so a viewer may
// ask for the panes from inside its own key handler) when the frame
// returns to the panes. The object is the widget or is owned by it. UI
// thread.
class FrameViewer {
public:
    virtual ~FrameViewer() = default;

    virtual QWidget *widget() = 0;
    // The status-bar panes the viewer fills (the text viewer 4, the image
    // viewer 2); the frame sets that many before it places the viewer.
    virtual int statusPaneCount() const = 0;
    // Placed and shown: show path, or, when path is empty, what it showed
    // before (the side view was toggled, a log session ended). False when it
    // cannot: the frame then returns to the panes.
    virtual bool present(const QString &path) = 0;
    // A function of the viewer's key map chosen from the main menu or the
    // function list: the viewer's own dispatcher runs it.
    virtual void runFunction(std::uint16_t code) = 0;
};

} // namespace vexo
