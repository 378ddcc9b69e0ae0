/*
 * Checks both directions of the window geometry kept in the settings. startOf turns stored numbers
 * into a usable size and an optional position for the screens at hand; storedRect decides what is
 * written back from the window's normal rectangle. Both scale stored pixels by the current DPI
 * over the saved one, so a change of display scale between runs keeps the apparent size.
 */
#include "app/StartPlacement.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// The screens touch at x = 1280 and differ in height, so a position can lie beyond the first yet
// still be on the second.
const QList<QRect> kScreens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};

} // namespace

TEST(StartPlacementTest, StoredGeometryIsScaledAndMadeSane)
{
    struct Row {
        const char *name;
        int sizeMode, sizeX, sizeY, posMode, posX, posY, savedDpi, currentDpi;
        QSize size;
        std::optional<QPoint> position;
    };
    // Mode 0 ignores the stored numbers: the size falls back to 1100 by 720 and the position stays
    // empty. Stored sizes are held between 320 by 240 and the screen. A window partly off an edge
    // keeps its place, but one that touches no screen is centred on the first: (1280 - 900) / 2 =
    // 190 and (800 - 600) / 2 = 100.
    const Row rows[] = {
        {"nothing-stored", 0, 900, 600, 0, 10, 10, 96, 96, {1100, 720}, {}},
        {"last-size", 1, 900, 600, 0, 0, 0, 96, 96, {900, 600}, {}},
        {"scaled-by-dpi", 1, 500, 300, 1, 100, 50, 96, 192, {1000, 600}, QPoint(200, 100)},
        {"saved-dpi-zero-is-unscaled", 1, 900, 600, 0, 0, 0, 0, 192, {900, 600}, {}},
        {"size-zero-is-default", 1, 0, 0, 0, 0, 0, 96, 96, {1100, 720}, {}},
        {"negative-size-is-default", 1, -1, -1, 0, 0, 0, 96, 96, {1100, 720}, {}},
        {"huge-size-fits-the-screen", 1, 100000, 100000, 0, 0, 0, 96, 96, {1280, 800}, {}},
        {"tiny-size-grows", 1, 10, 10, 0, 0, 0, 96, 96, {320, 240}, {}},
        {"on-the-second-screen", 1, 1600, 1000, 1, 1400, 20, 96, 96, {1600, 1000}, QPoint(1400, 20)},
        {"partly-off-the-left-edge", 1, 900, 600, 1, -50, 10, 96, 96, {900, 600}, QPoint(-50, 10)},
        {"off-every-screen-centres", 1, 900, 600, 1, -5000, -5000, 96, 96, {900, 600}, QPoint(190, 100)},
        {"below-every-screen-centres", 1, 900, 600, 2, 100, 5000, 96, 96, {900, 600}, QPoint(190, 100)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings::OptionSection option;
        option.StartSizeMode = row.sizeMode;
        option.StartSizeX = row.sizeX;
        option.StartSizeY = row.sizeY;
        option.StartPosMode = row.posMode;
        option.StartPosX = row.posX;
        option.StartPosY = row.posY;
        option.SavedDpi = row.savedDpi;
        const StartPlacement::Start start = StartPlacement::startOf(option, row.currentDpi, kScreens);
        EXPECT_EQ(start.size, row.size);
        EXPECT_EQ(start.position, row.position);
    }
}

TEST(StartPlacementTest, StoredRectFollowsTheModes)
{
    struct Row {
        const char *name;
        int sizeMode, posMode;
        std::optional<QRect> stored;
    };
    const QRect normal(300, 200, 1000, 700);
    // Mode 1 takes its half of the rectangle from the window, mode 2 from the settings. When
    // neither half follows the window there is nothing to write, so the result is empty. The fixed
    // position 50, 30 becomes 100, 60 because 192 / 96 doubles it.
    const Row rows[] = {
        {"neither-kept", 0, 0, {}},
        {"both-fixed", 2, 2, {}},
        {"last-size-and-position", 1, 1, normal},
        // Fixed values are written back as they were, in pixels at the DPI
        // written with them (saved at 96, now 192).
        {"fixed-position", 1, 2, QRect(100, 60, 1000, 700)},
        {"fixed-size", 2, 1, QRect(300, 200, 1600, 1200)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings::OptionSection option;
        option.StartSizeMode = row.sizeMode;
        option.StartPosMode = row.posMode;
        option.StartSizeX = 800;
        option.StartSizeY = 600;
        option.StartPosX = 50;
        option.StartPosY = 30;
        option.SavedDpi = 96;
        EXPECT_EQ(StartPlacement::storedRect(option, 192, normal), row.stored);
    }
}
