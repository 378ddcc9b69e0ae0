#pragma once

#include "pane/CFileInfoArray.h"
#include "pane/DriveSlotTable.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vexo {

class CMultiWildName;

// What the drive list shows besides the drive slots.
struct DriveListSources {
    DriveSlotTable driveSlots;
    QStringList historyPaths; // the directory history, most recent first
    QList<std::pair<QString, QString>> registeredDirectories; // place, shown text
    bool showRegisteredDirectories = true;
    bool showNetworkVolumeNames = true;
};

// Fills a CFileInfoArray from a local folder, the drive list or a network
// level. Runs on any thread (the UI's worker); touches nothing but the list
// it is given and the file system. Folders are read whole and filtered by
// the mask's own rules.
class DirectoryReader {
public:
    enum Option {
        LeaveOutParent = 0x1,
        Append = 0x2,
        LeaveOutHidden = 0x4,
    };

    DirectoryReader(bool keepDirectoryNamesWhole, platform::ListingControl *control)
        : m_keepDirectoryNamesWhole(keepDirectoryNamesWhole), m_control(control)
    {
    }

    // Reads folder (ending in '/') keeping the entries the mask accepts,
    // ".." included (the root "/" has none). Hidden items left out and
    // items that could not be read count as left out. Fails when the folder
    // cannot be read (the list is then unchanged), on an invalid mask
    // (EINVAL), or when cancelled (Error::cancelled()).
    Result<void> readDirectory(CFileInfoArray &list, const QString &folder, const CMultiWildName &mask, int options);

    // The level above the roots: one row per drive slot, the network root,
    // the FTP and MTP starts, roots of history places that are no drive,
    // the registered-directory group and the registered directories.
    static void readDriveList(CFileInfoArray &list, int options, const DriveListSources &sources);

    // The shown text of a drive slot's row ("C: HDD\t/", "E: Removable
    // Disk\tUSB STICK", "N: nas:/export\t/mnt/nas").
    static QString driveRowText(const DriveSlot &slot, bool showNetworkVolumeNames);

    // A network level ("::/..."): the root lists the mounted network file
    // systems (NFS, SMB, sshfs, gvfs mounts below gvfsFolder) as network
    // items named by their folder; a path below the root that names one of
    // them (or lies inside it) is read as a normal directory, and that real
    // folder is returned so that the pane shows it. Returns "" when a level
    // itself was listed.
    Result<QString> readNetworkLevel(CFileInfoArray &list, const QString &path, const CMultiWildName &mask,
                                     int options, const QList<platform::MountPoint> &mounts,
                                     const QString &gvfsFolder);

    // The network file systems a network level shows: (folder ending in '/',
    // remote name).
    static QList<std::pair<QString, QString>> networkPlaces(const QList<platform::MountPoint> &mounts,
                                                            const QString &gvfsFolder);

private:
    bool m_keepDirectoryNamesWhole;
    platform::ListingControl *m_control;
};

} // namespace vexo
