#pragma once

#include "settings/AppSettings.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace vexo {

// Where the main window starts ([Option] StartSizeMode, StartPosMode and
// their values, kept in pixels at SavedDpi) and what is stored at exit.
// Geometry here is the window's client rectangle, which is what Qt sets and
// reports on every platform. Plain arithmetic over the screens' available
// rectangles.
class StartPlacement {
public:
    // Smallest window that still shows both panes.
    static constexpr QSize kSmallest{320, 240};

    // value * currentDpi / savedDpi, multiplied first in 64 bits; a DPI of 0
    // or less on either side leaves value as it is:
    //   (800, 192, 96) => 1600,  (800, 96, 0) => 800
    static int scaled(int value, int currentDpi, int savedDpi);

    struct Start {
        QSize size;                    // always set
        std::optional<QPoint> position; // none: the window system places it
    };
    // screens: the available rectangles, the primary one first (at least
    // one). A stored size of 0 or less gives the default size, one larger
    // than its screen is cut to it; a position that leaves less than a
    // corner of the window on every screen centres it on the primary one.
    static Start startOf(const AppSettings::OptionSection &option, int currentDpi, const QList<QRect> &screens);

    // The rectangle to store at exit (left, top, width, height, at
    // currentDpi) from the window's normal geometry, or none when neither
    // mode is 1 ("last size" or "last position"). A fixed (mode 2) value is
    // stored as it was, scaled to currentDpi, because SavedDpi is written
    // with it.
    static std::optional<QRect> storedRect(const AppSettings::OptionSection &option, int currentDpi,
                                           const QRect &normalGeometry);
};

} // namespace vexo
