/*
 * Pins the pixel arithmetic that places the temporary log, the session button and the progress
 * bar, using plain rectangles without a window.
 */
#include "app/FrameLayout.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(FrameLayoutTest, TemporaryLogAndSessionControls)
{
    // The log takes the lowest quarter, rounded in favour of the panes.
    FrameLayout::Split split = FrameLayout::withTemporaryLog(QRect(0, 0, 800, 600));
    EXPECT_EQ(split.upper, QRect(0, 0, 800, 450));
    EXPECT_EQ(split.lower, QRect(0, 450, 800, 150));
    // 601 / 4 is 150.25, so the log gets 150 rows and the panes 451; the log then starts at 20 +
    // 451 = 471.
    split = FrameLayout::withTemporaryLog(QRect(0, 20, 800, 601));
    EXPECT_EQ(split.upper, QRect(0, 20, 800, 451));
    EXPECT_EQ(split.lower, QRect(0, 471, 800, 150));

    // The button is 100 wide, either centred at (600 - 100) / 2 = 250 or flush right at 500, and
    // shrinks to a narrower pane. The bar ends 16 pixels before the right edge: 480 + 104 = 584.
    const QRect pane0(0, 2, 600, 20);
    EXPECT_EQ(FrameLayout::sessionButton(pane0, false), QRect(250, 2, 100, 20));
    EXPECT_EQ(FrameLayout::sessionButton(pane0, true), QRect(500, 2, 100, 20));
    EXPECT_EQ(FrameLayout::sessionButton(QRect(0, 0, 60, 20), false), QRect(0, 0, 60, 20));
    EXPECT_EQ(FrameLayout::progressBar(pane0, 16), QRect(480, 2, 104, 20));
}
