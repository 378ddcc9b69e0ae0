/*
 * Maps drive letters to folders and finds the slot or mount that holds a path. Pins from the
 * settings file and the mount table go into build(), which hands out letters in a fixed order of
 * priority: pins, then C, then the remaining visible mounts. Lookups by path compare folders that
 * end in a separator and choose the deepest match.
 */
#include "pane/DriveSlotTable.h"

#include "pane/PlacePath.h"
#include "platform/MountTable.h"
#include "settings/IniFile.h"

#include <algorithm>

namespace vexo {

platform::MountPoint DriveSlotTable::mountHolding(const QList<platform::MountPoint> &mounts, const QString &folder)
{
    platform::MountPoint best;
    qsizetype bestLength = -1;
    for (const platform::MountPoint &mount : mounts) {
        const QString mountFolder = PlacePath::withTrailingSeparator(mount.mountPoint);
        // With ">=" the later of two mounts on the same folder wins. For "/mnt/a/b/", the mount
        // "/mnt/a/" (length 7) beats "/" (length 1).
        if (PlacePath::isInside(folder, mountFolder) && mountFolder.size() >= bestLength) {
            best = mount;
            bestLength = mountFolder.size();
        }
    }
    return best;
}

QList<std::pair<QChar, QString>> DriveSlotTable::readPins(const IniFile &file)
{
    QList<std::pair<QChar, QString>> pins;
    for (const IniFile::Entry &entry : file.section(kPinSection)) {
        const QString key = entry.first.trimmed().toUpper();
        // build() uses the letter as an index into 26 flags without checking it, so nothing
        // outside A to Z may get through.
        if (key.size() != 1 || key.at(0) < u'A' || key.at(0) > u'Z' || !entry.second.startsWith(u'/'))
            continue;
        pins.append({key.at(0), PlacePath::withTrailingSeparator(PlacePath::normalized(entry.second))});
    }
    return pins;
}

DriveSlotTable DriveSlotTable::build(const QList<platform::MountPoint> &mounts,
                                     const QList<std::pair<QChar, QString>> &pins)
{
    DriveSlotTable table;
    bool taken[26] = {};
    auto add = [&](QChar letter, const QString &folder, bool pinned) {
        taken[letter.unicode() - u'A'] = true;
        table.m_slots.append(DriveSlot{letter, folder, mountHolding(mounts, folder), pinned});
    };
    for (const auto &[letter, folder] : pins) {
        // The first pin of a letter wins, and a pin for C is passed over because C is given to "/"
        // below.
        if (!taken[letter.unicode() - u'A'] && letter != u'C')
            add(letter, folder, true);
    }
    add(QChar(u'C'), QStringLiteral("/"), false);

    QList<platform::MountPoint> visible;
    QList<QString> seen{QStringLiteral("/")};
    for (const auto &pin : pins)
        seen.append(pin.second);
    for (const platform::MountPoint &mount : mounts) {
        const QString folder = PlacePath::withTrailingSeparator(mount.mountPoint);
        // A folder mounted over several times shows once.
        if (!platform::isUserVisibleMount(mount) || seen.contains(folder))
            continue;
        seen.append(folder);
        visible.append(mount);
    }
    // Sorting makes the letters depend on the mount points and not on the order of the mount
    // table.
    std::sort(visible.begin(), visible.end(),
              [](const platform::MountPoint &a, const platform::MountPoint &b) { return a.mountPoint < b.mountPoint; });
    int next = u'D' - u'A';
    for (const platform::MountPoint &mount : visible) {
        // next is not advanced after an add; the flag set by add() moves it on in the next round.
        // With D pinned, index 3 is taken and the first mount gets 4, which is E.
        while (next < 26 && taken[next])
            ++next;
        if (next >= 26)
            break; // more file systems than letters: the rest have none
        add(QChar(char16_t(u'A' + next)), PlacePath::withTrailingSeparator(mount.mountPoint), false);
    }
    std::sort(table.m_slots.begin(), table.m_slots.end(),
              [](const DriveSlot &a, const DriveSlot &b) { return a.letter < b.letter; });
    return table;
}

// The pointer leads into m_slots, so it is good only while this table lives unchanged.
const DriveSlot *DriveSlotTable::slotForLetter(QChar letter) const
{
    const QChar upper = letter.toUpper();
    for (const DriveSlot &slot : m_slots) {
        if (slot.letter == upper)
            return &slot;
    }
    return nullptr;
}

const DriveSlot *DriveSlotTable::slotForPath(QStringView path) const
{
    if (!path.startsWith(u'/'))
        return nullptr;
    const QString folder = PlacePath::withTrailingSeparator(path.toString());
    const DriveSlot *best = nullptr;
    for (const DriveSlot &slot : m_slots) {
        // With ">" the lowest letter wins when two slots have the same folder, as the slots are in
        // letter order.
        if (PlacePath::isInside(folder, slot.folder) && (!best || slot.folder.size() > best->folder.size()))
            best = &slot;
    }
    return best;
}

int DriveSlotTable::letterIndexOf(QStringView path) const
{
    const DriveSlot *slot = slotForPath(path);
    return slot ? slot->letter.unicode() - u'A' : -1;
}

} // namespace vexo
