/*
 * Builds the texts of a pane's information strip from the current state of its CDirView and keeps
 * nothing between calls. InfoStripText::of() takes the counts from markedLine() and the tag from
 * placeTag(), which turns to kindTag() when the virtual kind is not 0. An empty tag matters: it
 * leaves the right-hand side free for the free space.
 */
#include "pane/InfoStripText.h"

#include "pane/CDirView.h"
#include "pane/PlacePath.h"
#include "pane/SizeText.h"
#include "platform/FileName.h"

namespace vexo {

namespace {

constexpr int kKindMtp = 12;
constexpr int kKindNestedArchive = 13;
constexpr int kFirstArchiverKind = 14;

QString kindTag(int kind, bool hasStorageFigures, const QString &archiverName)
{
    switch (kind) {
    case 2:
        return QStringLiteral("[7zip]");
    case 3:
        return QStringLiteral("[ZIP]");
    case 4:
        return QStringLiteral("[Unlha64x]");
    case 5:
        return QStringLiteral("[LZH]");
    case 6:
        return QStringLiteral("[TAR]");
    case 7:
        return QStringLiteral("[CAB]");
    case 8:
        return QStringLiteral("[RAR]");
    case 10:
        return QStringLiteral("[WinShell]");
    case 11:
        return QStringLiteral("[FTP]");
    case kKindMtp:
        // With storage figures known the tag stays empty, so that of() can show the free space,
        // unless list mode has already added its own tag.
        return hasStorageFigures ? QString() : QStringLiteral("[MTP]");
    default:
        break;
    }
    // Without an archiver name there is no tag, rather than a bare "[]".
    if ((kind >= kFirstArchiverKind || kind == kKindNestedArchive) && !archiverName.isEmpty())
        return u'[' + archiverName + u']';
    return {};
}

} // namespace

QString InfoStripText::markedLine(int marked, int entries, int leftOut, std::uint64_t markedTotal)
{
    if (leftOut > 0)
        return QStringLiteral("Marked %1/%2 (%3Hidden)  %4").arg(marked).arg(entries).arg(leftOut).arg(sizeWithUnit(markedTotal));
    return QStringLiteral("Marked %1/%2  %3").arg(marked).arg(entries).arg(sizeWithUnit(markedTotal));
}

QString InfoStripText::placeTag(const CDirView &pane, const QString &archiverName)
{
    // Tags add up: list mode with kind 3 gives "[SearchResult][ZIP]".
    QString tag = pane.isListMode() ? QStringLiteral("[SearchResult]") : QString();
    if (pane.virtualKind() == 0) {
        if (pane.path().isEmpty())
            tag += QStringLiteral("[DRV]");
        else if (PlacePath::isNetworkLevel(pane.path()))
            tag += QStringLiteral("[NET]");
        return tag;
    }
    return tag + kindTag(pane.virtualKind(), pane.freeSpace().known, archiverName);
}

InfoStripText InfoStripText::of(const CDirView &pane, const QString &archiverName)
{
    InfoStripText text;
    text.path = platform::displayText(pane.path()) + pane.mask().text();
    const CFileInfoArray &entries = pane.entries();
    // A leading parent entry is not counted, so 11 entries with it show as 10. The empty check has
    // to precede entries[0].
    const int count = entries.size() - (!entries.isEmpty() && entries[0].isParent() ? 1 : 0);
    text.marked = markedLine(pane.markCount(), count, entries.leftOutCount(), pane.markedTotal());
    text.right = placeTag(pane, archiverName);
    if (text.right.isEmpty() && pane.freeSpace().known)
        text.right = sizeWithUnit(pane.freeSpace().freeBytes) + QStringLiteral(" Free");
    return text;
}

} // namespace vexo
