#pragma once

#include "platform/FileSystem.h"

namespace vexo::platform {
class PosixFileSystem;
}

namespace vexo::platform::detail {

// The copy and move calls of PosixFileSystem. A regular file is written
// into an unnamed file of the target's folder (O_TMPFILE, else a hidden
// temporary name) and gets its name only when data, owner, mode and times
// are complete: linked in when the target is new, renamed over an existing
// target, so that a crash, a failure or a cancel never leaves a partial
// target or touches the old one. The data moves in blocks through the
// file system's own hooks (PosixFileSystem::transferData) so that tests can
// make a disk fill up or fail part-way. Any thread; no state between calls.
class CopyEngine {
public:
    explicit CopyEngine(PosixFileSystem &fileSystem) : m_fileSystem(fileSystem) {}

    Result<void> copyItem(const QString &source, const QString &target, const CopyOptions &options,
                          CopyObserver *observer);
    Result<void> moveItem(const QString &source, const QString &target, const CopyOptions &options,
                          CopyObserver *observer);

    static Result<void> copyAttributes(const QString &source, const QString &target);
    static Result<bool> isWithinFolder(const QString &path, const QString &folder);

    // The largest block one transfer asks for: large enough that the
    // system calls cost nothing, small enough that a cancel is seen within
    // a fraction of a second on a slow disk.
    static constexpr std::size_t kBlockBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kBufferBytes = 1024 * 1024;

private:
    PosixFileSystem &m_fileSystem;
};

} // namespace vexo::platform::detail
