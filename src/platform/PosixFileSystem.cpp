/*
 * Implements the file operations with direct Linux system calls. Paths arrive as QString, go to
 * the kernel as bytes from encodeFileName(), and failures return as an Error made from errno and a
 * path. Listing and single queries share fillFromStatx() and resolveLinkTarget(), so both describe
 * an item by the same rules. Copying, moving and the trash are passed on to the detail classes,
 * while transferData() moves the bytes of one piece. Callers reach the current object through
 * fileSystem(), which a ScopedFileSystemOverride can point elsewhere for its lifetime.
 */
#include "platform/PosixFileSystem.h"

#include "platform/FileName.h"
#include "platform/MountTable.h"
#include "platform/PosixReadableFile.h"
#include "platform/detail/CopyEngine.h"
#include "platform/detail/FileHandle.h"
#include "platform/detail/ItemChanges.h"
#include "platform/detail/TrashCan.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

// The record layout getdents64 writes. d_name is declared with one byte but runs on to its
// terminating zero, so a walk must step by d_reclen and never by sizeof.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

using detail::FileHandle;

// Opens a regular file for reading without blocking on a FIFO or a
// device; st receives its status. A folder is EISDIR, anything else that
// is not a regular file EINVAL.
// Opens a regular file for reading (see PosixReadableFile::openDescriptor:
// what is no regular file is refused before it is opened) and gives its
// status.
Result<int> openRegularFile(const QString &path, int extraFlags, struct stat &st)
{
    // Of extraFlags, only O_NOFOLLOW has an effect.
    Result<int> fd = PosixReadableFile::openDescriptor(
        path, (extraFlags & O_NOFOLLOW) ? FileSystem::Links::NoFollow : FileSystem::Links::Follow);
    if (!fd)
        return fd.error();
    if (::fstat(*fd, &st) != 0) {
        // close() may overwrite errno, so it is saved first.
        const int error = errno;
        ::close(*fd);
        return Error::fromErrno(error, path);
    }
    return fd;
}

// Owns the descriptor that lockFolder() hands over; the lock lasts as long as this object.
class FlockFolderLock : public FolderLock {
public:
    explicit FlockFolderLock(int fd) : m_fd(fd) {}
    ~FlockFolderLock() override { ::close(m_fd); } // closing drops the lock

private:
    int m_fd;
};

FileType typeOfMode(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return FileType::Regular;
    case S_IFDIR: return FileType::Directory;
    case S_IFLNK: return FileType::Symlink;
    case S_IFIFO: return FileType::Fifo;
    case S_IFSOCK: return FileType::Socket;
    case S_IFCHR: return FileType::CharDevice;
    case S_IFBLK: return FileType::BlockDevice;
    default: return FileType::Other;
    }
}

// This is a request: the kernel says in stx_mask what it really filled in, which is why the block
// count and birth time are tested before use.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME
                                | STATX_CTIME | STATX_INO | STATX_BTIME | STATX_BLOCKS;

// Maps what statx says to the entry's attribute bits as DESIGN describes.
void fillFromStatx(const struct statx &sx, FileStatus &status)
{
    status.type = typeOfMode(sx.stx_mode);
    status.mode = sx.stx_mode & 07777;
    // A folder's own size is that of its table on disk and says nothing about its contents, so it
    // is given as 0.
    status.size = status.type == FileType::Directory ? 0 : sx.stx_size;
    // stx_blocks counts units of 512 bytes whatever the file system's block size: 8 means 4096
    // bytes. A sparse file can come out below its size.
    status.allocated = (sx.stx_mask & STATX_BLOCKS) ? std::uint64_t(sx.stx_blocks) * 512 : status.size;
    status.accessed = sx.stx_atime.tv_sec;
    status.written = sx.stx_mtime.tv_sec;
    status.writtenNanoseconds = sx.stx_mtime.tv_nsec;
    // Without a birth time the file system keeps no creation time: show the
    // modification time rather than 1970.
    status.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    // Packed as parseMountInfo() packs it, so that an item's device can be compared with a
    // mount's.
    status.device = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    status.inode = sx.stx_ino;
    status.attributes = 0;
    status.reparseTag = 0;
    switch (status.type) {
    case FileType::Directory:
        status.attributes |= FileAttribute::Directory;
        break;
    case FileType::Fifo:
    case FileType::Socket:
    case FileType::CharDevice:
    case FileType::BlockDevice:
        status.attributes |= FileAttribute::System;
        break;
    default:
        break;
    }
    // This is the owner's write bit, not a test of whether this process may write. A link's own
    // bits mean nothing on Linux; resolveLinkTarget() looks at the target's.
    if (status.type != FileType::Symlink && !(sx.stx_mode & S_IWUSR))
        status.attributes |= FileAttribute::ReadOnly;
    // The mask says whether the file system reports this attribute at all; only then does a clear
    // bit mean "not compressed".
    if (sx.stx_attributes_mask & STATX_ATTR_COMPRESSED) {
        if (sx.stx_attributes & STATX_ATTR_COMPRESSED)
            status.attributes |= FileAttribute::Compressed;
    }
    status.targetType = status.type;
}

