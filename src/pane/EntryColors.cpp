/*
 * Chooses the background of a pane line by its mark alone and the text colour by the first rule
 * that applies, from dimming down to the normal colour.
 */
#include "pane/EntryColors.h"

#include "pane/CFileInfo.h"

namespace vexo {

namespace {
constexpr std::uint16_t kUseInactiveColour = 0x1;
constexpr std::uint16_t kDirectoryColourFirst = 0x2;
constexpr std::uint16_t kCloudKeepsColour = 0x4;
} // namespace

EntryColors EntryColors::of(const CFileInfo &entry, const AppSettings::DirSection &dir, bool paneActive,
                            bool besideActiveSideView)
{
    EntryColors colors;
    colors.background = entry.mark ? dir.COL_MARK : dir.COL_BK;
    const std::uint32_t flags = entry.flags;
    // The order decides: a hidden, read-only file gets COL_HIDDEN. A hidden directory gets COL_DIR
    // only with the directory bit set, else COL_HIDDEN. A dimmed marked line takes COL_BK as its
    // text, since its background is COL_MARK.
    if ((!paneActive && (dir.ValidFlag & kUseInactiveColour)) || besideActiveSideView)
        colors.text = entry.mark ? dir.COL_BK : dir.COL_NOTACT;
    else if (entry.mark)
        colors.text = dir.COL_NORMAL;
    else if (entry.isDirectory() && (dir.ValidFlag & kDirectoryColourFirst))
        colors.text = dir.COL_DIR;
    else if ((flags & EntryFlag::CloudOnly) && !(dir.ValidFlag & kCloudKeepsColour))
        colors.text = dir.COL_NOTACT;
    else if (flags & EntryFlag::System)
        colors.text = dir.COL_SYSTEM;
    else if (flags & EntryFlag::Hidden)
        colors.text = dir.COL_HIDDEN;
    else if (flags & EntryFlag::ReadOnly)
        colors.text = dir.COL_RDONLY;
    else if (entry.isDirectory())
        colors.text = dir.COL_DIR;
    else
        colors.text = dir.COL_NORMAL;
    return colors;
}

} // namespace vexo
