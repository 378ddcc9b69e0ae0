/*
 * Computes frame rectangles from left, top, width and height, because QRect's right() and bottom()
 * lie one pixel inside the true edge.
 */
#include "app/FrameLayout.h"

#include <algorithm>

namespace vexo {

FrameLayout::Split FrameLayout::withTemporaryLog(const QRect &client)
{
    // The division rounds down and the upper part gets the rest: height 403 gives 303 above and
    // 100 below.
    const int boundary = client.top() + client.height() - client.height() / 4;
    Split split;
    split.upper = QRect(client.left(), client.top(), client.width(), boundary - client.top());
    split.lower = QRect(client.left(), boundary, client.width(), client.top() + client.height() - boundary);
    return split;
}

QRect FrameLayout::sessionButton(const QRect &pane0, bool atRight)
{
    const int width = std::min(kSessionButtonWidth, pane0.width());
    const int left = atRight ? pane0.left() + pane0.width() - width : pane0.left() + (pane0.width() - width) / 2;
    return QRect(left, pane0.top(), width, pane0.height());
}

QRect FrameLayout::progressBar(const QRect &pane0, int scrollBarWidth)
{
    // With left 0, width 200 and a 16 pixel scroll bar, the bar runs from 160 to 184; a narrow
    // pane gives width 0, not a negative one.
    const int left = pane0.left() + pane0.width() * 4 / 5;
    const int right = pane0.left() + pane0.width() - scrollBarWidth;
    return QRect(left, pane0.top(), std::max(0, right - left), pane0.height());
}

} // namespace vexo