// A link carries its own times; its kind, size and read-only state come from
// the target, so that a link to a folder can be entered and a link to a
// file shows the file's size. A dangling or looping link stays a plain link.
void resolveLinkTarget(int folderHandle, const char *name, FileStatus &status)
{
    // Set before the target is looked up, so a link that leads nowhere returns with these values
    // and a target type of Other.
    status.attributes |= FileAttribute::ReparsePoint;
    status.reparseTag = kReparseTagSymlink;
    status.targetType = FileType::Other;
    struct statx target;
    // Without AT_SYMLINK_NOFOLLOW this call goes through the link. status() passes AT_FDCWD and a
    // whole path here, statusAt() a folder handle and a bare name.
    if (::statx(folderHandle, name, AT_NO_AUTOMOUNT, kStatxMask, &target) != 0)
        return;
    status.targetType = typeOfMode(target.stx_mode);
    if (status.targetType == FileType::Directory) {
        status.attributes |= FileAttribute::Directory;
        status.size = 0;
    } else {
        status.size = target.stx_size;
    }
    if (!(target.stx_mode & S_IWUSR))
        status.attributes |= FileAttribute::ReadOnly;
}

// ".profile" and "..x" are hidden, "." and ".." are not, and an empty name fails the first test.
bool isHiddenName(const char *name)
{
    return name[0] == '.' && !(name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".", so the result is never empty and can be
// opened as it is.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

// write() may accept fewer bytes than offered; the loop goes on from there, and a call interrupted
// by a signal is repeated.
Result<void> writeAll(int fd, const QByteArray &data, const QString &path)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno, path);
        }
        p += written;
        left -= written;
    }
    return {};
}

} // namespace

// Returns the bytes read, 0 at the end, or the negated errno; listDirectory() tells the three
// apart by sign.
long PosixFileSystem::readDirectoryRecords(int folderHandle, char *buffer, unsigned long size)
{
    const long n = ::syscall(SYS_getdents64, folderHandle, buffer, size);
    return n < 0 ? -errno : n;
}

int PosixFileSystem::statusAt(int folderHandle, const char *name, FileStatus &status)
{
    struct statx sx;
    if (::statx(folderHandle, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask, &sx) != 0)
        return errno;
    // This resets the attributes, so the link and hidden bits have to be added after it.
    fillFromStatx(sx, status);
    if (status.type == FileType::Symlink)
        resolveLinkTarget(folderHandle, name, status);
    if (isHiddenName(name))
        status.attributes |= FileAttribute::Hidden;
    return 0;
}

