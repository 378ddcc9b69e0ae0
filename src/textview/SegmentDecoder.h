#pragma once

#include "textview/TextCode.h"

#include <cstddef>
#include <cstdint>

namespace vexo {

// What measuring the start of a segment found.
struct SegmentMeasure {
    std::size_t bytes = 0; // consumed
    int columns = 0;       // reached
    int units = 0;         // UTF-16 units produced
};

// What decoding a segment for drawing gave.
struct DecodedSegment {
    // 0 no break (wrapped, cut, or the buffer was full), 1 ended by a line
    // break, 2 ended by an end mark; plus kBeginsLogicalLine.
    int endKind = 0;
    // Column of the first output character relative to the first column
    // asked for: 0, or negative when a wide character or a tab straddles it.
    int firstColumnOffset = 0;
    // Output position of the last TAB written, -1 when none.
    int lastTabPosition = -1;
    int units = 0; // written, the terminator not counted

    static constexpr int kNoBreak = 0;
    static constexpr int kLineBreak = 1;
    static constexpr int kEndMark = 2;
    static constexpr int kBeginsLogicalLine = 4;
};

// Walks the bytes of one line segment with the classifier of the document's
// code from the segment's start state, as the viewer needs them: to measure
// (columns, bytes and UTF-16 units of a prefix) and to decode for drawing.
// It never reads past the bytes it is given: a segment whose end the file
// no longer holds is walked as far as its bytes go.
class SegmentDecoder {
public:
    // code: the document's code (Auto stands for fallback); tabSize >= 1.
    SegmentDecoder(TextCode code, TextCode fallback, int tabSize);

    // Walks from the start until byteLimit bytes or columnLimit columns are
    // reached (a character that crosses a limit is taken whole), the bytes
    // end, or right after a line break or end mark (one column, one unit).
    // Tabs go to the next stop, wide classes take 2 columns, a 4-byte UTF-8
    // sequence and a surrogate pair 2 units; escapes and byte-order marks
    // count nothing.
    SegmentMeasure measure(const std::uint8_t *bytes, std::size_t length, std::uint16_t startState,
                           std::size_t byteLimit, int columnLimit) const;

    // Decodes into out (capacity units, at least 1), zero-terminated.
    // Characters that start at or before firstColumn are dropped except the
    // last of them; output stops one unit before the end of the buffer, at
    // the end of the bytes, or at a line break or end mark (not written).
    // With unitColumns (capacity entries), the column each output unit
    // starts at is written beside it, and after the last one the column
    // where the output ends.
    DecodedSegment decode(const std::uint8_t *bytes, std::size_t length, std::uint16_t startState, char16_t *out,
                          int capacity, int firstColumn, int *unitColumns = nullptr) const;

private:
    int nextTabStop(int column) const { return (column / m_tabSize + 1) * m_tabSize; }

    TextCode m_rules; // whose classifier runs
    int m_tabSize;
};

} // namespace vexo
