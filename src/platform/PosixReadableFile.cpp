#include "platform/PosixReadableFile.h"

#include "platform/FileName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

// A link is opened through its target's resolved path, O_NOFOLLOW both
// times: the file opened is one that was looked at, never what a link
// swapped in afterwards points to.
int openNoFollow(const QByteArray &encoded)
{
    int fd = ::open(encoded.constData(), kOpenFlags);
    if (fd >= 0 || errno != ELOOP)
        return fd;
    char *resolved = ::realpath(encoded.constData(), nullptr);
    if (!resolved)
        return -1; // errno from realpath: a dangling link says ENOENT
    fd = ::open(resolved, kOpenFlags);
    const int error = errno;
    std::free(resolved);
    errno = error;
    return fd;
}

} // namespace

Result<int> PosixReadableFile::openDescriptor(const QString &path, FileSystem::Links links)
{
    const QByteArray encoded = encodeFileName(path);
    // Looked at before it is opened: opening a FIFO would wait for a writer,
    // opening a device can have effects of its own (a tape rewinds).
    struct stat before;
    const int looked = links == FileSystem::Links::Follow ? ::stat(encoded.constData(), &before)
                                                          : ::lstat(encoded.constData(), &before);
    if (looked != 0)
        return Error::fromErrno(errno, path);
    if (S_ISLNK(before.st_mode))
        return Error::fromErrno(ELOOP, path);
    if (!S_ISREG(before.st_mode))
        return Error::fromErrno(S_ISDIR(before.st_mode) ? EISDIR : EINVAL, path);
    const int fd = links == FileSystem::Links::Follow ? openNoFollow(encoded) : ::open(encoded.constData(), kOpenFlags);
    if (fd < 0)
        return Error::fromErrno(errno, path);
    // The name may have been replaced between the look and the open.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Error::fromErrno(error, path);
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != before.st_dev || st.st_ino != before.st_ino) {
        ::close(fd);
        return Error::fromErrno(EINVAL, path);
    }
    return fd;
}

Result<std::unique_ptr<ReadableFile>> PosixReadableFile::open(const QString &path)
{
    Result<int> fd = openDescriptor(path, FileSystem::Links::Follow);
    if (!fd)
        return fd.error();
    return std::unique_ptr<ReadableFile>(new PosixReadableFile(*fd, path));
}

PosixReadableFile::PosixReadableFile(int handle, QString path) : m_handle(handle), m_path(std::move(path)) {}

PosixReadableFile::~PosixReadableFile()
{
    ::close(m_handle);
}

Result<std::uint64_t> PosixReadableFile::size()
{
    struct stat st;
    if (::fstat(m_handle, &st) != 0)
        return Error::fromErrno(errno, m_path);
    return std::uint64_t(st.st_size);
}

Result<std::size_t> PosixReadableFile::readAt(std::uint64_t offset, std::uint8_t *buffer, std::size_t length)
{
    if (offset > std::uint64_t(LLONG_MAX))
        return std::size_t(0);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_handle, buffer + done, length - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno, m_path);
        }
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

} // namespace vexo::platform
