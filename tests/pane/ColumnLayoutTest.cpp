/*
 * Computes pane column widths from uniform font metrics, a client width and option bits, and
 * checks that they add up. Size, extension and date columns take what their content needs, and the
 * name column gets the rest. The positions follow the order name, extension, size, date. The table
 * uses a pane wide enough for all of them; the last case uses one that is too narrow.
 */
#include "pane/ColumnLayout.h"

#include "pane/PaneFontMetrics.h"

#include <gtest/gtest.h>

using namespace vexo;

// Every glyph 10 pixels wide: widths read as character counts times ten.
TEST(ColumnLayoutTest, ColumnsFollowTheListAndTheOptions)
{
    const PaneFontMetrics m = PaneFontMetrics::uniform(10, 16);
    struct Row {
        const char *name;
        std::uint64_t largest;
        int mode;
        std::uint32_t filerOpt;
        int longestExtension;
        int sizeWidth;
        int extensionWidth;
        int dateWidth;
    };
    // The size column has a floor of 80, and eight digits raise it to 90. With separators even
    // 1000 reserves two commas, giving 100. In mode 4 the size is counted in units of 1024:
    // 10,240,000,000 becomes 10,000,000, eight digits, plus one glyph for the k. The extension
    // column holds one to four characters plus one glyph. Bit 0x10000 adds two digits to a date
    // but leaves a time alone unchanged.
    const Row rows[] = {
        {"seven-digits-keep-eight", 9'999'999, 2, 0, 0, 80, 0, 0},
        {"ten-million-widens", 10'000'000, 2, 0, 0, 10 + 80, 0, 0},
        {"separators-add-commas", 10'000'000, 3, 0, 0, 10 + 80 + 2 * 10, 0, 0},
        {"small-with-separators", 1000, 3, 0, 0, 80 + 20, 0, 0},
        {"kilobytes-count-the-k", 10'240'000'000, 4, 0, 0, 10 + 80 + 10, 0, 0},
        {"extension-limited-to-extwidth", 0, 2, 0x8, 9, 80, 4 * 10 + 10, 0},
        {"extension-at-least-one", 0, 2, 0x8, 0, 80, 10 + 10, 0},
        {"date", 0, 2, 0x20, 0, 80, 0, 10 + 20 + 60},
        {"time", 0, 2, 0x40 | 0x10000, 0, 80, 0, 10 + 20 + 60},
        {"date-and-time", 0, 2, 0x60, 0, 80, 0, 20 + 20 + 20 + 120},
        {"four-digit-date", 0, 2, 0x10020, 0, 80, 0, 10 + 20 + 80},
        {"four-digit-date-and-time", 0, 2, 0x10060, 0, 80, 0, 20 + 20 + 140 + 20},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ColumnLayoutInput input;
        input.clientWidth = 1000;
        input.largestSize = row.largest;
        input.sizeDisplayMode = row.mode;
        input.filerOpt = row.filerOpt;
        input.longestExtension = row.longestExtension;
        const ColumnLayout layout = ColumnLayout::compute(m, input);
        EXPECT_EQ(layout.sizeWidth, row.sizeWidth);
        EXPECT_EQ(layout.extensionWidth, row.extensionWidth);
        EXPECT_EQ(layout.dateWidth, row.dateWidth);
        EXPECT_EQ(layout.nameWidth, 1000 - row.sizeWidth - row.extensionWidth - row.dateWidth);
        EXPECT_EQ(layout.sizeEnd, layout.nameWidth + row.extensionWidth + row.sizeWidth);
        EXPECT_EQ(layout.lineWidth, layout.sizeEnd + row.dateWidth);
        EXPECT_FALSE(layout.needsHorizontalScroll);
    }

    // A pane too narrow for the columns keeps a minimum name column and
    // scrolls; icons take one line height.
    ColumnLayoutInput narrow;
    // Size 80, extension 3 * 10 + 10 = 40 and date with time 200 make 320, already more than the
    // 200 available, so nothing would be left for the name.
    narrow.clientWidth = 200;
    narrow.filerOpt = 0x10060 | 0x8 | 0x200000;
    narrow.longestExtension = 3;
    const ColumnLayout layout = ColumnLayout::compute(m, narrow);
    EXPECT_TRUE(layout.needsHorizontalScroll);
    EXPECT_EQ(layout.nameWidth, 150 - 40);
    EXPECT_EQ(layout.iconWidth, 16);
    EXPECT_GT(layout.lineWidth, narrow.clientWidth);
}
