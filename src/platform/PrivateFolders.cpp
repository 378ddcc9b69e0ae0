/*
 * Makes, locks, deletes and renames folders through POSIX calls on encoded paths, and turns a
 * failing errno into an Error that names a path. The lock is an flock that lives as long as the
 * descriptor in the returned object. Deletion goes depth first through open directory descriptors,
 * so names below the top are looked up inside a folder already held, and one failed item does not
 * stop the rest.
 */
#include "platform/PrivateFolders.h"

#include "platform/FileName.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform::PrivateFolders {

namespace {

class FileLock : public FolderLock {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { ::close(m_fd); }

private:
    int m_fd;
};

// Bounds the recursion, since each level below keeps a directory stream open and uses stack; the
// top folder's own content is depth 0.
constexpr int kDeepestTree = 256;

// Removes the content of the open folder fd (on device), then nothing else.
int removeContent(int fd, dev_t device, int depth)
{
    if (depth > kDeepestTree)
        return ELOOP;
    // On success the stream owns fd and closedir() closes it; on failure fd is still ours, and
    // errno is saved before close() can change it.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int result = 0;
    while (struct dirent *item = ::readdir(dir)) {
        const char *name = item->d_name;
        if ((name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0))
            continue;
        struct stat st;
        // Without following links, a link to a folder is not S_ISDIR here and is unlinked like a
        // file.
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {
                result = EXDEV;
                continue;
            }
            // O_NOFOLLOW makes this fail if the folder was swapped for a link after fstatat.
            const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                result = errno;
                continue;
            }
            if (const int inner = removeContent(child, device, depth + 1); inner != 0)
                result = inner;
            // Fails with ENOTEMPTY when something inside was kept; the earlier error is the real
            // cause, so it is not overwritten.
            if (::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0 && result == 0)
                result = errno;
        } else if (::unlinkat(::dirfd(dir), name, 0) != 0 && result == 0) {
            result = errno;
        }
    }
    ::closedir(dir);
    return result;
}

} // namespace

Result<bool> create(const QString &folder)
{
    const QByteArray path = encodeFileName(folder);
    if (::mkdir(path.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return Error::fromErrno(errno, folder);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return Error::fromErrno(errno, folder);
    // lstat describes a link itself, so even a link to a good folder ends here.
    if (!S_ISDIR(st.st_mode))
        return Error::fromErrno(EEXIST, folder);
    // Any bit for group or others is refused: 0750 & 077 leaves 050, while 0700 leaves 0.
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return Error::fromErrno(EPERM, folder);
    return false;
}

Result<std::unique_ptr<FolderLock>> tryLock(const QString &lockFile)
{
    // O_CLOEXEC matters for the lock too: a started program that inherited the descriptor would
    // keep it held after FileLock closes its own.
    const int fd = ::open(encodeFileName(lockFile).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error::fromErrno(errno, lockFile);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return Error::fromErrno(error, lockFile);
    }
    return std::unique_ptr<FolderLock>(std::make_unique<FileLock>(fd));
}

Result<void> removeTree(const QString &folder)
{
    QByteArray path = encodeFileName(folder);
    // With a trailing '/' the system would follow a link despite O_NOFOLLOW. A lone "/" is left as
    // it is.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return Error::fromErrno(errno, folder);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Error::fromErrno(error, folder);
    }
    // removeContent takes over fd, so it is not closed here; the emptied folder itself is then
    // removed by path.
    const int result = removeContent(fd, st.st_dev, 0);
    if (::rmdir(path.constData()) != 0 && result == 0)
        return Error::fromErrno(errno, folder);
    if (result != 0)
        return Error::fromErrno(result, folder);
    return {};
}

Result<void> rename(const QString &from, const QString &to)
{
    if (::rename(encodeFileName(from).constData(), encodeFileName(to).constData()) != 0)
        return Error::fromErrno(errno, from);
    return {};
}

} // namespace vexo::platform::PrivateFolders
