#pragma once

#include <QRect>

namespace vexo {

// The rectangles of the main frame's client area and status bar: where a
// temporary message log goes, and the session button and progress bar over
// status pane 0. Plain arithmetic.
class FrameLayout {
public:
    static constexpr int kSessionButtonWidth = 100;

    // Bars and gaps of the splitters are SplitterWidth + 4 pixels.
    static int splitterBarWidth(int splitterWidth) { return splitterWidth + 4; }

    struct Split {
        QRect upper; // the panes (or the full-window viewer)
        QRect lower; // the log
    };
    // A temporary log takes the lowest quarter of the client area, across
    // its full width: the boundary lies at bottom - height / 4.
    static Split withTemporaryLog(const QRect &client);

    // The session button: 100 pixels wide, as high as pane 0, centred in
    // it or at its right end.
    static QRect sessionButton(const QRect &pane0, bool atRight);
    // The progress bar: from four fifths of pane 0 to its right end less
    // the width of a vertical scroll bar.
    static QRect progressBar(const QRect &pane0, int scrollBarWidth);
};

} // namespace vexo
