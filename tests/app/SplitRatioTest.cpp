/*
 * Checks the proportion that divides a length between two panes. A ratio is set from outside
 * values or captured from the sizes on screen, and firstSize turns it back into pixels. Capture
 * keeps the old ratio when the difference is small enough to be rounding, so repeated resizing
 * doesn't make the proportion drift.
 */
#include "app/SplitRatio.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(SplitRatioTest, RatiosFromSettingsAndFunctionsAreClampedAndNeverDivideByZero)
{
    struct Row {
        const char *name;
        std::int64_t first, second;
        int ratio, ratioMax;
    };
    // The second argument of set is a share, not the maximum: the maximum is the sum of both, so 1
    // and 1 give 1/2. Negative shares count as 0, and an empty sum becomes 1. Ratio and maximum
    // are limited to the int range separately, which turns two equal shares of 2^40 into a whole.
    const Row rows[] = {
        {"equal", 1, 1, 1, 2},
        {"all-to-first", 1, 0, 1, 1},
        {"all-to-second", 0, 1, 0, 1},
        {"nothing-is-one", 0, 0, 0, 1},
        {"negative-first", -5, 3, 0, 3},
        {"negative-second-is-whole", 5, -3, 5, 5},
        {"beyond-32-bits", std::int64_t(1) << 40, std::int64_t(1) << 40, 2147483647, 2147483647},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SplitRatio ratio(1, 2);
        ratio.set(row.first, row.second);
        EXPECT_EQ(ratio.ratio(), row.ratio);
        EXPECT_EQ(ratio.ratioMax(), row.ratioMax);
    }
    // As [Layout] stores them: a maximum of 0 or below the ratio.
    EXPECT_EQ(SplitRatio(0, 0).ratioMax(), 1);
    // The maximum is raised to the ratio, so 7/3 acts as 7/7 and the first pane takes the full
    // 500.
    EXPECT_EQ(SplitRatio(1, 0).firstSize(500), 500);
    EXPECT_EQ(SplitRatio(7, 3).firstSize(500), 500);
}

TEST(SplitRatioTest, FirstSizeRoundsToTheNearestPixelIn64Bits)
{
    struct Row {
        int ratio, ratioMax, total, first;
    };
    // Halves round up: 101 / 2 is 50.5 and gives 51. A total of zero or less gives 0.
    const Row rows[] = {
        {1, 3, 100, 33},     {2, 3, 100, 67}, {1, 2, 101, 51}, {0, 1, 800, 0},
        {1, 2, 0, 0},        {1, 2, -5, 0},
        // The largest stored ratio times a wide window overflows 32 bits.
        {1000000, 2000000, 5000, 2500},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.ratio << "/" << row.ratioMax << " of " << row.total);
        EXPECT_EQ(SplitRatio(row.ratio, row.ratioMax).firstSize(row.total), row.first);
    }
}

TEST(SplitRatioTest, CaptureIgnoresRoundingAndTinyRoomsSoResizingKeepsTheRatio)
{
    struct Row {
        const char *name;
        int ratio, ratioMax;
        int first, second;
        bool changed;
    };
    // The captured first size is compared with what the old ratio would give. A third of 900 is
    // 300, so 302 is ignored and 303 is taken. In a room of 32 even 30 against 2 is ignored, as so
    // few pixels say little about the proportion.
    const Row rows[] = {
        {"rounding-of-a-third", 1, 3, 333, 667, false},
        {"two-pixels-off", 1, 3, 302, 598, false},
        {"three-pixels-off", 1, 3, 303, 597, true},
        {"user-dragged", 1, 3, 500, 400, true},
        {"room-of-32", 1, 3, 30, 2, false},
        {"huge-stored-ratio", 333333, 1000000, 100, 200, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SplitRatio ratio(row.ratio, row.ratioMax);
        EXPECT_EQ(ratio.capture(row.first, row.second), row.changed);
        if (row.changed) {
            EXPECT_EQ(ratio.ratio(), row.first);
            EXPECT_EQ(ratio.ratioMax(), row.first + row.second);
        } else {
            EXPECT_EQ(ratio.ratio(), row.ratio);
        }
    }
    // A bar nudged by two pixels, then the window made wider: the old
    // proportion comes back, not the nudge scaled up.
    SplitRatio ratio(1, 3);
    // Had 302 of 900 been stored, a width of 1200 would give 403 instead of 400.
    ratio.capture(302, 598);
    EXPECT_EQ(ratio.firstSize(1200), 400);
}
