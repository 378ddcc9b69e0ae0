#pragma once

#include "platform/ArchiveTypes.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

namespace vexo::platform {

// Writes a new archive through the archive library. Everything goes to a
// temporary file beside the target; commit() flushes it to the disk and
// renames it over the target, so the target is the old archive or the
// whole new one, never a part. Destroying an uncommitted writer removes the
// temporary. One thread at a time.
class ArchiveWriter {
public:
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    // Fails when the folder of path cannot take a new file, or when the
    // options name a combination the library cannot write (EINVAL).
    static Result<std::unique_ptr<ArchiveWriter>> create(const QString &path, const ArchiveWriteOptions &options);

    // Starts a member named nameUtf8 ('/' separated; a directory's name
    // without a trailing '/'). A regular member needs its size; a hard link
    // names an earlier member in linkTarget, a symbolic link its text.
    Result<void> begin(const QByteArray &nameUtf8, const ArchiveMember &member);
    Result<void> write(const char *data, std::size_t size);
    // Adds a local item as the member nameUtf8: a folder as a folder
    // member, a symbolic link as a link (never followed), a regular file
    // with its content, times and mode. Anything else fails with EINVAL; a
    // file that changes length while it is read fails with EIO.
    Result<void> addLocalItem(const QString &localPath, const QByteArray &nameUtf8);

    // Finishes the archive and replaces the target with it. The target's
    // permission bits are kept; a new target gets 0666 less the umask.
    Result<void> commit();

private:
    struct State;
    explicit ArchiveWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

} // namespace vexo::platform
