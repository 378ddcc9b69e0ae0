/*
 * Turns folders, the drive list and network levels into rows of a CFileInfoArray. A folder is
 * listed by the platform layer, which hands item after item to an EntryCollector; that filters
 * them into a private array, and the rows reach the caller's list only once the listing has
 * succeeded. The drive list is put together from a DriveListSources without listing a folder. A
 * network level either shows the places found by networkPlaces() or goes on to readDirectory() for
 * the real folder behind the path. Rows carry a running order number, which Append continues from
 * the list's size.
 */
#include "pane/DirectoryReader.h"

#include "pane/CMultiWildName.h"
#include "pane/PlacePath.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextNetworkWhole = 201;
constexpr int kTextFtpConnection = 202;
constexpr int kTextMtpConnection = 203;
constexpr int kTextRegisteredDirectories = 163;

// Gets one callback per item while listDirectory() runs. It holds references to the list and the
// mask, so both must outlive the listing.
class EntryCollector : public platform::DirectoryVisitor {
public:
    EntryCollector(CFileInfoArray &list, const CMultiWildName &mask, bool isRoot, int options, bool keepWhole)
        : m_list(list), m_mask(mask), m_isRoot(isRoot), m_options(options), m_keepWhole(keepWhole)
    {
    }

    void onItem(const platform::DirectoryItem &item) override
    {
        const QString &name = item.name;
        if (name == u".")
            return;
        const bool isParent = name == u"..";
        if (isParent && (m_isRoot || (m_options & DirectoryReader::LeaveOutParent)))
            return;
        // Tested before the mask, so a hidden item counts as left out even if the mask would have
        // rejected it too; an item dropped by the mask alone is not counted. The parent entry is
        // exempt here but still has to pass the mask.
        if (!isParent && (m_options & DirectoryReader::LeaveOutHidden)
            && (item.status.attributes & platform::FileAttribute::Hidden)) {
            m_list.addLeftOut(1);
            return;
        }
        if (!m_mask.match(name))
            return;
        if (isParent) {
            m_list.addParentEntry(0, m_added++);
            // The parent folder's own times, shown on its line.
            CFileInfo &parent = m_list.at(m_list.size() - 1);
            parent.created = item.status.created;
            parent.accessed = item.status.accessed;
            parent.written = item.status.written;
            return;
        }
        std::unique_ptr<CFileInfo> entry = CFileInfo::fromItem(item, m_keepWhole);
        // Only kept rows use up a number, so order runs 0, 1, 2 without gaps whatever was filtered
        // out.
        entry->order = m_added++;
        m_list.append(std::move(entry));
    }

private:
    CFileInfoArray &m_list;
    const CMultiWildName &m_mask;
    bool m_isRoot;
    int m_options;
    bool m_keepWhole;
    int m_added = 0;
};

QString folderLabel(const QString &folder)
{
    // "/mnt/nas/" becomes "/mnt/nas", while "/" stays, since cutting it would leave an empty
    // label.
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.left(folder.size() - 1) : folder;
}

} // namespace

Result<void> DirectoryReader::readDirectory(CFileInfoArray &list, const QString &folder, const CMultiWildName &mask,
                                            int options)
{
    if (!mask.isValid())
        return Error::fromErrno(EINVAL, folder);
    CFileInfoArray read;
    EntryCollector collector(read, mask, folder == u"/", options, m_keepDirectoryNamesWhole);
    Result<platform::ListingSummary> summary = platform::fileSystem().listDirectory(folder, collector, m_control);
    if (!summary)
        return summary.error();
    read.addLeftOut(summary->unreadableItems);
    if (!(options & Append)) {
        list.takeOver(read);
        return {};
    }
    // The offset must be applied before the first append, as list.size() grows from then on: with
    // 5 rows already there, orders 0, 1, 2 become 5, 6, 7.
    for (int i = 0; i < read.size(); ++i)
        read[i].order += list.size();
    // Noted before the loop below moves the entries out of read. The count belongs to the array
    // and not to its entries, so it has to be added separately.
    const int leftOut = read.leftOutCount();
    for (auto &entry : read.entries())
        list.append(std::move(entry));
    list.addLeftOut(leftOut);
    return {};
}

// The tab splits the row: EntryLineText::of() puts the part before it into the name and the part
// after it into the detail. A remote row without volume names has no tab and so no detail.
QString DirectoryReader::driveRowText(const DriveSlot &slot, bool showNetworkVolumeNames)
{
    const QString letter = QString(slot.letter) + QStringLiteral(": ");
    // A pinned slot shows its folder even if the volume has a label, because a pin may name a
    // folder deep inside that volume. An unpinned fixed slot D on "/mnt/usb/" without a label
    // gives "D: HDD", a tab and "/mnt/usb".
    const QString label = slot.pinned || slot.mount.label.isEmpty() ? folderLabel(slot.folder) : slot.mount.label;
    switch (slot.mount.driveType) {
    case platform::DriveType::Unknown:
        return letter + QStringLiteral("(Unknown)");
    case platform::DriveType::Remote: {
        const QString remote = slot.mount.source.isEmpty() ? QStringLiteral("Network Drive") : slot.mount.source;
        return showNetworkVolumeNames ? letter + remote + u'\t' + label : letter + remote;
    }
    case platform::DriveType::Removable:
        return letter + QStringLiteral("Removable Disk\t") + label;
    case platform::DriveType::CdRom:
        return letter + QStringLiteral("CD-ROM\t") + label;
    case platform::DriveType::RamDisk:
        return letter + QStringLiteral("RamDisk\t") + label;
    case platform::DriveType::Fixed:
        break;
    }
    return letter + QStringLiteral("HDD\t") + label;
}

