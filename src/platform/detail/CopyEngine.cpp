#include "platform/detail/CopyEngine.h"

#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vexo::platform::detail {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now and says whether the close itself failed (NFS reports
    // write errors there).
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool sameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Error errnoError(int code, const QByteArray &path)
{
    return Error::fromErrno(code, decodeFileName(path));
}

// A name in folder that nothing has, for an item that is not complete yet.
// Hidden, and short enough for any folder whatever the target's name.
QByteArray temporaryName(const QByteArray &folder)
{
    static std::atomic<unsigned> s_counter{0};
    char name[64];
    std::snprintf(name, sizeof name, "/.vexo-copy-%d-%x-%x", int(::getpid()), s_counter.fetch_add(1),
                  unsigned(std::rand()));
    return (folder == "/" ? QByteArray() : folder) + name;
}

// Makes an item under a fresh temporary name in folder (make returns 0 or
// -1 with errno set); target names the errors.
Result<QByteArray> makeTemporary(const QByteArray &folder, const QByteArray &target,
                                 const std::function<int(const QByteArray &name)> &make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(folder);
        if (make(name) == 0)
            return name;
        if (errno != EEXIST)
            return errnoError(errno, target);
    }
    return errnoError(EEXIST, target);
}

// Whether an unnamed file can be given a name later (the /proc link).
bool canLinkUnnamedFiles()
{
    static const bool s_possible = ::access("/proc/self/fd", X_OK) == 0;
    return s_possible;
}

// Renames from over to, or, without replace, only when to is free.
int renameInto(const QByteArray &from, const QByteArray &to, bool replace)
{
    if (replace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails when to is taken.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The file the copy writes: unnamed until commit() names it at the target,
// discarded when it goes without.
class PendingFile {
public:
    // mode: the permission bits to start with (the umask applies).
    int open(const QByteArray &folder, mode_t mode)
    {
        m_folder = folder;
        if (canLinkUnnamedFiles()) {
            m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0)
                return 0;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return errno;
        }
        Result<QByteArray> named = makeTemporary(folder, folder, [&](const QByteArray &name) {
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return m_fd >= 0 ? 0 : -1;
        });
        if (!named)
            return named.error().errorCode;
        m_named = *named;
        return 0;
    }
    ~PendingFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed && !m_named.isEmpty())
            ::unlink(m_named.constData());
    }
    int fd() const { return m_fd; }

    int commit(const QByteArray &target, bool replace)
    {
        if (m_named.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            if (!replace) {
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0)
                    return errno;
                m_committed = true;
                return closeFile();
            }
            // A link cannot replace: name it beside the target, then rename.
            Result<QByteArray> named = makeTemporary(m_folder, target, [&](const QByteArray &name) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
            });
            if (!named)
                return named.error().errorCode;
            m_named = *named;
        }
        if (const int error = closeFile())
            return error;
        if (const int error = renameInto(m_named, target, replace))
            return error;
        m_committed = true;
        return 0;
    }

private:
    int closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    QByteArray m_folder;
    QByteArray m_named; // "" while the file has no name
    int m_fd = -1;
    bool m_committed = false;
};

void syncFolder(const QByteArray &folder)
{
    Descriptor handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() >= 0)
        ::fsync(handle.get());
}

