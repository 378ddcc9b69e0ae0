#pragma once

#include "platform/FileSystem.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vexo {

class IniFile;

// One drive letter and the folder it stands for.
struct DriveSlot {
    QChar letter;             // 'C' to 'Z' (A and B only when pinned)
    QString folder;           // ends in '/'
    platform::MountPoint mount; // the file system holding the folder
    bool pinned = false;
};

// The letters that settings and functions use ("X:" paths, drive-list rows,
// the drive bits of TitleNotDispDrv and ExplorerModeDrv), mapped to
// folders: C is "/", the other mounted file systems a user cares about take
// the next free letters from D in the order of their mount points, and
// [DriveLetters] of the settings file can pin a letter to any folder
// ("H=/home/u/projects"). Built from a mount table; plain data, cheap to
// copy between threads.
class DriveSlotTable {
public:
    static constexpr QStringView kPinSection = u"DriveLetters";

    // Pins read from the settings file; lines that are not "letter=absolute
    // folder" are skipped.
    static QList<std::pair<QChar, QString>> readPins(const IniFile &file);

    static DriveSlotTable build(const QList<platform::MountPoint> &mounts,
                                const QList<std::pair<QChar, QString>> &pins);

    // The mounted file system holding folder (ending in '/'): the deepest
    // mount point above it; an empty record when none does.
    static platform::MountPoint mountHolding(const QList<platform::MountPoint> &mounts, const QString &folder);

    const QList<DriveSlot> &all() const { return m_slots; }
    const DriveSlot *slotForLetter(QChar letter) const;
    // The slot whose folder holds path, the deepest one when several do
    // (component-wise and exact: "/homes/" is not on "/home/").
    const DriveSlot *slotForPath(QStringView path) const;
    // 0 for A to 25 for Z, or -1 when no slot holds path: a bit index for
    // the drive bit sets, never computed from the path's text.
    int letterIndexOf(QStringView path) const;

private:
    QList<DriveSlot> m_slots; // in letter order
};

} // namespace vexo