void DirectoryReader::readDriveList(CFileInfoArray &list, int options, const DriveListSources &sources)
{
    if (!(options & Append))
        list.clear();
    // Read after the optional clear, so numbering starts at 0 or goes on behind the rows that were
    // kept.
    int order = list.size();
    // Keeps a server that occurs in several history paths down to one row: the row added for the
    // first path is found here for the next.
    auto hasRowStartingWith = [&](const QString &root) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].isSpecial() && list[i].name().startsWith(root))
                return true;
        }
        return false;
    };
    for (const DriveSlot &slot : sources.driveSlots.all())
        list.addSpecialRow(slot.folder, driveRowText(slot, sources.showNetworkVolumeNames), order++);
    list.addSpecialRow(PlacePath::kNetworkRoot.toString(), QStringLiteral(":: ") + uiText(kTextNetworkWhole), order++);
    list.addSpecialRow(QStringLiteral("ftp://"), QStringLiteral("ftp:// ") + uiText(kTextFtpConnection), order++);
    list.addSpecialRow(QStringLiteral("mtp://"), QStringLiteral("mtp:// ") + uiText(kTextMtpConnection), order++);
    // Places of the history that lie on no drive (servers of protocol
    // places) get a row of their own.
    for (const QString &path : sources.historyPaths) {
        const QString root = PlacePath::rootOf(path);
        // Absolute local paths drop out through slotForPath(), as a table from build() has C on
        // "/"; what remains are roots with no slot and no row yet.
        if (root.isEmpty() || root == u"/" || PlacePath::isNetworkLevel(root) || sources.driveSlots.slotForPath(path)
            || hasRowStartingWith(root))
            continue;
        list.addSpecialRow(root, root, order++);
    }
    list.addSpecialRow(QStringLiteral("<>"), u'<' + uiText(kTextRegisteredDirectories) + u'>', order++);
    if (sources.showRegisteredDirectories) {
        for (const auto &[place, text] : sources.registeredDirectories) {
            if (!place.isEmpty())
                list.addSpecialRow(place, text, order++);
        }
    }
}

QList<std::pair<QString, QString>> DirectoryReader::networkPlaces(const QList<platform::MountPoint> &mounts,
                                                                  const QString &gvfsFolder)
{
    QList<std::pair<QString, QString>> places;
    for (const platform::MountPoint &mount : mounts) {
        if (mount.driveType == platform::DriveType::Remote)
            places.append({PlacePath::withTrailingSeparator(mount.mountPoint), mount.source});
    }
    // The gvfs listing only adds to the places from the mount table, so its failure leaves those
    // in the result.
    if (gvfsFolder.isEmpty())
        return places;
    // Each folder below the gvfs FUSE mount is one mounted location
    // ("smb-share:server=nas,share=media").
    class Collector : public platform::DirectoryVisitor {
    public:
        Collector(QList<std::pair<QString, QString>> &out, const QString &base) : m_out(out), m_base(base) {}
        void onItem(const platform::DirectoryItem &item) override
        {
            if (item.name != u"." && item.name != u".." && item.status.isDirectory())
                m_out.append({m_base + item.name + u'/', item.name});
        }

    private:
        QList<std::pair<QString, QString>> &m_out;
        QString m_base;
    } collector(places, PlacePath::withTrailingSeparator(gvfsFolder));
    (void)platform::fileSystem().listDirectory(gvfsFolder, collector, nullptr); // no gvfs: no places
    return places;
}

Result<QString> DirectoryReader::readNetworkLevel(CFileInfoArray &list, const QString &path, const CMultiWildName &mask,
                                                  int options, const QList<platform::MountPoint> &mounts,
                                                  const QString &gvfsFolder)
{
    const QList<std::pair<QString, QString>> places = networkPlaces(mounts, gvfsFolder);
    const QString rest = path.mid(PlacePath::kNetworkRoot.size());
    // At the root only Append is looked at; the mask and the other options do not filter the
    // places.
    if (rest.isEmpty() || rest == u"/") {
        if (!(options & Append))
            list.clear();
        int order = list.size();
        for (const auto &[folder, remote] : places) {
            auto entry = std::make_unique<CFileInfo>();
            entry->flags = EntryFlag::Network | EntryFlag::Directory
                | (NetworkDisplayType::Share << EntryFlag::NetworkDisplayTypeShift);
            entry->setName(folderLabel(folder), true, true);
            entry->setShownText(remote);
            entry->order = order++;
            list.append(std::move(entry));
        }
        return QString();
    }
    const QString folder = PlacePath::withTrailingSeparator(PlacePath::normalized(rest));
    for (const auto &place : places) {
        // It does not matter which place matches, since folder itself is read and not the place. A
        // path inside none of them ends in ENOENT, even if a local folder of that name exists.
        if (!PlacePath::isInside(folder, place.first))
            continue;
        Result<void> read = readDirectory(list, folder, mask, options);
        if (!read)
            return read.error();
        return folder;
    }
    return Error::fromErrno(ENOENT, path);
}

} // namespace vexo
