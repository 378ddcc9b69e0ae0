/*
 * Expands printf-like patterns without calling printf, so a pattern that does not fit its
 * arguments cannot read past them. format walks the pattern once, parses flags, width and length
 * letters by hand, and takes the next argument for a known conversion; padded then brings the
 * result to its width.
 */
#include "settings/TextFormat.h"

namespace vexo {

namespace {

// The width is a minimum, so a longer text is never cut. Left alignment outranks zeros. "-5" with
// width 4 and zeros becomes "-005": the sign is set aside and the digits are filled to 3.
QString padded(const QString &text, int width, bool leftAlign, bool zeroPad)
{
    if (text.size() >= width)
        return text;
    if (leftAlign)
        return text.leftJustified(width, u' ');
    if (zeroPad) {
        // Zeros go after the sign, as printf puts them.
        const bool negative = text.startsWith(u'-');
        const QString digits = negative ? text.mid(1) : text;
        return (negative ? QStringLiteral("-") : QString()) + digits.rightJustified(width - (negative ? 1 : 0), u'0');
    }
    return text.rightJustified(width, u' ');
}

} // namespace

QString TextFormat::format(const QString &pattern, const QList<TextArgument> &arguments)
{
    QString result;
    result.reserve(pattern.size() + 16);
    auto next = arguments.begin();
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%' || i + 1 >= size) {
            result += c;
            continue;
        }
        const qsizetype start = i;
        qsizetype j = i + 1;
        bool leftAlign = false;
        bool zeroPad = false;
        for (; j < size && (pattern.at(j) == u'-' || pattern.at(j) == u'0'); ++j)
            (pattern.at(j) == u'-' ? leftAlign : zeroPad) = true;
        int width = 0;
        // Stops once the width has reached 1000, which bounds the padding. In "%12345d" the width
        // ends at 1234, the 5 is then taken for an unknown conversion, and the whole comes out
        // literally.
        for (; j < size && pattern.at(j).isDigit() && width < 1000; ++j)
            width = width * 10 + pattern.at(j).digitValue();
        while (j < size && (pattern.at(j) == u'l' || pattern.at(j) == u'h'))
            ++j;
        // The pattern ended inside a conversion, so its tail is copied as it stands: "50%5" stays
        // "50%5".
        if (j >= size) {
            result += pattern.mid(start);
            break;
        }
        const char16_t conversion = pattern.at(j).unicode();
        i = j;
        if (conversion == u'%') {
            result += u'%';
            continue;
        }
        if (conversion != u's' && conversion != u'c' && conversion != u'd' && conversion != u'i'
            && conversion != u'u' && conversion != u'x' && conversion != u'X') {
            result += pattern.mid(start, j - start + 1);
            continue;
        }
        // The conversion vanishes together with its width, so no blanks are written for a missing
        // argument.
        if (next == arguments.end())
            continue;
        const TextArgument &argument = *next++;
        QString text;
        if (argument.isText()) {
            text = argument.text();
        } else if (conversion == u'c') {
            text = QChar(char16_t(argument.number()));
        } else if (conversion == u'x' || conversion == u'X') {
            // printf shows a negative value as its unsigned bits.
            text = QString::number(quint64(argument.number()) & (argument.number() < 0 ? 0xFFFFFFFFu : ~quint64(0)), 16);
            if (conversion == u'X')
                text = text.toUpper();
        } else {
            text = QString::number(argument.number());
        }
        // Zeros are for numbers only; a text given to "%05d" is filled with blanks.
        result += padded(text, width, leftAlign, zeroPad && !argument.isText());
    }
    return result;
}

} // namespace vexo
