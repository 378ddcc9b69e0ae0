#pragma once

#include <QAbstractScrollArea>

#include <cstdint>

namespace vexo {

// The base of the content views: a scroll area whose positions, page and
// line steps count in units of one character cell (cell width by line
// height) instead of pixels. Positions are 64-bit: a view of a file of many
// gigabytes has more rows than an int holds, so a bar whose range would
// pass kBarRange moves over a scaled range and maps back to units. A
// direction whose bar the settings leave off, or whose content fits, keeps
// its position all the same, within the same limits. UI thread.
class CUnitScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kBarRange = 1 << 30;

    explicit CUnitScrollView(QWidget *parent = nullptr);

    // The cell in pixels (at least 1 each way).
    void setUnitSize(int width, int height);
    int unitWidth() const { return m_unitWidth; }
    int unitHeight() const { return m_unitHeight; }

    // The content in units; positions beyond the new limits are clamped.
    void setTotalUnits(std::int64_t columns, std::int64_t lines);
    std::int64_t totalUnits(Qt::Orientation orientation) const
    {
        return orientation == Qt::Horizontal ? m_totalColumns : m_totalLines;
    }
    // Which bars the settings allow: bit 0 horizontal, bit 1 vertical.
    void setEnabledScrollBars(int bits);

    // Whole units that fit the viewport (at least 1).
    std::int64_t pageUnits(Qt::Orientation orientation) const;
    // The largest position: total - page, at least 0.
    std::int64_t scrollLimit(Qt::Orientation orientation) const;
    std::int64_t scrollPosition(Qt::Orientation orientation) const
    {
        return orientation == Qt::Horizontal ? m_column : m_line;
    }
    // Clamps to 0..limit, moves the content and the bar; false when the
    // position stays.
    bool setScrollPosition(Qt::Orientation orientation, std::int64_t position);
    bool scrollByUnits(Qt::Orientation orientation, std::int64_t delta)
    {
        return setScrollPosition(orientation, scrollPosition(orientation) + delta);
    }

    // A bar's value for a position and back (exposed for tests).
    static int barValueOf(std::int64_t position, std::int64_t limit);
    static std::int64_t positionOfBarValue(int value, std::int64_t limit);

protected:
    // The position moved by delta units: scrolls the viewport's pixels (a
    // view that draws more than its cells repaints instead).
    virtual void scrolledBy(Qt::Orientation orientation, std::int64_t delta);
    void resizeEvent(QResizeEvent *event) override;
    // The bars are ours: Qt's pixel scrolling is not used.
    void scrollContentsBy(int, int) override {}
    // Recomputes both bars from the totals, the page and the positions.
    void updateScrollBars();

private:
    void onBarValueChanged(Qt::Orientation orientation, int value);

    int m_unitWidth = 1;
    int m_unitHeight = 1;
    std::int64_t m_totalColumns = 0;
    std::int64_t m_totalLines = 0;
    std::int64_t m_column = 0;
    std::int64_t m_line = 0;
    int m_enabledBars = 3;
    bool m_updatingBars = false;
};

} // namespace vexo