Result<ListingSummary> PosixFileSystem::listDirectory(const QString &folder, DirectoryVisitor &visitor,
                                                      ListingControl *control)
{
    const QByteArray encoded = encodeFileName(folder);
    FileHandle handle(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (handle.get() < 0)
        return Error::fromErrno(errno, folder);

    ListingSummary summary;
    std::vector<char> buffer(256 * 1024);
    DirectoryItem item;
    bool anyRecord = false;
    for (;;) {
        // Relaxed order is enough: the flag stands alone and no other data is read on the strength
        // of it.
        if (control && control->cancelled.load(std::memory_order_relaxed))
            return Error::cancelled();
        const long n = readDirectoryRecords(handle.get(), buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n > 0)
            anyRecord = true;
        if (n < 0) {
            // Nothing read at all: the folder cannot be read. Later, the
            // kernel cannot go on with it: keep what was read and count the
            // failure as an item that could not be delivered.
            if (!anyRecord)
                return Error::fromErrno(int(-n), folder);
            ++summary.unreadableItems;
            summary.lastItemError = int(-n);
            break;
        }
        for (long offset = 0; offset < n;) {
            const auto *record = reinterpret_cast<const LinuxDirent64 *>(buffer.data() + offset);
            offset += record->d_reclen;
            const char *name = record->d_name;
            const int error = statusAt(handle.get(), name, item.status);
            // An item may vanish between the reading of its name and this query; it is counted and
            // the listing goes on.
            if (error != 0) {
                ++summary.unreadableItems;
                summary.lastItemError = error;
                continue;
            }
            item.name = decodeFileName(name, qsizetype(std::strlen(name)));
            // One item object is refilled for each record, so a visitor that wants to keep it must
            // copy it. No name is filtered, so "." and ".." arrive too when the kernel lists them.
            visitor.onItem(item);
            if (control) {
                const auto read = control->itemsRead.fetch_add(1, std::memory_order_relaxed) + 1;
                // One buffer can hold thousands of records, so the flag is also read whenever the
                // count reaches a multiple of 256.
                if ((read & 255) == 0 && control->cancelled.load(std::memory_order_relaxed))
                    return Error::cancelled();
            }
        }
    }
    return summary;
}

Result<FileStatus> PosixFileSystem::status(const QString &path, Links links)
{
    const QByteArray encoded = encodeFileName(path);
    struct statx sx;
    // With Follow, statx already describes the target, so the symlink branch below is taken only
    // for NoFollow.
    const int flags = AT_NO_AUTOMOUNT | (links == Links::NoFollow ? AT_SYMLINK_NOFOLLOW : 0);
    if (::statx(AT_FDCWD, encoded.constData(), flags, kStatxMask, &sx) != 0)
        return Error::fromErrno(errno, path);
    FileStatus result;
    fillFromStatx(sx, result);
    if (result.type == FileType::Symlink)
        resolveLinkTarget(AT_FDCWD, encoded.constData(), result);
    // Starting at -2 steps over a final slash: for "/a/.git/" the last name becomes ".git/", which
    // the hidden test recognises by its start.
    const qsizetype slash = path.lastIndexOf(u'/', path.endsWith(u'/') ? -2 : -1);
    const QByteArray lastName = encodeFileName(path.mid(slash + 1));
    if (isHiddenName(lastName.constData()))
        result.attributes |= FileAttribute::Hidden;
    return result;
}

Result<QByteArray> PosixFileSystem::readFile(const QString &path, std::int64_t maxBytes)
{
    struct stat st;
    Result<int> opened = openRegularFile(path, 0, st);
    if (!opened)
        return opened.error();
    FileHandle handle(*opened);
    QByteArray data;
    // /proc files report size 0: read to the end whatever the size says.
    data.reserve(qsizetype(std::min<std::int64_t>(std::max<std::int64_t>(st.st_size + 1, 4096), maxBytes + 1)));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(handle.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno, path);
        }
        if (n == 0)
            break;
        // Tested before appending: a file of exactly maxBytes passes, one byte more gives EFBIG,
        // and no partial data is returned. The count comes from the bytes read, so it also holds
        // for files that report size 0.
        if (data.size() + n > maxBytes)
            return Error::fromErrno(EFBIG, path);
        data.append(chunk, n);
    }
    return data;
}

Result<QByteArray> PosixFileSystem::readFilePart(const QString &path, std::int64_t maxBytes, bool fromEnd)
{
    struct stat st;
    // Unlike readFile(), this asks for a link not to be followed.
    Result<int> opened = openRegularFile(path, O_NOFOLLOW, st);
    if (!opened)
        return opened.error();
    FileHandle handle(*opened);
    // Clamped between 0 and the size: 100 bytes wanted of a 30-byte file give 30, and a negative
    // maxBytes gives 0. From the end of a 1000-byte file, 100 bytes start at offset 900.
    const std::int64_t wanted = std::max<std::int64_t>(0, std::min<std::int64_t>(maxBytes, st.st_size));
    const off_t start = fromEnd ? off_t(st.st_size - wanted) : 0;
    QByteArray data(qsizetype(wanted), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t n = ::pread(handle.get(), data.data() + filled, size_t(data.size() - filled), start + filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno, path);
        }
        if (n == 0)
            break; // the file shrank meanwhile
        filled += n;
    }
    data.truncate(filled);
    return data;
}