// Owner first: changing it clears setuid and setgid, which the mode then
// sets again, but only when the owner could be kept (a copy that belongs to
// the user must not carry someone else's setuid bit). written is the new
// file's status: what is already right costs no call (most copies of the
// user's own files).
int applyOwnerAndMode(int fd, const struct stat &source, const struct stat &written)
{
    bool ownerKept = written.st_uid == source.st_uid && written.st_gid == source.st_gid;
    if (!ownerKept) {
        ownerKept = ::fchown(fd, source.st_uid, source.st_gid) == 0;
        if (!ownerKept && errno != EPERM && errno != EINVAL)
            return errno;
    }
    const mode_t mode = source.st_mode & (ownerKept ? 07777 : 00777);
    if ((written.st_mode & 07777) == mode)
        return 0;
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

int applyTimes(int fd, const struct stat &source)
{
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return ::futimens(fd, times) == 0 ? 0 : errno;
}

// The ranges of a file that hold data, in order: one range unless the file
// has holes and the file system can tell where they are.
std::vector<std::pair<off_t, off_t>> dataRanges(int fd, const struct stat &st)
{
    const off_t size = st.st_size;
    std::vector<std::pair<off_t, off_t>> ranges;
    const bool mayHaveHoles = off_t(st.st_blocks) * 512 < size;
    if (!mayHaveHoles) {
        if (size > 0)
            ranges.emplace_back(0, size);
        return ranges;
    }
    off_t offset = 0;
    while (offset < size) {
        const off_t data = ::lseek(fd, offset, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // only a hole is left
            ranges.assign({{0, size}});
            return ranges;
        }
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (hole > data)
            ranges.emplace_back(data, hole);
        offset = hole;
    }
    return ranges;
}

Result<void> copySymlink(const QByteArray &source, const QByteArray &target, const struct stat &st, bool replace)
{
    std::vector<char> text(size_t(st.st_size > 0 ? st.st_size + 1 : PATH_MAX));
    ssize_t length = 0;
    for (;;) {
        length = ::readlink(source.constData(), text.data(), text.size());
        if (length < 0)
            return errnoError(errno, source);
        if (size_t(length) < text.size())
            break;
        text.resize(text.size() * 2);
    }
    text[size_t(length)] = '\0';
    Result<QByteArray> made = makeTemporary(folderOf(target), target, [&](const QByteArray &name) {
        return ::symlink(text.data(), name.constData());
    });
    if (!made)
        return made.error();
    const QByteArray &temporary = *made;
    ::fchownat(AT_FDCWD, temporary.constData(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, temporary.constData(), times, AT_SYMLINK_NOFOLLOW);
    if (const int error = renameInto(temporary, target, replace)) {
        ::unlink(temporary.constData());
        return errnoError(error, target);
    }
    return {};
}

// A FIFO, socket or device: made anew, never opened (a FIFO would block,
// a device would be read without end).
Result<void> copyNode(const QByteArray &target, const struct stat &st, bool replace)
{
    Result<QByteArray> made = makeTemporary(folderOf(target), target, [&](const QByteArray &name) {
        return ::mknod(name.constData(), (st.st_mode & S_IFMT) | 0600, st.st_rdev);
    });
    if (!made)
        return made.error();
    const QByteArray &temporary = *made;
    auto discard = [&](int error) -> Result<void> {
        ::unlink(temporary.constData());
        return errnoError(error, target);
    };
    const bool ownerKept = ::chown(temporary.constData(), st.st_uid, st.st_gid) == 0;
    if (::chmod(temporary.constData(), st.st_mode & (ownerKept ? 07777 : 00777)) != 0)
        return discard(errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, temporary.constData(), times, 0) != 0)
        return discard(errno);
    if (const int error = renameInto(temporary, target, replace))
        return discard(error);
    return {};
}

} // namespace

