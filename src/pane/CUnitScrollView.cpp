/*
 * Keeps a scroll position per direction in whole cells and keeps the two Qt scroll bars in step
 * with it. The 64-bit positions are the truth and the bar values are derived from them, scaled
 * down when the limit exceeds kBarRange. A move by the user arrives through onBarValueChanged and
 * a move by code through setScrollPosition; both end in scrolledBy, which shifts or repaints the
 * viewport. Changes of content or viewport size clamp the positions and refresh the bars.
 */
#include "pane/CUnitScrollView.h"

#include <QScrollBar>

#include <algorithm>

namespace vexo {

CUnitScrollView::CUnitScrollView(QWidget *parent) : QAbstractScrollArea(parent)
{
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { onBarValueChanged(Qt::Horizontal, value); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { onBarValueChanged(Qt::Vertical, value); });
}

void CUnitScrollView::setUnitSize(int width, int height)
{
    m_unitWidth = std::max(1, width);
    m_unitHeight = std::max(1, height);
    updateScrollBars();
}

void CUnitScrollView::setTotalUnits(std::int64_t columns, std::int64_t lines)
{
    m_totalColumns = std::max<std::int64_t>(0, columns);
    m_totalLines = std::max<std::int64_t>(0, lines);
    m_column = std::clamp<std::int64_t>(m_column, 0, scrollLimit(Qt::Horizontal));
    m_line = std::clamp<std::int64_t>(m_line, 0, scrollLimit(Qt::Vertical));
    updateScrollBars();
}

void CUnitScrollView::setEnabledScrollBars(int bits)
{
    m_enabledBars = bits & 3;
    setHorizontalScrollBarPolicy((m_enabledBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((m_enabledBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateScrollBars();
}

std::int64_t CUnitScrollView::pageUnits(Qt::Orientation orientation) const
{
    const QSize size = viewport()->size();
    const int pixels = orientation == Qt::Horizontal ? size.width() : size.height();
    // A partly visible cell does not count: 805 pixels with 10-pixel cells make a page of 80.
    return std::max(1, pixels / (orientation == Qt::Horizontal ? m_unitWidth : m_unitHeight));
}

std::int64_t CUnitScrollView::scrollLimit(Qt::Orientation orientation) const
{
    // With 100 lines and a page of 30 the last position is 70; content shorter than the page gives
    // 0.
    return std::max<std::int64_t>(0, totalUnits(orientation) - pageUnits(orientation));
}

bool CUnitScrollView::setScrollPosition(Qt::Orientation orientation, std::int64_t position)
{
    position = std::clamp<std::int64_t>(position, 0, scrollLimit(orientation));
    std::int64_t &current = orientation == Qt::Horizontal ? m_column : m_line;
    if (position == current)
        return false;
    const std::int64_t delta = position - current;
    // Stored before the bars are refreshed, because updateScrollBars reads the position back, and
    // before scrolledBy, so an override sees the new one.
    current = position;
    updateScrollBars();
    scrolledBy(orientation, delta);
    return true;
}

int CUnitScrollView::barValueOf(std::int64_t position, std::int64_t limit)
{
    // This branch also takes a limit of 0, so the division below never divides by zero.
    if (limit <= kBarRange)
        return int(position);
    // The product can exceed 64 bits once the position reaches 2^33, hence the 128-bit step. With
    // a limit of 2^31, position 10 gives bar value 5.
    return int(static_cast<__int128>(position) * kBarRange / limit);
}

std::int64_t CUnitScrollView::positionOfBarValue(int value, std::int64_t limit)
{
    if (limit <= kBarRange)
        return value;
    if (value >= kBarRange)
        return limit;
    return std::int64_t(static_cast<__int128>(value) * limit / kBarRange);
}

void CUnitScrollView::scrolledBy(Qt::Orientation orientation, std::int64_t delta)
{
    const std::int64_t page = pageUnits(orientation);
    // After a move of a page or more no full cell stays in view, so everything is repainted. Below
    // that, the pixel distance is less than the viewport's size and fits an int.
    if (delta >= page || -delta >= page) {
        viewport()->update();
        return;
    }
    // The content moves against the position: 3 lines down at 16 pixels each scroll the pixels by
    // -48.
    if (orientation == Qt::Horizontal)
        viewport()->scroll(int(-delta * m_unitWidth), 0);
    else
        viewport()->scroll(0, int(-delta * m_unitHeight));
}

void CUnitScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_column = std::clamp<std::int64_t>(m_column, 0, scrollLimit(Qt::Horizontal));
    m_line = std::clamp<std::int64_t>(m_line, 0, scrollLimit(Qt::Vertical));
    updateScrollBars();
}

void CUnitScrollView::updateScrollBars()
{
    // The bar setters below can emit valueChanged. Without this flag a scaled value would come
    // back rounded and overwrite the exact position: with a limit of 3 * 2^30, position 1 has bar
    // value 0, which maps back to 0.
    m_updatingBars = true;
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar *bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        const std::int64_t limit = scrollLimit(orientation);
        const int maximum = limit <= kBarRange ? int(limit) : kBarRange;
        const std::int64_t page = pageUnits(orientation);
        // The range goes first, since setValue clamps to the range in force.
        bar->setRange(0, maximum);
        // On a scaled bar the page shrinks in the same ratio and may round to 0, so it is held at
        // 1 or more.
        bar->setPageStep(limit <= kBarRange ? int(std::min<std::int64_t>(page, kBarRange))
                                            : std::max(1, barValueOf(page, limit)));
        bar->setSingleStep(1);
        bar->setValue(barValueOf(scrollPosition(orientation), limit));
    }
    m_updatingBars = false;
}

void CUnitScrollView::onBarValueChanged(Qt::Orientation orientation, int value)
{
    if (m_updatingBars)
        return;
    setScrollPosition(orientation, positionOfBarValue(value, scrollLimit(orientation)));
}

} // namespace vexo
