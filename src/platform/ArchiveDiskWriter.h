#pragma once

#include "platform/ArchiveTypes.h"
#include "platform/Result.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexo::platform {

// Writes archive members as files below one destination folder, through
// the archive library's disk writer with its guards against links and
// "..", and a check of our own before every member: no folder on the way
// from the destination to the member may be a symbolic link, so nothing is
// ever written outside the destination, whatever links earlier members
// made. Modes keep the umask; owners are never set. One thread at a time.
class ArchiveDiskWriter {
public:
    ~ArchiveDiskWriter();
    ArchiveDiskWriter(const ArchiveDiskWriter &) = delete;
    ArchiveDiskWriter &operator=(const ArchiveDiskWriter &) = delete;

    // destination: an existing folder, ending in '/'. With overwrite an
    // existing file (or link) at a member's place is replaced (unlinked
    // first, never written through); without it the member is skipped.
    static Result<std::unique_ptr<ArchiveDiskWriter>> open(const QString &destination, bool overwrite);

    // Starts the member at relativePath ('/' separated, no "." or ".."
    // components, not absolute: the caller checked it). For a hard link,
    // hardLinkTarget is the relative path of a member written before.
    // Returns false when the place is taken and not overwritten. Fails with
    // ELOOP when a folder on the way is a symbolic link, ENAMETOOLONG when
    // the full path is longer than the system takes.
    Result<bool> begin(const QString &relativePath, const ArchiveMember &member, const QString &hardLinkTarget = {});
    Result<void> writeBlock(const char *data, std::size_t size, std::int64_t offset);
    // Ends the member (its time and mode are set).
    Result<void> finish();
    // Sets the folders' times, which must wait until their content is in.
    Result<void> close();

private:
    struct State;
    explicit ArchiveDiskWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

} // namespace vexo::platform
