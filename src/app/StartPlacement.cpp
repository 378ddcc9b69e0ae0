/*
 * Turns the stored start options into a size and position for the main window, and its geometry at
 * exit back into a rectangle to store. Both directions convert pixels with scaled(), from SavedDpi
 * to the current DPI. startOf() settles the position before the final size, because the screen the
 * position lands on is the one that bounds the size.
 */
#include "app/StartPlacement.h"

#include <algorithm>
#include <limits>

namespace vexo {

namespace {

constexpr QSize kDefaultSize{1100, 720};
// How much of the window must lie on a screen to be found there: enough of
// its top to grab it.
constexpr int kVisibleWidth = 100;
constexpr int kVisibleHeight = 40;

QPoint scaledPoint(int x, int y, int currentDpi, int savedDpi)
{
    return {StartPlacement::scaled(x, currentDpi, savedDpi), StartPlacement::scaled(y, currentDpi, savedDpi)};
}

} // namespace

int StartPlacement::scaled(int value, int currentDpi, int savedDpi)
{
    if (currentDpi <= 0 || savedDpi <= 0)
        return value;
    const std::int64_t result = std::int64_t(value) * currentDpi / savedDpi;
    // Half the int range leaves headroom, so that adding a scaled size to a scaled position still
    // fits an int.
    return int(std::clamp<std::int64_t>(result, std::numeric_limits<int>::min() / 2,
                                        std::numeric_limits<int>::max() / 2));
}

StartPlacement::Start StartPlacement::startOf(const AppSettings::OptionSection &option, int currentDpi,
                                              const QList<QRect> &screens)
{
    const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), kDefaultSize) : screens.first();
    Start start;
    start.size = kDefaultSize;
    if (option.StartSizeMode != 0 && option.StartSizeX > 0 && option.StartSizeY > 0)
        start.size = QSize(scaled(option.StartSizeX, currentDpi, option.SavedDpi),
                           scaled(option.StartSizeY, currentDpi, option.SavedDpi));

    const QRect *home = &primary;
    if (option.StartPosMode != 0) {
        const QPoint wanted = scaledPoint(option.StartPosX, option.StartPosY, currentDpi, option.SavedDpi);
        const QRect top(wanted, QSize(start.size.width(), kVisibleHeight));
        for (const QRect &screen : screens) {
            const QRect shown = screen.intersected(top);
            // A 1100 pixel wide window needs 100 columns and 20 of its top 40 rows on one screen;
            // one narrower than 100 needs its full width. The first screen that passes wins.
            if (shown.width() >= std::min(top.width(), kVisibleWidth) && shown.height() >= kVisibleHeight / 2) {
                home = &screen;
                start.position = wanted;
                break;
            }
        }
    }
    // Cut to the screen first, then raised to the minimum, which is itself cut to the screen so
    // that a tiny screen still bounds the window. On a 1920x1080 screen, 5000x100 becomes
    // 1920x240.
    start.size = start.size.boundedTo(home->size()).expandedTo(kSmallest.boundedTo(home->size()));
    // A position still unset here means that no screen showed enough of the window. With
    // StartPosMode 0 it stays unset on purpose.
    if (option.StartPosMode != 0 && !start.position) {
        start.position = QPoint(primary.left() + (primary.width() - start.size.width()) / 2,
                                primary.top() + (primary.height() - start.size.height()) / 2);
    }
    return start;
}

std::optional<QRect> StartPlacement::storedRect(const AppSettings::OptionSection &option, int currentDpi,
                                                const QRect &normalGeometry)
{
    if (option.StartSizeMode != 1 && option.StartPosMode != 1)
        return std::nullopt;
    QRect stored = normalGeometry;
    // moveTopLeft() keeps the size and setSize() keeps the corner, so each fixed half replaces
    // only its own part of the current geometry.
    if (option.StartPosMode == 2)
        stored.moveTopLeft(scaledPoint(option.StartPosX, option.StartPosY, currentDpi, option.SavedDpi));
    if (option.StartSizeMode == 2 && option.StartSizeX > 0 && option.StartSizeY > 0)
        stored.setSize(QSize(scaled(option.StartSizeX, currentDpi, option.SavedDpi),
                             scaled(option.StartSizeY, currentDpi, option.SavedDpi)));
    return stored;
}

} // namespace vexo
