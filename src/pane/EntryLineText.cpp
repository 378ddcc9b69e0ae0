/*
 * Turns an entry into the texts of its pane line and cuts a text to a pixel width.
 * EntryLineText::of() handles drive-list rows first, then decides whether the extension gets its
 * own column, and last fills size and date, which network items use for a tag and a type word.
 * Names pass through displayName() on the way, so control characters do not reach the line.
 */
#include "pane/EntryLineText.h"

#include "pane/CFileInfo.h"
#include "pane/SizeText.h"
#include "platform/FileName.h"

#include <QFontMetrics>

#include <algorithm>

namespace vexo {

namespace {

constexpr std::uint32_t kReparseTagJunction = 0xA0000003;
constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;
constexpr std::uint32_t kReparseTagCloudBits = 0x9000001A;

QString networkTypeWord(const CFileInfo &entry)
{
    switch ((entry.flags & EntryFlag::NetworkDisplayTypeMask) >> EntryFlag::NetworkDisplayTypeShift) {
    case NetworkDisplayType::Generic:
        return {};
    case NetworkDisplayType::Domain:
        return QStringLiteral("Domain");
    case NetworkDisplayType::Server:
        return QStringLiteral("Server");
    case NetworkDisplayType::Share:
    case NetworkDisplayType::Directory:
        return QStringLiteral("Directory");
    case NetworkDisplayType::File:
        return QStringLiteral("File");
    case NetworkDisplayType::Group:
        return QStringLiteral("Group");
    case NetworkDisplayType::Network:
        return QStringLiteral("Network");
    case NetworkDisplayType::Root:
        return QStringLiteral("Root");
    default:
        return QStringLiteral("Unknown");
    }
}

QString sizeTag(const CFileInfo &entry, int sizeDisplayMode)
{
    const bool reparse = entry.flags & EntryFlag::ReparsePoint;
    if (entry.isDirectory()) {
        if (!reparse)
            return QStringLiteral("<DIR>");
        if (entry.reparseTag == kReparseTagSymlink)
            return QStringLiteral("<SYM>");
        if (entry.reparseTag == kReparseTagJunction)
            return QStringLiteral("<JCT>");
        // Compares only the bits of the constant, so related tags match as well: 0x9000101A masked
        // with 0x9000001A gives 0x9000001A.
        if ((entry.reparseTag & kReparseTagCloudBits) == kReparseTagCloudBits)
            return QStringLiteral("<Cloud>");
        return QStringLiteral("<DIR>");
    }
    if (reparse && entry.reparseTag == kReparseTagSymlink)
        return QStringLiteral("<sym>");
    // An unknown size leaves the column blank, so it cannot be mistaken for an empty file.
    if (!entry.isSizeKnown())
        return {};
    return sizeColumnText(entry.size, sizeDisplayMode);
}

} // namespace

QString displayName(const QString &name)
{
    const QString decoded = platform::displayText(name);
    const bool hasControl = std::any_of(decoded.begin(), decoded.end(),
                                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (!hasControl)
        return decoded;
    QString shown;
    shown.reserve(decoded.size() + 8);
    for (QChar c : decoded) {
        switch (c.unicode()) {
        case u'\t':
            shown += QStringLiteral("\\t");
            break;
        case u'\n':
            shown += QStringLiteral("\\n");
            break;
        case u'\r':
            shown += QStringLiteral("\\r");
            break;
        default:
            // Other control characters become two hex digits, 0x7F giving "\x7f". A backslash
            // already in the name is not escaped, so the result is for showing and cannot be
            // turned back into the name.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}

EntryLineText EntryLineText::of(const CFileInfo &entry, const EntryTextOptions &options)
{
    EntryLineText text;
    if (entry.isSpecial()) {
        const QString shown = entry.baseName();
        // The tab has to be found before displayName() runs, which would turn it into a visible
        // "\t". "C: HDD", a tab and "/" give the name "C: HDD" and the detail "/".
        const qsizetype tab = shown.indexOf(u'\t');
        text.name = displayName(tab < 0 ? shown : shown.left(tab));
        if (tab >= 0)
            text.detail = displayName(shown.mid(tab + 1));
        text.wholeName = true;
        return text;
    }
    const QStringView extension = entry.extension();
    // An extension longer than its column keeps the name in one piece: with extWidth 4, "a.html"
    // is split and "a.config" is not.
    const bool split = options.extensionColumn && !(entry.isDirectory() && options.directoriesWhole)
        && extension.size() <= options.extWidth && !entry.isParent();
    if (split) {
        // The index points behind the dot, so one less cuts the dot off too: 2 for "a.html" leaves
        // "a".
        text.name = displayName(entry.hasExtension() ? entry.name().left(entry.extensionIndexInName() - 1) : entry.name());
        if (entry.hasExtension())
            text.extension = displayName(u'.' + extension.toString());
    } else {
        text.name = displayName(entry.name());
        text.wholeName = true;
    }
    if (entry.isNetworkItem()) {
        text.size = QStringLiteral("<NET>");
        text.date = networkTypeWord(entry);
        return text;
    }
    text.size = sizeTag(entry, options.sizeDisplayMode);
    text.date = dateText(options.dateFormat, entry.written);
    return text;
}

QString cutText(const QString &text, int width, const QFontMetrics &metrics, const QString &ellipsis, int ellipsisWidth)
{
    // Every glyph is at least a pixel wide: more characters than pixels
    // never fit, so a huge name costs no more than a short one.
    const qsizetype limit = std::max<qsizetype>(0, width) + 1;
    const QString head = text.size() > limit ? text.left(limit) : text;
    // A shortened head already proves that the text is too long, so the full text is measured only
    // when it is short.
    if (head.size() == text.size() && metrics.horizontalAdvance(text) <= width)
        return text;
    const int room = width - ellipsisWidth;
    if (room <= 0)
        return ellipsis;
    // The longest prefix that fits, by bisection over its length.
    qsizetype low = 0;
    qsizetype high = head.size();
    while (low < high) {
        // Rounding up keeps the loop moving: with low 3 and high 4, rounding down would give 3
        // again and again. At 6 pixels a character, 10 characters and room 30, middle goes 5, 8, 6
        // and low ends at 5.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(head.left(middle)) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    // The cut may fall inside a surrogate pair; its first half is then dropped as well.
    if (low > 0 && head.at(low - 1).isHighSurrogate())
        --low;
    return head.left(low) + ellipsis;
}

} // namespace vexo
