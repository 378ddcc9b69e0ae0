#pragma once

#include "textview/MarkOffset.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vexo {

// The selection of the text view: no range, one range, or one range per
// row of a block selection, in file order. Plain data; UI thread.
class TextSelection {
public:
    bool isEmpty() const { return m_ranges.isEmpty(); }
    const QList<MarkOffset_t> &ranges() const { return m_ranges; }
    void clear() { m_ranges.clear(); }

    // One range between the two offsets, whichever comes first; nothing
    // when they are equal.
    void setSpan(std::uint64_t anchor, std::uint64_t current);
    // The ranges as given (a block selection: one per row, top to bottom);
    // empty ones are left out.
    void setRanges(const QList<MarkOffset_t> &ranges);
    void selectAll(std::uint64_t fileSize) { setSpan(0, fileSize); }

    // The bytes of all ranges together.
    std::uint64_t totalBytes() const;
    // Whether any range holds a byte of [start, end).
    bool touches(std::uint64_t start, std::uint64_t end) const;

    // The status-bar text: "1 byte selected", "%d bytes selected", "" with
    // no selection.
    QString statusText() const;

private:
    QList<MarkOffset_t> m_ranges;
};

} // namespace vexo
