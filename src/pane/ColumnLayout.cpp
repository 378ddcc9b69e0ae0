/*
 * Turns font metrics and a few facts about the list into the pixel widths and edges of a pane
 * line. Size, date, extension and icon widths are settled first, because the name column gets what
 * they leave of the client width. If that is too little outside thumbnail mode, the name takes a
 * minimum width instead and the line is flagged as needing horizontal scrolling.
 */
#include "pane/ColumnLayout.h"

#include "pane/DisplayOptBit.h"
#include "pane/PaneFontMetrics.h"

#include <algorithm>

namespace vexo {

namespace {

int digitCount(std::uint64_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

int sizeColumnWidth(const PaneFontMetrics &m, const ColumnLayoutInput &input)
{
    const bool separators = input.sizeDisplayMode & 1;
    const bool kilobytes = input.sizeDisplayMode >= 4;
    // Sizes below 10,000,000 have at most seven digits and two separators, so a fixed width holds
    // them.
    if (input.largestSize < 10'000'000)
        return 8 * m.digitWidth + (separators ? 2 * m.commaWidth : 0);
    // Kilobytes as the column shows them, rounded up, so that the text
    // always fits.
    const std::uint64_t value = kilobytes ? input.largestSize / 1024 + (input.largestSize % 1024 ? 1 : 0) : input.largestSize;
    // x / 3 is the number of separators: 12,345,678 has 8 digits, so x is 7 and two commas are
    // reserved.
    const int x = digitCount(value) - 1;
    return m.blankWidth + m.digitWidth * (x + 1) + (separators ? (x / 3) * m.commaWidth : 0) + (kilobytes ? m.kWidth : 0);
}

int dateColumnWidth(const PaneFontMetrics &m, DateFormat format)
{
    const int s = m.blankWidth;
    const int e = m.overhang;
    const int d = m.digitWidth;
    // Each case adds up the characters dateText writes: Date is one blank, two slashes and six
    // digits.
    switch (format) {
    case DateFormat::Date:
        return s + e + 2 * m.slashWidth + 6 * d;
    case DateFormat::Time:
        return s + e + 2 * m.colonWidth + 6 * d;
    case DateFormat::DateTime:
        return e + 2 * m.slashWidth + 2 * m.colonWidth + 2 * s + 12 * d;
    case DateFormat::FourDigitDate:
        return s + e + 2 * m.slashWidth + 8 * d;
    case DateFormat::FourDigitDateTime:
        return e + 2 * m.slashWidth + 2 * m.colonWidth + 14 * d + 2 * s;
    case DateFormat::None:
        break;
    }
    return e;
}

} // namespace

ColumnLayout ColumnLayout::compute(const PaneFontMetrics &m, const ColumnLayoutInput &input)
{
    ColumnLayout layout;
    layout.sizeWidth = sizeColumnWidth(m, input);
    layout.dateFormat = dateFormatFor(input.filerOpt);
    layout.dateWidth = dateColumnWidth(m, layout.dateFormat);
    if (input.filerOpt & DisplayOptBit::ExtensionColumn) {
        // The upper bound is raised to at least 1 because std::clamp needs its low bound not to
        // exceed its high one. A longest extension of 9 with extWidth 4 gives 4 characters.
        const int characters = std::clamp(input.longestExtension, 1, std::max(1, input.extWidth));
        layout.extensionWidth = characters * m.wideWidth + m.dotWidth;
    }
    if (input.thumbnailMode)
        layout.iconWidth = std::max(0, input.thumbnailLineHeight);
    else if (input.filerOpt & DisplayOptBit::ShowIcons)
        layout.iconWidth = m.lineHeight;
    layout.nameWidth = input.clientWidth - input.horizontalOffset - layout.iconWidth - layout.extensionWidth
        - layout.dateWidth - layout.sizeWidth;
    // Never below one character, however wide the extension column.
    const int minimum = std::max(15 * m.averageCharWidth - layout.extensionWidth, m.averageCharWidth);
    if (layout.nameWidth < minimum && !input.thumbnailMode) {
        layout.nameWidth = minimum;
        layout.needsHorizontalScroll = true;
    }
    // These edges are measured from behind the icon; only lineWidth adds the icon's width.
    layout.nameEnd = layout.nameWidth;
    layout.extensionEnd = layout.nameEnd + layout.extensionWidth;
    layout.sizeEnd = layout.extensionEnd + layout.sizeWidth;
    layout.rightEdge = input.clientWidth;
    layout.lineWidth = layout.iconWidth + layout.sizeEnd + layout.dateWidth;
    return layout;
}

} // namespace vexo
