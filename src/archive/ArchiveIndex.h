#pragma once

#include "archive/ArchiveRequests.h"
#include "platform/ArchiveTypes.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vexo {

class MemberNameDecoder;
namespace platform {
class ArchiveReader;
}

// One member of the index, or a folder that only the paths of other
// members name.
struct IndexedMember {
    QString path; // normalised (MemberPath)
    platform::ArchiveMemberType type = platform::ArchiveMemberType::Regular;
    std::optional<std::uint64_t> size;
    std::int64_t written = 0;
    std::optional<std::int64_t> created;
    std::uint32_t mode = 0;
    QString linkTarget; // a hard link's member path, a symbolic link's text
    bool encrypted = false;
    bool absolute = false;    // stored with a leading '/': listed, never extracted
    bool synthesized = false; // a folder no member of its own stands for

    bool isFolder() const { return type == platform::ArchiveMemberType::Directory; }
};

// The members of an archive, read once from its headers (no data is
// extracted) and arranged by folder, so that any folder level lists at
// once. Members whose names hold ".." are not in it (counted as unsafe).
// A later member of the same path replaces the earlier one, as extraction
// would. Immutable once built; shared between threads.
class ArchiveIndex {
public:
    // Reads every header of reader. Fails when the archive is damaged, has
    // more members than limits allow (message 61604), or is cancelled.
    static Result<std::shared_ptr<const ArchiveIndex>> build(platform::ArchiveReader &reader,
                                                             MemberNameDecoder &decoder, const ArchiveLimits &limits,
                                                             platform::ListingControl *control);

    int size() const { return int(m_members.size()); }
    const IndexedMember &at(int index) const { return m_members[size_t(index)]; }
    // The member at path, or -1.
    int find(const QString &path) const { return m_byPath.value(path, -1); }
    // The members directly inside folder ("" = the root), in archive order,
    // synthesised folders included.
    QList<int> childrenOf(const QString &folder) const { return m_children.value(folder); }
    int unsafeCount() const { return m_unsafe; }

private:
    int addFolderChain(const QString &folder);

    std::vector<IndexedMember> m_members;
    QHash<QString, int> m_byPath;
    QHash<QString, QList<int>> m_children;
    int m_unsafe = 0;
};

} // namespace vexo
