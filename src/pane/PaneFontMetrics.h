#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

namespace vexo {

struct LogFont;

// The font of a settings font slot.
QFont fontFromLogFont(const LogFont &font);

// The glyph widths a pane lays its columns out with, measured once per
// font. A fixed-pitch font takes half the width of "xx" for every glyph.
struct PaneFontMetrics {
    int lineHeight = 1;
    int averageCharWidth = 1;
    bool proportional = true;
    bool italic = false;
    int digitWidth = 1; // "4"
    int wideWidth = 1;  // "W"
    int blankWidth = 1;
    int commaWidth = 1;
    int slashWidth = 1;
    int colonWidth = 1;
    int dotWidth = 1;
    int kWidth = 1;     // "K"
    int overhang = 0;   // what slanted or emboldened glyphs stick out past their advance
    QString ellipsis = QStringLiteral("...");
    int ellipsisWidth = 3;

    // charSet is the font slot's lfCharSet (128: Shift-JIS, whose fixed
    // fonts have a one-cell ellipsis).
    static PaneFontMetrics measure(const QFont &font, std::uint8_t charSet);
    // Every glyph `width` pixels wide, lines `height` high (tests).
    static PaneFontMetrics uniform(int width, int height);
};

} // namespace vexo
