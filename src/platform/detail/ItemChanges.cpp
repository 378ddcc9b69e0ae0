/*
 * Changes single items through folder handles and the *at calls, so that the folder a check looked
 * at is the folder the change acts on, even if its path is renamed meanwhile. Removal and renaming
 * split a path into folder and last name, open the folder, look at the item without following a
 * link, then act. Failures of the system calls come back as an Error made from errno, which
 * therefore has to be read before another call can overwrite it. Where a kernel or file system
 * lacks a newer call, a slower sequence of older ones takes over.
 */
#include "platform/detail/ItemChanges.h"

#include "platform/FileName.h"
#include "platform/detail/FileHandle.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

namespace vexo::platform::detail {

namespace {

// "/a/b/c" => ("/a/b", "c"),  "/c" => ("/", "c"),  "c" => (".", "c")
std::pair<QByteArray, QByteArray> splitLast(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// An empty name comes from a path that ends in a slash: "a/b/" splits into "a/b" and "". Such a
// path, like "." and "..", names no entry that could be removed or renamed.
bool isDotName(const QByteArray &name)
{
    return name.isEmpty() || name == "." || name == "..";
}

FileHandle openFolder(const QByteArray &path)
{
    // O_PATH gives a handle that serves only as the base of further calls, so the folder need not
    // be readable. A link as the last part is followed here.
    return FileHandle(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The folder relative below root, reached without following a link and
// without leaving root's file system; -1 with errno set when it cannot be.
int openConfinedFolder(int root, const QByteArray &relative)
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const long fd = ::syscall(SYS_openat2, root, relative.constData(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        // EAGAIN: a rename elsewhere raced the lookup; it is safe to retry.
        if (errno != EAGAIN)
            break;
    }
    // Only a missing system call leads to the walk below. Any other error is final, including an
    // EAGAIN that outlasted the eight attempts; walking on after a refusal would undo it.
    if (errno != ENOSYS)
        return -1;
    // Kernels before openat2: one part at a time, never following a link,
    // comparing devices instead of mounts.
    struct stat rootStatus;
    if (::fstat(root, &rootStatus) != 0)
        return -1;
    // A duplicate, so that the walk can own and close each folder it passes while the caller keeps
    // root open.
    FileHandle current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &part : relative.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // A step up could leave root, and this walk has no way to tell, so it refuses each one
        // with the error openat2 gives for an escape.
        if (part == "..") {
            errno = EXDEV;
            return -1;
        }
        FileHandle next(::openat(current.get(), part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen())
            return -1;
        struct stat st;
        if (::fstat(next.get(), &st) != 0)
            return -1;
        if (st.st_dev != rootStatus.st_dev) {
            errno = EXDEV;
            return -1;
        }
        // The assignment closes the previous folder, which had to stay open until next was opened
        // relative to it.
        current = std::move(next);
    }
    return current.release();
}

Error errorAt(int code, const QString &path)
{
    return Error::fromErrno(code, path);
}

} // namespace

int renameWithoutReplacing(int fromFolder, const char *fromName, int toFolder, const char *toName)
{
    if (::renameat2(fromFolder, fromName, toFolder, toName, RENAME_NOREPLACE) == 0)
        return 0;
    // These three can mean that the flag is unsupported; anything else, EEXIST included, is the
    // answer. EINVAL also comes from moving a folder into itself: the plain rename below then
    // fails too, and the folder made to claim the name is removed again.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat st;
    if (::fstatat(fromFolder, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(st.st_mode)) {
        // rename may replace an empty folder: one made here claims the name,
        // and a folder that is no longer empty is not replaced.
        if (::mkdirat(toFolder, toName, 0700) != 0)
            return errno;
        if (::renameat(fromFolder, fromName, toFolder, toName) == 0)
            return 0;
        // Saved first, because the clean-up call may overwrite errno.
        const int error = errno;
        ::unlinkat(toFolder, toName, AT_REMOVEDIR);
        return error;
    }
    // linkat fails with EEXIST when the name is taken, which makes check and claim one step. For a
    // moment the file has both names.
    if (::linkat(fromFolder, fromName, toFolder, toName, 0) == 0) {
        if (::unlinkat(fromFolder, fromName, 0) == 0)
            return 0;
        // The old name could not be removed, so the new one is withdrawn and the file stays where
        // it was.
        const int error = errno;
        ::unlinkat(toFolder, toName, 0);
        return error;
    }
    if (errno == EEXIST)
        return EEXIST;
    // No hard links either (FAT): the narrowest window left.
    if (::fstatat(toFolder, toName, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    // Only ENOENT shows that the name is free; after another error nothing is known about it.
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromFolder, fromName, toFolder, toName) == 0 ? 0 : errno;
}

Result<void> removeBelow(const QString &root, const QString &relativePath, bool directory)
{
    const QString path = (root.endsWith(u'/') ? root : root + u'/') + relativePath;
    // For "a/b/c.txt" the parent "a/b" is opened under confinement and only "c.txt" is looked up
    // in it. For "c.txt" the parent is "." and the root handle itself serves.
    const auto [parent, name] = splitLast(encodeFileName(relativePath));
    if (isDotName(name))
        return errorAt(EINVAL, path);
    FileHandle rootFolder = openFolder(encodeFileName(root));
    if (!rootFolder.isOpen())
        return errorAt(errno, path);
    FileHandle folder;
    if (parent == ".") {
        folder = std::move(rootFolder);
    } else {
        folder = FileHandle(openConfinedFolder(rootFolder.get(), parent));
        if (!folder.isOpen())
            return errorAt(errno, path);
    }
    struct stat st;
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, path);
    // A link counts as a file here, even one to a folder, and it is the link that gets removed. A
    // folder must already be empty: AT_REMOVEDIR does not descend.
    if (directory != S_ISDIR(st.st_mode))
        return errorAt(directory ? ENOTDIR : EISDIR, path);
    if (::unlinkat(folder.get(), name.constData(), directory ? AT_REMOVEDIR : 0) != 0)
        return errorAt(errno, path);
    return {};
}

Result<void> renameItem(const QString &source, const QString &target)
{
    const auto [sourceFolderPath, sourceName] = splitLast(encodeFileName(source));
    const auto [targetFolderPath, targetName] = splitLast(encodeFileName(target));
    if (isDotName(sourceName))
        return errorAt(EINVAL, source);
    if (isDotName(targetName))
        return errorAt(EINVAL, target);
    FileHandle sourceFolder = openFolder(sourceFolderPath);
    if (!sourceFolder.isOpen())
        return errorAt(errno, source);
    FileHandle targetFolder = openFolder(targetFolderPath);
    if (!targetFolder.isOpen())
        return errorAt(errno, target);
    struct stat from;
    if (::fstatat(sourceFolder.get(), sourceName.constData(), &from, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, source);
    struct stat to;
    if (::fstatat(targetFolder.get(), targetName.constData(), &to, AT_SYMLINK_NOFOLLOW) == 0) {
        // The same item under a name that differs in case only: a file
        // system that ignores case finds the source itself. A file with
        // further hard links may be one of them instead, and renaming one
        // link onto another does nothing: refused as taken.
        const bool sameItem = from.st_dev == to.st_dev && from.st_ino == to.st_ino;
        const bool caseOnly = sourceFolderPath == targetFolderPath
            && decodeFileName(sourceName).compare(decodeFileName(targetName), Qt::CaseInsensitive) == 0;
        // A folder's link count may include its subfolders, so it says nothing about further
        // names.
        const bool onlyName = S_ISDIR(from.st_mode) || from.st_nlink == 1;
        if (!sameItem || !caseOnly || !onlyName)
            return errorAt(EEXIST, target);
        // A plain rename, since RENAME_NOREPLACE would find the target taken by the source itself.
        // On a file system that ignores case, "Photo.jpg" becomes "photo.jpg" this way.
        if (::renameat(sourceFolder.get(), sourceName.constData(), targetFolder.get(), targetName.constData()) != 0)
            return errorAt(errno, target);
        return {};
    }
    if (errno != ENOENT)
        return errorAt(errno, target);
    const int error =
        renameWithoutReplacing(sourceFolder.get(), sourceName.constData(), targetFolder.get(), targetName.constData());
    // A taken name is reported against the target, other failures against the source.
    if (error != 0)
        return errorAt(error, error == EEXIST ? target : source);
    return {};
}

Result<bool> isMountPoint(const QString &path)
{
    const QByteArray encoded = encodeFileName(path);
    struct statx sx;
    if (::statx(AT_FDCWD, encoded.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO, &sx)
        != 0)
        return errorAt(errno, path);
    if (S_ISLNK(sx.stx_mode))
        return false;
    // The mask tells whether the attribute is reported at all; without it a clear bit would not
    // mean "no mount".
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: the root of a mount lies on another device than its
    // parent, or is its own parent.
    struct statx parent;
    // For "/" the parent is "/" again, so the equal inode numbers below make it a mount point.
    const QByteArray parentPath = encoded + "/..";
    if (::statx(AT_FDCWD, parentPath.constData(), AT_NO_AUTOMOUNT, STATX_INO, &parent) != 0)
        return errorAt(errno, path);
    return parent.stx_dev_major != sx.stx_dev_major || parent.stx_dev_minor != sx.stx_dev_minor
        || parent.stx_ino == sx.stx_ino;
}

Result<void> setReadOnly(const QString &path, bool readOnly)
{
    FileHandle item(::open(encodeFileName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!item.isOpen())
        return errorAt(errno, path);
    struct stat st;
    if (::fstat(item.get(), &st) != 0)
        return errorAt(errno, path);
    if (S_ISLNK(st.st_mode))
        return Error::withMessage(FileSystem::kLinkModeMessage, path);
    // Only the owner's write bit changes: 0664 becomes 0464 and back. The mask 07777 carries the
    // set-id and sticky bits along, which chmod would otherwise clear.
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = readOnly ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    if (wanted == mode)
        return {};
    // Through the handle's /proc name: the item just checked, whatever
    // replaces its name meanwhile (fchmod does not take an O_PATH handle).
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", item.get());
    if (::chmod(self, wanted) != 0)
        return errorAt(errno, path);
    return {};
}

Result<void> setTimes(const QString &path, const ItemTimes &times)
{
    // Whole seconds only. A time that is not given stays as it is through UTIME_OMIT, and a link
    // gets the times itself instead of its target.
    struct timespec values[2];
    values[0] = times.accessed ? timespec{time_t(*times.accessed), 0} : timespec{0, UTIME_OMIT};
    values[1] = times.written ? timespec{time_t(*times.written), 0} : timespec{0, UTIME_OMIT};
    if (::utimensat(AT_FDCWD, encodeFileName(path).constData(), values, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, path);
    return {};
}

Result<QString> readLink(const QString &path)
{
    const QByteArray encoded = encodeFileName(path);
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(encoded.constData(), buffer.data(), buffer.size());
        if (n < 0)
            return errorAt(errno, path);
        // readlink cuts a long target without saying so, so a full buffer may hold only part of
        // it. A target of 300 bytes fills the first 256, then fits into 1024 on the second round.
        if (size_t(n) < buffer.size())
            return decodeFileName(buffer.data(), qsizetype(n));
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace vexo::platform::detail
