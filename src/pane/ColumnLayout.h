#pragma once

#include "pane/DateText.h"

#include <cstdint>

namespace vexo {

struct PaneFontMetrics;

// What a pane's columns depend on besides its font.
struct ColumnLayoutInput {
    int clientWidth = 0;
    int horizontalOffset = 0;
    std::uint32_t filerOpt = 0;
    int extWidth = 4;            // ExtWidth, in characters
    int sizeDisplayMode = 2;     // as CDirView::sizeDisplayMode
    std::uint64_t largestSize = 0; // the largest known size of the list
    int longestExtension = 0;
    bool thumbnailMode = false;
    int thumbnailLineHeight = 0;
};

// The columns of a pane line, in pixels from the left of the text area:
// name | extension | size (right-aligned) | date. Computed once per font,
// width or list change, never per line.
struct ColumnLayout {
    int iconWidth = 0;
    int nameWidth = 0;
    int extensionWidth = 0;
    int sizeWidth = 0;
    int dateWidth = 0;
    int nameEnd = 0;
    int extensionEnd = 0;
    int sizeEnd = 0;
    int rightEdge = 0;
    int lineWidth = 0;
    DateFormat dateFormat = DateFormat::None;
    // The name column is at its minimum: the line is wider than the pane
    // and scrolls horizontally.
    bool needsHorizontalScroll = false;

    static ColumnLayout compute(const PaneFontMetrics &metrics, const ColumnLayoutInput &input);
};

} // namespace vexo