Result<std::unique_ptr<ReadableFile>> PosixFileSystem::openForReading(const QString &path)
{
    return PosixReadableFile::open(path);
}

// Writes a temporary file beside the target and renames it over the old one, so a reader sees
// either the old content or the new, never half of it. Until the rename succeeds, each failure
// after the file's creation removes it and leaves the target alone.
Result<void> PosixFileSystem::replaceFile(const QString &path, const QByteArray &data)
{
    QString target = path;
    struct stat st;
    bool existed = false;
    mode_t mode = 0;
    {
        const QByteArray encoded = encodeFileName(path);
        if (::lstat(encoded.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char resolved[PATH_MAX];
            // The new file must land where the link points; renaming over the link's own path
            // would replace the link with a plain file.
            if (::realpath(encoded.constData(), resolved))
                target = decodeFileName(resolved, qsizetype(std::strlen(resolved)));
        }
        const QByteArray encodedTarget = encodeFileName(target);
        if (::stat(encodedTarget.constData(), &st) == 0) {
            existed = true;
            mode = st.st_mode & 07777;
        }
    }
    const QString folder = folderOf(target);
    const QString baseName = target.mid(target.lastIndexOf(u'/') + 1);
    // The same folder is used because rename() cannot cross file systems. mkostemp() writes the
    // final name into this buffer, and the later unlink and rename read it from there.
    QByteArray tempName = encodeFileName(folder + u'/' + u'.' + baseName + QStringLiteral(".XXXXXX"));
    FileHandle handle(::mkostemp(tempName.data(), O_CLOEXEC));
    if (handle.get() < 0)
        return Error::fromErrno(errno, target);

    // Takes the error by value, so errno is read before unlink() can change it. The descriptor is
    // left to its FileHandle.
    auto discard = [&](int error) -> Result<void> {
        ::unlink(tempName.constData());
        return Error::fromErrno(error, target);
    };
    if (Result<void> written = writeAll(handle.get(), data, target); !written)
        return discard(written.error().errorCode);
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // mkostemp() creates files with 0600, so a new target needs the mode an ordinary creation
        // would give: with a mask of 022, 0666 becomes 0644.
        mode = 0666 & ~mask;
    }
    // EPERM is tolerated: the content still gets replaced, with whatever mode the temporary file
    // has.
    if (::fchmod(handle.get(), mode) != 0 && errno != EPERM)
        return discard(errno);
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(handle.get()) != 0)
        return discard(errno);
    // Closed by hand because close() can still report a write error. release() gives up ownership
    // first, so the descriptor is not closed twice.
    if (::close(handle.release()) != 0)
        return discard(errno);
    if (::rename(tempName.constData(), encodeFileName(target).constData()) != 0)
        return discard(errno);
    // Syncing the folder makes the rename itself last through a crash. Failures are ignored here,
    // since the new file is already in place.
    FileHandle folderHandle(::open(encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.get() >= 0)
        ::fsync(folderHandle.get());
    return {};
}

Result<void> PosixFileSystem::makeDirectories(const QString &path, bool privateMode)
{
    const QByteArray encoded = encodeFileName(path);
    const mode_t mode = privateMode ? 0700 : 0777;
    // Each slash and the end of the path close one part: "/a/b" creates "/a" at i = 2 and "/a/b"
    // at i = 4. Starting at 1 keeps the leading slash from yielding an empty part.
    for (qsizetype i = 1; i <= encoded.size(); ++i) {
        if (i != encoded.size() && encoded.at(i) != '/')
            continue;
        const QByteArray part = encoded.left(i);
        // A part that exists is accepted and keeps its mode; privateMode affects only the folders
        // created here.
        if (::mkdir(part.constData(), mode) != 0 && errno != EEXIST)
            return Error::fromErrno(errno, decodeFileName(part));
    }
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0)
        return Error::fromErrno(errno, path);
    // EEXIST is also what mkdir() reports for a file of that name, so the type is checked at the
    // end.
    if (!S_ISDIR(st.st_mode))
        return Error::fromErrno(ENOTDIR, path);
    return {};
}

