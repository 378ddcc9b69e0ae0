/*
 * Turns mountinfo text into MountPoint records and answers questions about them from their fields
 * alone, without touching the system. parseMountInfo() splits each line, decodes the paths and
 * lets classifyMount() set the drive type. isUserVisibleMount() and supportsChangeNotification()
 * then read that stored type first, so a caller that refines driveType afterwards changes their
 * answers as well.
 */
#include "platform/MountTable.h"

#include "platform/FileName.h"

#include <array>
#include <string_view>

namespace vexo::platform {

namespace {

// Decoding works on bytes and converts to text at the end, since one character may be spread over
// several escapes. "\040" gives (0 << 6) | (4 << 3) | 0 = 32, a blank. The first digit stops at 3
// so that the value fits a byte (\377 = 255); anything else stays as written.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '3'
            && field.at(i + 2) >= '0' && field.at(i + 2) <= '7' && field.at(i + 3) >= '0'
            && field.at(i + 3) <= '7') {
            bytes.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3)
                              | (field.at(i + 3) - '0')));
            i += 3;
        } else {
            bytes.append(c);
        }
    }
    return decodeFileName(bytes);
}

// Matches whole path components: "/run" covers "/run" and "/run/user" but not "/running". The at()
// is in range because a path that starts with the prefix and differs from it is longer.
bool startsWithFolder(const QString &path, std::u16string_view folder)
{
    const QStringView prefix(folder.data(), qsizetype(folder.size()));
    return path == prefix || (path.startsWith(prefix) && path.at(prefix.size()) == u'/');
}

constexpr std::array<std::u16string_view, 30> kPseudoTypes{
    u"proc",      u"sysfs",     u"devtmpfs",  u"devpts",   u"cgroup",    u"cgroup2",
    u"pstore",    u"bpf",       u"securityfs", u"debugfs", u"tracefs",   u"configfs",
    u"fusectl",   u"mqueue",    u"hugetlbfs", u"autofs",   u"binfmt_misc", u"efivarfs",
    u"rpc_pipefs", u"nsfs",     u"ramfs",     u"selinuxfs", u"squashfs", u"overlay",
    u"fuse.portal", u"fuse.gvfsd-fuse", u"fuse.lxcfs", u"tmpfs", u"nfsd", u"binder",
};

} // namespace

QList<MountPoint> parseMountInfo(const QByteArray &text)
{
    QList<MountPoint> result;
    for (const QByteArray &line : text.split('\n')) {
        // The number of optional fields varies, so the "-" is searched for, from index 6 on, where
        // a "-" in the six fixed fields cannot be mistaken for it.
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
        // Ten is the minimum: six fixed fields, the "-" and three after it. The empty piece after
        // the last newline also ends here.
        if (fields.size() < 10 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> majorMinor = fields.at(2).split(':');
        if (majorMinor.size() != 2)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        const std::uint64_t major = majorMinor.at(0).toULongLong(&majorOk);
        const std::uint64_t minor = majorMinor.at(1).toULongLong(&minorOk);
        if (!majorOk || !minorOk)
            continue;
        MountPoint mount;
        mount.mountPoint = unescapeMountField(fields.at(4));
        if (!mount.mountPoint.startsWith(u'/'))
            continue;
        // Major in the upper half, minor in the lower: 8:1 becomes 0x800000001, the packing
        // FileStatus::device uses too.
        mount.device = (major << 32) | minor;
        // Splitting makes "ro" match as a whole option and not as part of a longer one.
        mount.readOnly = fields.at(5).split(',').contains("ro");
        mount.fileSystemType = QString::fromUtf8(fields.at(separator + 1));
        mount.source = unescapeMountField(fields.at(separator + 2));
        mount.driveType = classifyMount(mount.fileSystemType, mount.mountPoint);
        result.append(mount);
    }
    return result;
}

bool isNetworkFileSystem(const QString &type)
{
    static constexpr std::array<std::u16string_view, 14> kNetworkTypes{
        u"nfs", u"nfs4", u"cifs", u"smb3", u"smbfs", u"fuse.sshfs", u"sshfs", u"afs",
        u"ceph", u"glusterfs", u"fuse.glusterfs", u"davfs", u"fuse.rclone", u"9p",
    };
    for (std::u16string_view candidate : kNetworkTypes) {
        if (QStringView(candidate.data(), qsizetype(candidate.size())) == type)
            return true;
    }
    return false;
}

DriveType classifyMount(const QString &type, const QString &mountPoint)
{
    // The type is tested before the place, so a cifs share under /media is Remote, not Removable.
    if (isNetworkFileSystem(type))
        return DriveType::Remote;
    if (type == u"iso9660" || type == u"udf")
        return DriveType::CdRom;
    if (type == u"tmpfs" || type == u"ramfs")
        return DriveType::RamDisk;
    if (startsWithFolder(mountPoint, u"/media") || startsWithFolder(mountPoint, u"/run/media"))
        return DriveType::Removable;
    return DriveType::Fixed;
}

bool supportsChangeNotification(const MountPoint &mount)
{
    if (mount.driveType == DriveType::Remote || mount.driveType == DriveType::Removable
        || mount.driveType == DriveType::CdRom)
        return false;
    const QString &type = mount.fileSystemType;
    // The prefix test takes in "fuse", "fuseblk" and each "fuse." type.
    return !isNetworkFileSystem(type) && !type.startsWith(u"fuse") && type != u"virtiofs";
}

bool isUserVisibleMount(const MountPoint &mount)
{
    if (mount.mountPoint == u"/")
        return true;
    // This comes before the folder list, or a stick under /run/media would be hidden by "/run".
    if (mount.driveType == DriveType::Remote || mount.driveType == DriveType::Removable
        || mount.driveType == DriveType::CdRom)
        return true;
    for (std::u16string_view type : kPseudoTypes) {
        if (QStringView(type.data(), qsizetype(type.size())) == mount.fileSystemType)
            return false;
    }
    static constexpr std::array<std::u16string_view, 8> kSystemFolders{
        u"/proc", u"/sys", u"/dev", u"/run", u"/boot", u"/snap", u"/var/lib/docker", u"/var/snap",
    };
    for (std::u16string_view folder : kSystemFolders) {
        if (startsWithFolder(mount.mountPoint, folder))
            return false;
    }
    return true;
}

} // namespace vexo::platform
