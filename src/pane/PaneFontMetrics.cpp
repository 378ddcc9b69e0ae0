/*
 * Builds a Qt font from stored font settings and reduces a font to the whole-pixel widths that
 * columns are laid out with. The measuring path asks Qt for each width, rounds it up and keeps it
 * at 1 or more, while the uniform path fills the same struct from two given numbers and needs no
 * font.
 */
#include "pane/PaneFontMetrics.h"

#include "settings/AppSettings.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vexo {

namespace {
constexpr std::uint8_t kShiftJisCharSet = 128;
}

QFont fontFromLogFont(const LogFont &font)
{
    QFont qfont(font.lfFaceName);
    // The sign of lfHeight is dropped, so -12 and 12 both give 12 pixels; 0 becomes 1 because Qt
    // refuses a pixel size below 1.
    qfont.setPixelSize(std::max(1, std::abs(font.lfHeight)));
    qfont.setWeight(QFont::Weight(std::clamp(font.lfWeight == 0 ? 400 : font.lfWeight, 100, 900)));
    qfont.setItalic(font.lfItalic != 0);
    return qfont;
}

PaneFontMetrics PaneFontMetrics::measure(const QFont &font, std::uint8_t charSet)
{
    const QFontMetrics metrics(font);
    PaneFontMetrics result;
    result.lineHeight = std::max(1, metrics.height());
    result.averageCharWidth = std::max(1, metrics.averageCharWidth());
    result.proportional = !QFontInfo(font).fixedPitch();
    result.italic = QFontInfo(font).italic();
    // Rounded up: columns built from rounded-down glyphs would cut the last
    // digit of a date.
    const QFontMetricsF exact(font);
    auto width = [&](QStringView text) { return std::max(1, int(std::ceil(exact.horizontalAdvance(text.toString())))); };
    if (result.proportional) {
        result.digitWidth = width(u"4");
        result.wideWidth = width(u"W");
        result.blankWidth = width(u" ");
        result.commaWidth = width(u",");
        result.slashWidth = width(u"/");
        result.colonWidth = width(u":");
        result.dotWidth = width(u".");
        result.kWidth = width(u"K");
    } else {
        // The pair is rounded up before it is halved: an "xx" of 15 pixels gives a cell of 7.
        const int cell = std::max(1, width(u"xx") / 2);
        result.digitWidth = result.wideWidth = result.blankWidth = result.commaWidth = cell;
        result.slashWidth = result.colonWidth = result.dotWidth = result.kWidth = cell;
    }
    // A negative right bearing means ink past the advance: -2 gives an overhang of 2, and a
    // positive one gives 0.
    if (result.italic || font.weight() > QFont::Normal)
        result.overhang = std::max(0, -metrics.minRightBearing());
    result.ellipsis = !result.proportional && charSet == kShiftJisCharSet ? QStringLiteral("\u2026") : QStringLiteral("...");
    result.ellipsisWidth = width(result.ellipsis);
    return result;
}

PaneFontMetrics PaneFontMetrics::uniform(int width, int height)
{
    PaneFontMetrics result;
    result.lineHeight = height;
    result.averageCharWidth = result.digitWidth = result.wideWidth = result.blankWidth = width;
    result.commaWidth = result.slashWidth = result.colonWidth = result.dotWidth = result.kWidth = width;
    result.proportional = false;
    // The ellipsis keeps its default of three dots, hence three widths.
    result.ellipsisWidth = 3 * width;
    return result;
}

} // namespace vexo