bool PosixFileSystem::canCreateFileIn(const QString &folder)
{
    const QByteArray encoded = encodeFileName(folder);
    // O_TMPFILE creates a file without a name, so the test leaves no trace in the folder and
    // nothing to delete.
    int fd = ::open(encoded.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // These three codes can mean that the kernel or the file system lacks O_TMPFILE, so a named
    // file is tried next. Other errors are taken as the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    QByteArray name = encodeFileName(folder + QStringLiteral("/.vexo-probe.XXXXXX"));
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

Result<std::unique_ptr<FolderLock>> PosixFileSystem::lockFolder(const QString &folder)
{
    FileHandle handle(::open(encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() < 0)
        return Error::fromErrno(errno, folder);
    // Waits until another holder lets go. The lock is advisory: it holds back only those who also
    // call flock() on this folder.
    while (::flock(handle.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return Error::fromErrno(errno, folder);
    }
    // release() passes the descriptor on; otherwise closing the handle on return would drop the
    // lock at once.
    return std::unique_ptr<FolderLock>(std::make_unique<FlockFolderLock>(handle.release()));
}

namespace {

// udev names labels with \xHH escapes ("My\x20Disk").
QString decodeUdevName(const QByteArray &name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The length test makes sure two characters follow the "x". For "\x20" the value is 32,
        // and i += 3 with the loop's own step passes all four characters. If the two are not
        // hexadecimal, the backslash is kept as an ordinary character.
        if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
            bool ok = false;
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(name.at(i));
    }
    return decodeFileName(bytes);
}

// Device node ("/dev/sda1") -> volume label, from /dev/disk/by-label.
QHash<QByteArray, QString> readVolumeLabels()
{
    QHash<QByteArray, QString> labels;
    constexpr const char *kFolder = "/dev/disk/by-label/";
    FileHandle folder(::open(kFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return labels;
    std::vector<char> buffer(32 * 1024);
    for (;;) {
        const long n = ::syscall(SYS_getdents64, folder.get(), buffer.data(), buffer.size());
        if (n <= 0)
            break;
        for (long offset = 0; offset < n;) {
            const auto *record = reinterpret_cast<const LinuxDirent64 *>(buffer.data() + offset);
            offset += record->d_reclen;
            // Passes over "." and "..", and any other entry that starts with a dot.
            if (record->d_name[0] == '.')
                continue;
            char resolved[PATH_MAX];
            const QByteArray link = QByteArray(kFolder) + record->d_name;
            // The entries are links to device nodes; the resolved path is the key that mounts()
            // looks up.
            if (::realpath(link.constData(), resolved))
                labels.insert(QByteArray(resolved), decodeUdevName(QByteArray(record->d_name)));
        }
    }
    return labels;
}

bool isRemovableDevice(PosixFileSystem &fs, std::uint64_t device)
{
    // Undoes the packing of the device number: 0x800000001 gives "/sys/dev/block/8:1/". That entry
    // is a link into the device tree, so ".." leads to the folder above the real device, not back
    // to /sys/dev/block.
    const QString base = QStringLiteral("/sys/dev/block/%1:%2/").arg(device >> 32).arg(device & 0xFFFFFFFF);
    // A partition has no "removable" of its own: its disk is the parent.
    for (const QString &candidate : {base + QStringLiteral("removable"), base + QStringLiteral("../removable")}) {
        Result<QByteArray> flag = fs.readFile(candidate, 16);
        // The first candidate that can be read decides; trimming removes the newline after the
        // digit.
        if (flag)
            return flag->trimmed() == "1";
    }
    return false;
}

} // namespace

Result<QList<MountPoint>> PosixFileSystem::mounts()
{
    // Under /proc/self the list is that of this process's own mount namespace.
    Result<QByteArray> text = readFile(QStringLiteral("/proc/self/mountinfo"), 64 * 1024 * 1024);
    if (!text)
        return text.error();
    QList<MountPoint> result = parseMountInfo(*text);
    const QHash<QByteArray, QString> labels = readVolumeLabels();
    for (MountPoint &mount : result) {
        // Only mounts backed by a device node can have a label or a removable flag; the others
        // keep what parseMountInfo() gave them.
        if (!mount.source.startsWith(QStringLiteral("/dev/")))
            continue;
        char resolved[PATH_MAX];
        const QByteArray source = encodeFileName(mount.source);
        // The source may itself be a link, as names under /dev/mapper often are. The label keys
        // are resolved paths, so this side must be resolved too. If that fails, the name is looked
        // up as it stands.
        const QByteArray node = ::realpath(source.constData(), resolved) ? QByteArray(resolved) : source;
        mount.label = labels.value(node);
        // Only Fixed is refined, so a type already derived from the file system or the mount place
        // stays.
        if (mount.driveType == DriveType::Fixed && isRemovableDevice(*this, mount.device))
            mount.driveType = DriveType::Removable;
    }
    return result;
}

namespace {

// The logical sector of the block device holding path, from sysfs (a
// partition keeps it in its disk's queue); 0 for file systems without one.
std::uint32_t logicalSectorSize(const QString &path)
{
    struct stat st;
    if (::stat(encodeFileName(path).constData(), &st) != 0)
        return 0;
    const QByteArray device = QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
    for (const char *candidate : {"/queue/logical_block_size", "/../queue/logical_block_size"}) {
        const QByteArray file = "/sys/dev/block/" + device + candidate;
        FileHandle handle(::open(file.constData(), O_RDONLY | O_CLOEXEC));
        if (handle.get() < 0)
            continue;
        // Zero-filled and read one byte short, so strtoul() always finds a terminator.
        char text[32] = {};
        const ssize_t n = ::read(handle.get(), text, sizeof text - 1);
        if (n <= 0)
            continue;
        const unsigned long value = std::strtoul(text, nullptr, 10);
        // strtoul() gives 0 for text without a number; such a value, or one above 65536, moves on
        // to the next candidate.
        if (value > 0 && value <= 65536)
            return std::uint32_t(value);
    }
    return 0;
}

} // namespace

Result<VolumeSpace> PosixFileSystem::volumeSpace(const QString &path)
{
    struct statvfs sv;
    if (::statvfs(encodeFileName(path).constData(), &sv) != 0)
        return Error::fromErrno(errno, path);
    VolumeSpace space;
    // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes make 4096000.
    space.totalBytes = std::uint64_t(sv.f_blocks) * sv.f_frsize;
    // f_bavail leaves out the blocks reserved for the superuser, so this is what an ordinary
    // process can still use.
    space.freeBytes = std::uint64_t(sv.f_bavail) * sv.f_frsize;
    space.blockSize = std::uint32_t(sv.f_frsize ? sv.f_frsize : sv.f_bsize);
    space.sectorSize = logicalSectorSize(path);
    return space;
}

QString PosixFileSystem::currentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    // ERANGE means the buffer is too short, so it doubles until the path fits. For other failures,
    // such as a current folder that was deleted, "/" is returned.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return QStringLiteral("/");
        buffer.resize(buffer.size() * 2);
    }
    QString path = decodeFileName(buffer.data(), qsizetype(std::strlen(buffer.data())));
    // The root already ends in a slash and must not get a second one.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// --- copying and moving ---------------------------------------------------

Result<void> PosixFileSystem::copyItem(const QString &source, const QString &target, const CopyOptions &options,
                                       CopyObserver *observer)
{
    return detail::CopyEngine(*this).copyItem(source, target, options, observer);
}

Result<void> PosixFileSystem::moveItem(const QString &source, const QString &target, const CopyOptions &options,
                                       CopyObserver *observer)
{
    return detail::CopyEngine(*this).moveItem(source, target, options, observer);
}

Result<void> PosixFileSystem::createDirectory(const QString &path)
{
    // Unlike makeDirectories(), this needs the parent to exist and fails with EEXIST when the name
    // is taken.
    if (::mkdir(encodeFileName(path).constData(), 0777) != 0)
        return Error::fromErrno(errno, path);
    return {};
}

Result<void> PosixFileSystem::copyAttributes(const QString &source, const QString &target)
{
    return detail::CopyEngine::copyAttributes(source, target);
}

Result<void> PosixFileSystem::removeFile(const QString &path)
{
    const QByteArray encoded = encodeFileName(path);
    struct stat st;
    // lstat() looks at the link itself, so a link to a folder counts as a file here and is
    // unlinked without touching the folder.
    if (::lstat(encoded.constData(), &st) != 0)
        return Error::fromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        return Error::fromErrno(EISDIR, path);
    if (::unlink(encoded.constData()) != 0)
        return Error::fromErrno(errno, path);
    return {};
}

Result<void> PosixFileSystem::removeDirectory(const QString &path)
{
    // rmdir() refuses a folder that still has items in it, so nothing below is ever lost through
    // this call.
    if (::rmdir(encodeFileName(path).constData()) != 0)
        return Error::fromErrno(errno, path);
    return {};
}

Result<bool> PosixFileSystem::isWithinFolder(const QString &path, const QString &folder)
{
    return detail::CopyEngine::isWithinFolder(path, folder);
}

// --- deleting, renaming and changing items ------------------------------

Result<void> PosixFileSystem::removeBelow(const QString &root, const QString &relativePath, bool directory)
{
    return detail::removeBelow(root, relativePath, directory);
}

Result<void> PosixFileSystem::renameItem(const QString &source, const QString &target)
{
    return detail::renameItem(source, target);
}

Result<bool> PosixFileSystem::isMountPoint(const QString &path)
{
    return detail::isMountPoint(path);
}

Result<void> PosixFileSystem::setReadOnly(const QString &path, bool readOnly)
{
    return detail::setReadOnly(path, readOnly);
}

Result<void> PosixFileSystem::setTimes(const QString &path, const ItemTimes &times)
{
    return detail::setTimes(path, times);
}

Result<QString> PosixFileSystem::readLink(const QString &path)
{
    return detail::readLink(path);
}

Result<QString> PosixFileSystem::trashFor(const QString &path)
{
    return detail::TrashCan().trashFor(path);
}

Result<TrashedItem> PosixFileSystem::moveToTrash(const QString &path)
{
    return detail::TrashCan().moveToTrash(path);
}

// Copies one piece from offset in the first file to the same offset in the second. Returns the
// bytes copied, 0 at the end of the input, or a negated errno. The count may be below length, so a
// caller has to continue at offset plus the result.
long PosixFileSystem::transferData(int in, int out, std::int64_t offset, std::size_t length, TransferState &state)
{
    if (state.inKernel) {
        // copy_file_range() advances the offsets it is given, so each side gets a copy of its own
        // and the descriptors' file positions stay unused.
        loff_t inOffset = offset;
        loff_t outOffset = offset;
        for (;;) {
            const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset, length, 0);
            if (n >= 0)
                return long(n);
            if (errno == EINTR)
                continue;
            // Not for this pair of files (another file system on an older
            // kernel, a file system without it): plain reads and writes.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return -errno;
            // Kept in the caller's state, so later pieces go straight to the buffer without trying
            // the kernel again.
            state.inKernel = false;
            break;
        }
    }
    // Allocated at the first fallback and reused through state, so a copy done in the kernel never
    // needs it.
    if (state.buffer.empty())
        state.buffer.resize(detail::CopyEngine::kBufferBytes);
    const size_t wanted = std::min(length, state.buffer.size());
    ssize_t got;
    do
        got = ::pread(in, state.buffer.data(), wanted, off_t(offset));
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return got < 0 ? -errno : 0;
    // pwrite() may write less than asked. All bytes read must be written before returning, because
    // the result stands for both files.
    for (ssize_t written = 0; written < got;) {
        const ssize_t n = ::pwrite(out, state.buffer.data() + written, size_t(got - written), off_t(offset + written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        written += n;
    }
    return long(got);
}

int PosixFileSystem::beforeCommit(const QString &)
{
    return 0;
}

// --- the installed implementation ---------------------------------------

namespace {
// Null means that no replacement is installed and realFileSystem() is used.
std::atomic<FileSystem *> s_override{nullptr};
}

FileSystem &realFileSystem()
{
    // Built on the first call; the language guarantees that this happens once even when several
    // threads arrive together.
    static PosixFileSystem s_real;
    return s_real;
}

FileSystem &fileSystem()
{
    // Acquire pairs with the exchange in ScopedFileSystemOverride, so a thread that sees the new
    // pointer also sees the object behind it fully built.
    FileSystem *replacement = s_override.load(std::memory_order_acquire);
    return replacement ? *replacement : realFileSystem();
}

// exchange() returns the pointer that was installed, so overrides can be nested as long as they
// end in reverse order. The replacement is not owned and must outlive this object.
ScopedFileSystemOverride::ScopedFileSystemOverride(FileSystem &replacement)
    : m_previous(s_override.exchange(&replacement))
{
}

ScopedFileSystemOverride::~ScopedFileSystemOverride()
{
    s_override.store(m_previous);
}

} // namespace vexo::platform