Result<void> CopyEngine::copyItem(const QString &sourcePath, const QString &targetPath, const CopyOptions &options,
                                  CopyObserver *observer)
{
    const QByteArray source = encodeFileName(sourcePath);
    const QByteArray target = encodeFileName(targetPath);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return errnoError(errno, source);
    // Without replace the target's name is only ever taken by a link that
    // fails when it is there, so nothing needs looking at first.
    if (options.replace) {
        struct stat existing;
        if (::lstat(target.constData(), &existing) == 0) {
            if (sameItem(st, existing))
                return Error::fromErrno(0, targetPath, FileSystem::kSameFileMessage);
            if (S_ISDIR(existing.st_mode))
                return errnoError(EISDIR, target);
        } else if (errno != ENOENT) {
            return errnoError(errno, target);
        }
    }
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        break;
    case S_IFLNK:
        return copySymlink(source, target, st, options.replace);
    case S_IFDIR:
        return errnoError(EISDIR, source);
    default:
        return copyNode(target, st, options.replace);
    }

    // O_NOFOLLOW and O_NONBLOCK: the item may have been swapped for a link or
    // a FIFO since it was looked at; then the open refuses or the type check
    // below does, and nothing blocks.
    Descriptor in(::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        return errnoError(errno, source);
    if (::fstat(in.get(), &st) != 0)
        return errnoError(errno, source);
    if (!S_ISREG(st.st_mode))
        return Error::fromErrno(0, sourcePath, FileSystem::kSourceChangedMessage);
    if (st.st_size >= off_t(kBlockBytes))
        ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    const QByteArray folder = folderOf(target);
    PendingFile out;
    // Read and write for the owner while the copy is written, whatever the
    // source's bits.
    if (const int error = out.open(folder, (st.st_mode & 0777) | S_IRUSR | S_IWUSR))
        return errnoError(error, target);
    const std::uint64_t size = std::uint64_t(st.st_size);
    const std::vector<std::pair<off_t, off_t>> ranges = dataRanges(in.get(), st);
    if (options.reserveSpace && size > 0 && ranges.size() == 1 && ranges.front().first == 0) {
        if (::fallocate(out.fd(), 0, 0, off_t(size)) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            return errnoError(errno, target);
    }
    if (observer && !observer->onProgress(size, 0))
        return Error::cancelled();

    PosixFileSystem::TransferState state;
    off_t dataEnd = 0;
    for (const auto &[begin, end] : ranges) {
        off_t offset = begin;
        while (offset < end) {
            const std::size_t block = std::size_t(std::min<off_t>(end - offset, off_t(kBlockBytes)));
            const long moved = m_fileSystem.transferData(in.get(), out.fd(), offset, block, state);
            if (moved < 0)
                return errnoError(int(-moved), moved == -ENOSPC || moved == -EDQUOT ? target : source);
            if (moved == 0) // the source shrank meanwhile
                return Error::fromErrno(0, sourcePath, FileSystem::kSourceChangedMessage);
            offset += moved;
            if (observer && !observer->onProgress(size, std::uint64_t(offset)))
                return Error::cancelled();
        }
        dataEnd = end;
    }
    if (dataEnd < off_t(size) && ::ftruncate(out.fd(), off_t(size)) != 0) // a hole at the end
        return errnoError(errno, target);
    struct stat written;
    if (::fstat(out.fd(), &written) != 0)
        return errnoError(errno, target);
    struct stat after;
    if (::fstat(in.get(), &after) != 0 || after.st_size != st.st_size || written.st_size != st.st_size)
        return Error::fromErrno(0, sourcePath, FileSystem::kSourceChangedMessage);
    if (const int error = applyOwnerAndMode(out.fd(), st, written))
        return errnoError(error, target);
    if (const int error = applyTimes(out.fd(), st))
        return errnoError(error, target);
    if (options.durable && ::fsync(out.fd()) != 0)
        return errnoError(errno, target);
    if (const int error = m_fileSystem.beforeCommit(targetPath))
        return errnoError(error, target);
    if (const int error = out.commit(target, options.replace))
        return errnoError(error, target);
    if (options.durable)
        syncFolder(folder);
    return {};
}

Result<void> CopyEngine::moveItem(const QString &sourcePath, const QString &targetPath, const CopyOptions &options,
                                  CopyObserver *observer)
{
    const QByteArray source = encodeFileName(sourcePath);
    const QByteArray target = encodeFileName(targetPath);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return errnoError(errno, source);
    struct stat existing;
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists) {
        // rename() onto a hard link of itself succeeds and does nothing:
        // both names would stay while the move says it is done.
        if (sameItem(st, existing))
            return Error::fromErrno(0, targetPath, FileSystem::kSameFileMessage);
        if (!options.replace)
            return errnoError(EEXIST, target);
    }
    const int renamed = renameInto(source, target, options.replace);
    if (renamed == 0)
        return {};
    if (renamed != EXDEV || S_ISDIR(st.st_mode))
        return errnoError(renamed, renamed == EEXIST ? target : source);

    // Another file system: the target is complete and on the disk before
    // the source goes.
    CopyOptions durable = options;
    durable.durable = true;
    if (Result<void> copied = copyItem(sourcePath, targetPath, durable, observer); !copied)
        return copied;
    if (::unlink(source.constData()) != 0 && errno != ENOENT)
        return errnoError(errno, source);
    return {};
}

Result<void> CopyEngine::copyAttributes(const QString &sourcePath, const QString &targetPath)
{
    const QByteArray source = encodeFileName(sourcePath);
    const QByteArray target = encodeFileName(targetPath);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return errnoError(errno, source);
    const bool ownerKept = ::fchownat(AT_FDCWD, target.constData(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW) == 0;
    if (!ownerKept && errno != EPERM && errno != EINVAL)
        return errnoError(errno, target);
    if (!S_ISLNK(st.st_mode) && ::chmod(target.constData(), st.st_mode & (ownerKept ? 07777 : 00777)) != 0)
        return errnoError(errno, target);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, target.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return errnoError(errno, target);
    return {};
}

namespace {

// The canonical path of an existing folder, without a trailing '/' ("" for
// the root).
Result<QByteArray> canonicalFolder(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.isEmpty() ? "/" : path.constData(), resolved))
        return errnoError(errno, path);
    QByteArray result(resolved);
    if (result == "/")
        result.clear();
    return result;
}

} // namespace

Result<bool> CopyEngine::isWithinFolder(const QString &pathText, const QString &folderText)
{
    Result<QByteArray> folder = canonicalFolder(encodeFileName(folderText));
    if (!folder)
        return folder.error();
    // The deepest part of path that exists is resolved; what follows is
    // joined to it as written, ".." taken lexically.
    QByteArray path = encodeFileName(pathText);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    QList<QByteArray> rest;
    QByteArray existing = path;
    Result<QByteArray> resolved = canonicalFolder(existing);
    while (!resolved) {
        const qsizetype slash = existing.lastIndexOf('/');
        if (slash <= 0) {
            resolved = QByteArray();
            if (slash == 0)
                rest.prepend(existing.mid(1));
            break;
        }
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
        resolved = canonicalFolder(existing);
    }
    QByteArray full = *resolved;
    for (const QByteArray &part : rest) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            full.truncate(std::max<qsizetype>(0, full.lastIndexOf('/')));
            continue;
        }
        full += '/' + part;
    }
    return full == *folder || full.startsWith(*folder + '/');
}

} // namespace vexo::platform::detail
