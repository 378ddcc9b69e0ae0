#pragma once

#include "platform/FileSystem.h"
#include "platform/ReadableFile.h"

#include <QString>

#include <memory>

namespace vexo::platform {

// ReadableFile on a POSIX descriptor, read with pread: no mapping, so a file
// that another program truncates while it is shown can only make a read
// come back short, never fault the process.
class PosixReadableFile : public ReadableFile {
public:
    // Opens a regular file for reading: a FIFO, a socket, a device or a
    // folder is refused (EINVAL, EISDIR) before it is opened, so nothing
    // blocks or reacts to the open. A symbolic link is followed to its
    // target, which must be a regular file.
    static Result<std::unique_ptr<ReadableFile>> open(const QString &path);

    // The descriptor under open, for the readers of whole files: looks at
    // the item first, opens it only when it is a regular file (with
    // Links::NoFollow a link is refused, EINVAL), and checks that what was
    // opened is what was looked at. The caller closes the descriptor.
    static Result<int> openDescriptor(const QString &path, FileSystem::Links links);

    ~PosixReadableFile() override;
    PosixReadableFile(const PosixReadableFile &) = delete;
    PosixReadableFile &operator=(const PosixReadableFile &) = delete;

    Result<std::uint64_t> size() override;
    Result<std::size_t> readAt(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) override;

private:
    PosixReadableFile(int handle, QString path);

    int m_handle;
    QString m_path; // for the errors it reports
};

} // namespace vexo::platform
