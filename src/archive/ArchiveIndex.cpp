/*
 * Reads an archive's headers in one pass into a flat member list, with one hash from path to
 * position and another from folder to the positions of its children. build() normalises each name,
 * makes sure its parent folders exist, then adds the member or merges it with one of the same
 * path. Positions never change once given out, which keeps both hashes valid. Sizes of hard links
 * are filled in last, when all targets are known.
 */
#include "archive/ArchiveIndex.h"

#include "archive/MemberNameDecoder.h"
#include "archive/MemberPath.h"
#include "platform/ArchiveReader.h"

#include <cerrno>

namespace vexo {

namespace {
constexpr int kTextLimitPassed = 61604;
}

int ArchiveIndex::addFolderChain(const QString &folder)
{
    if (folder.isEmpty())
        return -1;
    if (const int found = m_byPath.value(folder, -1); found >= 0)
        return found;
    // Parents are added before the folder itself: for "a/b/c" in an empty index the order is "a",
    // "a/b", "a/b/c". The recursion ends at the empty root path or at the first folder already
    // known.
    addFolderChain(MemberPath::folderOf(folder));
    IndexedMember synthesized;
    synthesized.path = folder;
    synthesized.type = platform::ArchiveMemberType::Directory;
    synthesized.size = 0;
    synthesized.synthesized = true;
    const int index = int(m_members.size());
    m_members.push_back(std::move(synthesized));
    m_byPath.insert(folder, index);
    m_children[MemberPath::folderOf(folder)].append(index);
    return index;
}

Result<std::shared_ptr<const ArchiveIndex>> ArchiveIndex::build(platform::ArchiveReader &reader,
                                                                MemberNameDecoder &decoder,
                                                                const ArchiveLimits &limits,
                                                                platform::ListingControl *control)
{
    auto index = std::make_shared<ArchiveIndex>();
    platform::ArchiveMember member;
    QString lastFolder; // members come grouped by folder: skip the chain check
    bool lastFolderKnown = false;
    std::uint64_t count = 0;
    for (;;) {
        Result<bool> more = reader.next(member);
        if (!more)
            return more.error();
        if (!*more)
            break;
        // Counted before any name is skipped, so unsafe and empty names use up the limit too. With
        // a limit of 1000, the 1001st header fails.
        if (++count > limits.maxMembers)
            return Error::fromErrno(EFBIG, QString::number(limits.maxMembers), kTextLimitPassed);
        if (control) {
            if (control->cancelled.load())
                return Error::cancelled();
            control->itemsRead.store(std::int64_t(count));
        }
        const MemberPath name = MemberPath::normalize(decoder.decode(member.rawName));
        if (name.problem == MemberPath::Problem::DotDot) {
            ++index->m_unsafe;
            continue;
        }
        if (name.problem == MemberPath::Problem::Empty)
            continue; // "./": the root itself
        IndexedMember entry;
        entry.path = name.path;
        // A name that denotes a folder overrides the type in the header, and a folder's size is
        // set to 0 whatever the header says.
        entry.type = name.namesFolder ? platform::ArchiveMemberType::Directory : member.type;
        entry.size = entry.isFolder() ? std::optional<std::uint64_t>(0) : member.size;
        entry.written = member.written;
        entry.created = member.created;
        entry.mode = member.mode;
        entry.encrypted = member.encrypted;
        entry.absolute = name.problem == MemberPath::Problem::Absolute;
        // A hard link names another member, so its target is normalised to match the keys of
        // m_byPath. A symbolic link's text is kept as stored.
        if (member.type == platform::ArchiveMemberType::HardLink)
            entry.linkTarget = MemberPath::normalize(decoder.decode(member.linkTarget)).path;
        else if (member.type == platform::ArchiveMemberType::Symlink)
            entry.linkTarget = decoder.decode(member.linkTarget);

        const QString folder = MemberPath::folderOf(entry.path);
        // The flag is needed because an empty lastFolder is also the valid name of the root.
        if (!lastFolderKnown || folder != lastFolder) {
            index->addFolderChain(folder);
            lastFolder = folder;
            lastFolderKnown = true;
        }
        // Replacing in place keeps the position, and the path is the same, so neither hash needs a
        // change. A folder listed twice keeps its first record.
        if (const int existing = index->m_byPath.value(entry.path, -1); existing >= 0) {
            IndexedMember &old = index->m_members[size_t(existing)];
            // A folder's own record only fills in a synthesised one; a later
            // file replaces an earlier one.
            if (!(old.isFolder() && entry.isFolder() && !old.synthesized))
                old = std::move(entry);
            continue;
        }
        const int position = int(index->m_members.size());
        index->m_members.push_back(std::move(entry));
        // entry has been moved from, so the path is read back from the stored member.
        index->m_byPath.insert(index->m_members.back().path, position);
        index->m_children[folder].append(position);
    }
    // A hard link shows the size of the member it shares data with.
    for (IndexedMember &entry : index->m_members) {
        // A link with a size of its own above 0 keeps it; one whose target is not in the index
        // also stays as it is.
        if (entry.type != platform::ArchiveMemberType::HardLink || (entry.size && *entry.size > 0))
            continue;
        if (const int target = index->find(entry.linkTarget); target >= 0)
            entry.size = index->at(target).size;
    }
    return std::shared_ptr<const ArchiveIndex>(std::move(index));
}

} // namespace vexo
