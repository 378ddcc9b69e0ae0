#pragma once

#include "platform/FileSystem.h"

namespace vexo::platform {

// Parses the text of /proc/<pid>/mountinfo. Octal escapes in paths ("\040"
// for a blank) are decoded; malformed lines are skipped. The drive type is
// decided from the file-system type and the mount place alone (see
// classifyMount); the real reader refines removable media from sysfs.
QList<MountPoint> parseMountInfo(const QByteArray &text);

// Kernel-internal and system-plumbing mounts a user never browses as a
// drive (proc, sysfs, cgroup, /run, /boot/efi, snaps...). The root is always
// shown.
bool isUserVisibleMount(const MountPoint &mount);

// Network file systems: NFS, CIFS/SMB, sshfs and the other FUSE network
// clients, AFS, Ceph.
bool isNetworkFileSystem(const QString &fileSystemType);

// Whether inotify can be trusted with the file system: not for network
// file systems and FUSE mounts (changes made elsewhere never reach this
// kernel), nor for removable media (a stick pulled without unmounting
// leaves a dead mount on which inotify stays silent, while polling the
// folder notices at once). Folders there are polled by their time stamp.
bool supportsChangeNotification(const MountPoint &mount);

DriveType classifyMount(const QString &fileSystemType, const QString &mountPoint);

} // namespace vexo::platform
