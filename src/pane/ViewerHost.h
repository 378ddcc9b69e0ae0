#pragma once

#include "pane/ViewKind.h"

#include <cstdint>

class QString;

namespace vexo {

// What the panes and the viewers ask of the main frame: switching views,
// the title, the status bar and the session button of long work. The main
// frame implements it. UI thread (operations on other threads use the
// frame's OperationChannel instead).
class ViewerHost {
public:
    // Status-bar pane n has the id kFirstStatusPaneId + n.
    static constexpr int kFirstStatusPaneId = 57345;

    virtual ~ViewerHost() = default;

    // Shows kind: the panes, a viewer (created when absent; full-window or
    // beside the active pane as the side-view switch says) with path (empty:
    // what it showed), or the message log over what is shown. Viewers not
    // needed any more are destroyed.
    virtual void showView(ViewKind kind, const QString &path) = 0;
    // Before a pane opens path in viewer kind: when that viewer is the side
    // view and shows path (compared exactly), the frame returns to the panes
    // and answers true; the pane then does nothing more.
    virtual bool dismissSameFile(ViewKind kind, const QString &path) = 0;
    // "VEXO", or "VEXO - [text]".
    virtual void setTitle(const QString &text) = 0;

    // Sets pane id's text, adding panes up to id when there are fewer.
    virtual void setStatusPaneText(int paneId, const QString &text) = 0;
    // count 0: one borderless pane (beside a progress bar); else panes 0 to
    // count - 1, pane 0 taking the free width.
    virtual void setStatusPaneCount(int count) = 0;
    // Pane 0: 1 "analysing the text", 2 "searching image files", else
    // nothing.
    virtual void showWorkText(int kind) = 0;

    // The session button (and a progress bar) on the status bar; flags are
    // SessionFlag bits. Pressing the button adds CancelRequested.
    virtual void createSessionControls(const QString &caption, std::uint16_t flags, bool withProgressBar) = 0;
    virtual void setSessionButton(const QString &caption, std::uint16_t flags) = 0;
    virtual void removeSessionControls() = 0;
    virtual std::uint16_t sessionFlags() const = 0;
    // The progress bar, when there is one: position within 0..maximum.
    virtual void setSessionProgress(int position, int maximum) = 0;

    // A function the asking view does not run itself (a FunctionCode).
    virtual void runFrameFunction(std::uint16_t code) = 0;
};

} // namespace vexo
