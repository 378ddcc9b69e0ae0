/*
 * Builds the status text for the entry under a pane's cursor from two independent flags, one for
 * the name and one for the header. The header callback runs only after the flag, the place, the
 * drive and the entry have all allowed it. An empty header falls back to the name, or to nothing
 * if the name is switched off.
 */
#include "pane/CursorStatusText.h"

#include "pane/CDirView.h"
#include "pane/EntryLineText.h"
#include "pane/PlacePath.h"

namespace vexo {

namespace {
constexpr std::uint16_t kShowName = 0x1;
constexpr std::uint16_t kShowHeader = 0x2;
} // namespace

QString cursorStatusText(const CDirView &pane, std::uint16_t statusBarFlag, std::uint32_t titleNotDispDrv,
                         int driveLetterIndex, const HeaderTextSource &header)
{
    const CFileInfo *entry = pane.cursorEntry();
    if (!entry)
        return {};
    QString headerText;
    // The index range is tested before the shift, which is undefined for negative counts or counts
    // of 32 and more. Index 2 tests bit 0x4.
    const bool headerAllowed = (statusBarFlag & kShowHeader) && header && !pane.path().isEmpty()
        && !PlacePath::isNetworkLevel(pane.path()) && pane.virtualKind() == 0
        && !(driveLetterIndex >= 0 && driveLetterIndex < 32 && (titleNotDispDrv & (1u << driveLetterIndex)))
        && !entry->isDirectory() && !entry->isSpecial() && !entry->isNetworkItem();
    if (headerAllowed)
        headerText = header(pane.path() + entry->name(), *entry);
    const QString name = displayName(entry->name());
    const bool showName = statusBarFlag & kShowName;
    if (headerText.isEmpty())
        return showName ? name : QString();
    if (!showName)
        return headerText;
    return name + QStringLiteral(" - ") + headerText;
}

} // namespace vexo
