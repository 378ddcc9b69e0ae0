/*
 * Feeds mountinfo text and file system names written out here to the mount table functions and
 * compares the answers row by row. One test follows text through parseMountInfo to drive type and
 * visibility. The other fills in MountPoint values by hand and asks whether changes on them can be
 * watched.
 */
#include "platform/MountTable.h"

#include <gtest/gtest.h>

using namespace vexo::platform;

TEST(MountTableTest, ParsesMountInfoAndKeepsWhatAUserBrowses)
{
    // A space in a path arrives as the octal escape \040, so the fourth line must come out as
    // "/mnt/my nas". The last two lines are malformed: one has too few fields, the other has x:y
    // for a device number.
    const QByteArray text =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
        "24 22 8:3 / /home rw shared:2 - ext4 /dev/sda3 rw\n"
        "25 22 0:45 / /mnt/my\\040nas rw - nfs4 nas:/export rw,vers=4.2\n"
        "26 22 8:17 / /media/u/USB\\040STICK ro - vfat /dev/sdb1 ro\n"
        "27 22 0:50 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "28 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
        "29 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "garbage line\n"
        "30 22 x:y / /bad rw - ext4 /dev/x rw\n";
    const QList<MountPoint> mounts = parseMountInfo(text);
    // Ten lines go in and eight come out, as the two malformed ones are dropped. The count is
    // asserted because the at() calls below need valid indices.
    ASSERT_EQ(mounts.size(), 8);

    struct Row {
        int index;
        const char16_t *mountPoint;
        DriveType type;
        bool visible;
    };
    const Row rows[] = {
        {0, u"/", DriveType::Fixed, true},
        {1, u"/proc", DriveType::Fixed, false},
        {2, u"/home", DriveType::Fixed, true},
        {3, u"/mnt/my nas", DriveType::Remote, true},
        {4, u"/media/u/USB STICK", DriveType::Removable, true},
        {5, u"/run/user/1000", DriveType::RamDisk, false},
        {6, u"/media/cdrom", DriveType::CdRom, true},
        {7, u"/boot/efi", DriveType::Fixed, false},
    };
    for (const Row &row : rows) {
        const MountPoint &mount = mounts.at(row.index);
        SCOPED_TRACE(mount.mountPoint.toStdString());
        EXPECT_EQ(mount.mountPoint, QString::fromUtf16(row.mountPoint));
        EXPECT_EQ(mount.driveType, row.type);
        EXPECT_EQ(isUserVisibleMount(mount), row.visible);
    }
    // The major number sits above the minor: 8:2 becomes 8 in the upper 32 bits and 2 in the
    // lower.
    EXPECT_EQ(mounts.at(0).device, (8ULL << 32) | 2);
    EXPECT_EQ(mounts.at(3).source, u"nas:/export");
    EXPECT_TRUE(mounts.at(4).readOnly);
}

TEST(MountTableTest, OnlyLocalFixedFileSystemsAreLeftToChangeNotification)
{
    struct Row {
        const char16_t *type;
        const char16_t *mountPoint;
        bool notified;
    };
    const Row rows[] = {
        {u"ext4", u"/", true},
        {u"btrfs", u"/home", true},
        {u"tmpfs", u"/tmp", true},
        {u"nfs4", u"/mnt/nas", false},
        {u"cifs", u"/mnt/share", false},
        {u"fuse.sshfs", u"/mnt/remote", false},
        {u"fuse.gvfsd-fuse", u"/run/user/1000/gvfs", false},
        {u"fuseblk", u"/mnt/windows", false},
        {u"vfat", u"/media/u/STICK", false}, // removable
        {u"iso9660", u"/mnt/disc", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.type).toStdString());
        MountPoint mount;
        mount.fileSystemType = QString::fromUtf16(row.type);
        mount.mountPoint = QString::fromUtf16(row.mountPoint);
        // The mount point counts as well as the type: vfat under /media/u is removable, but vfat
        // on /boot/efi is fixed in the test above.
        mount.driveType = classifyMount(mount.fileSystemType, mount.mountPoint);
        EXPECT_EQ(supportsChangeNotification(mount), row.notified);
    }
}
