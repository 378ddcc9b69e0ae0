#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vexo {

// One thing to extract, delete or look at: an exact member path ('/'
// separated, no leading or trailing '/') and whether the folder of that
// path goes with everything below it. Names are never patterns: "a*.txt"
// and "[1].txt" name only themselves. The whole archive is {"", true}.
struct MemberSelection {
    QString path;
    bool wholeFolder = false;

    static MemberSelection wholeArchive() { return {QString(), true}; }
};

// What stops extraction before the disk (or memory) fills up with an
// archive bomb. Read from the settings by ArchiveSettings.
struct ArchiveLimits {
    std::uint64_t maxExpandedBytes = 50ULL << 30;
    std::uint64_t maxMembers = 1000000;
    // The largest member read into memory for a viewer.
    std::uint64_t maxMemoryBytes = 1ULL << 31;
};

// Called by long archive work on its own thread, between blocks.
class ArchiveProgress {
public:
    virtual ~ArchiveProgress() = default;
    // True once the user asked to stop.
    virtual bool isCancelled() { return false; }
    virtual void onMember(const QString &) {}
    virtual void onBytes(std::uint64_t /*total so far*/) {}
};

struct ExtractOptions {
    // Replace files that are there (they are unlinked first, never written
    // through); else such members are skipped.
    bool overwrite = false;
    // Keep the members' folders below the destination; else every file
    // lands in the destination itself and folders are not made.
    bool withPaths = true;
    // The inner folder the kept paths are relative to ("docs" extracts
    // "docs/a/b.txt" as "a/b.txt"); "" for the archive's root.
    QString relativeTo;
    ArchiveProgress *progress = nullptr;
};

// A member that was not written because of its name.
struct RefusedMember {
    QString name;
    int errorCode = 0; // EINVAL: absolute or "..", ELOOP: through a link
};

// The end of an extraction. Cancelled and failed are never success; a
// failure keeps what was written before it.
struct ExtractOutcome {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Done;
    Error error;          // when failed
    int filesWritten = 0;
    int skippedExisting = 0;
    std::uint64_t bytesWritten = 0;
    QList<RefusedMember> refused;

    bool ok() const { return status == Status::Done; }
    static ExtractOutcome failure(Error error)
    {
        ExtractOutcome outcome;
        outcome.status = Status::Failed;
        outcome.error = std::move(error);
        return outcome;
    }
};

struct PackOptions {
    // Replace members of the same name; else they stay and the new file is
    // not added. Members not named are always kept.
    bool overwrite = false;
    // Keep the folders below the base folder in member names; else files
    // are stored by their name alone.
    bool withDirectories = true;
    ArchiveProgress *progress = nullptr;
};

} // namespace vexo
