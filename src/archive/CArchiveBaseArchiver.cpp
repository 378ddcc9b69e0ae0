/*
 * Reads, lists, extracts and rewrites one archive file at m_archivePath. Open only checks and
 * stores the path; after that each task opens its own reader, because a reader runs forward
 * through the archive once. Listing and lookup go through index(), which keeps the parsed headers
 * in the object and in a cache shared by the process, while extraction reads the archive directly.
 * Packing and deleting both end in rewrite(), which copies the members that stay into a new
 * archive, appends the local items, commits and drops the old index. Stored names are decoded and
 * normalized before they are compared.
 */
#include "archive/CArchiveBaseArchiver.h"

#include "archive/ArchiveIndex.h"
#include "archive/MemberNameDecoder.h"
#include "archive/MemberPath.h"
#include "platform/ArchiveDiskWriter.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "pane/PlacePath.h"
#include "platform/FileName.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstring>

namespace vexo {

namespace {

constexpr int kTextNoPacking = 136;
constexpr int kTextNoSubfolderPacking = 135;
constexpr int kTextNoDeleting = 138;
constexpr int kTextUnknownOption = 61600;
constexpr int kTextDamaged = 61602;
constexpr int kTextWrongPassphrase = 61603;
constexpr int kTextLimitPassed = 61604;
constexpr int kTextTooLarge = 61605;
constexpr int kTextSizeMismatch = 61606;
constexpr int kTextNoSuchMember = 61607;
constexpr int kTextEncryptedRewrite = 61608;
constexpr int kTextUnsafeMember = 61610;
constexpr int kTextLinkedMember = 61613;

// Levels below the packed top folder, which is level 0. A folder at level 257 ends the walk with
// ELOOP.
constexpr int kDeepestWalk = 256;

// Selections as sets: an exact name, or a folder with everything below it.
class SelectionMatcher {
public:
    // Paths are normalized as member names are, so both sides compare as plain strings. A
    // whole-folder selection also goes into m_exact, so that the folder's own entry matches and
    // not just what lies below it.
    explicit SelectionMatcher(const QList<MemberSelection> &selections)
    {
        for (const MemberSelection &selection : selections) {
            const QString path = MemberPath::normalize(selection.path).path;
            // A whole-folder selection of the root has an empty path. It needs its own flag,
            // because the walk over parents in matches() never arrives at an empty path.
            if (selection.wholeFolder && path.isEmpty())
                m_everything = true;
            else if (selection.wholeFolder)
                m_folders.insert(path);
            m_exact.insert(path);
        }
    }

    bool everything() const { return m_everything; }

    // Looks for the path itself, then for each parent folder among the selected ones. The cost
    // depends on the depth of the path and not on the number of selections.
    bool matches(const QString &path) const
    {
        if (m_everything || m_exact.contains(path))
            return true;
        if (m_folders.isEmpty())
            return false;
        // For "a/b/c.txt" this tries "a/b", then "a". Stopping at slash > 0 matters: searching on
        // from slash - 1 == -1 would start again at the end of the string and might not finish.
        for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0; slash = path.lastIndexOf(u'/', slash - 1)) {
            if (m_folders.contains(path.left(slash)))
                return true;
        }
        return false;
    }

private:
    bool m_everything = false;
    QSet<QString> m_exact;
    QSet<QString> m_folders;
};

// Archives read lately, while their file is unchanged: browsing the folders
// of one archive reads its headers once.
struct CachedIndex {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t written = 0;
    std::uint32_t writtenNanoseconds = 0;
    // The same file read as another family, or with another name code, can give other members or
    // names, so both belong to the key.
    int family = 0;
    int nameCode = 0;
    // Not compared by sameFile: a key used for a search leaves it empty.
    std::shared_ptr<const ArchiveIndex> index;

    bool sameFile(const CachedIndex &other) const
    {
        return path == other.path && device == other.device && inode == other.inode && size == other.size
            && written == other.written && writtenNanoseconds == other.writtenNanoseconds
            && family == other.family && nameCode == other.nameCode;
    }
};

// Shared by all archive objects of the process, hence the mutex. The indexes are const and held by
// shared_ptr, so an object may go on using one after the cache has dropped it.
class IndexCache {
public:
    static IndexCache &instance()
    {
        static IndexCache cache;
        return cache;
    }

    std::shared_ptr<const ArchiveIndex> find(const CachedIndex &key)
    {
        QMutexLocker lock(&m_mutex);
        // A hit does not move the entry forward, so entries leave in the order they were stored,
        // not by last use.
        for (const CachedIndex &entry : m_entries) {
            if (entry.sameFile(key))
                return entry.index;
        }
        return {};
    }

    void store(CachedIndex entry)
    {
        QMutexLocker lock(&m_mutex);
        // One path keeps one entry. This clears out the index of an earlier state of the file, and
        // also one made with another family or name code.
        m_entries.removeIf([&](const CachedIndex &old) { return old.path == entry.path; });
        m_entries.prepend(std::move(entry));
        while (m_entries.size() > kEntries)
            m_entries.removeLast();
    }

private:
    static constexpr int kEntries = 4;
    QMutex m_mutex;
    QList<CachedIndex> m_entries;
};

// Describes the file's present state, links followed. Without a status there is no key, and
// index() then works without the cache.
std::optional<CachedIndex> cacheKeyFor(const QString &path, platform::ArchiveFamily family, NameCode code)
{
    Result<platform::FileStatus> status = platform::fileSystem().status(path, platform::FileSystem::Links::Follow);
    if (!status)
        return std::nullopt;
    CachedIndex key;
    key.path = path;
    key.device = status->device;
    key.inode = status->inode;
    key.size = status->size;
    key.written = status->written;
    key.writtenNanoseconds = status->writtenNanoseconds;
    key.family = int(family);
    key.nameCode = int(code);
    return key;
}

// The library's failure while reading data, as one of ours.
Error readFailure(const Error &error, bool encrypted)
{
    Error mapped = error;
    // A message that is already set stays. Otherwise failing data of an encrypted member is put
    // down to the passphrase, and other failures to damage.
    if (mapped.messageId == 0)
        mapped.messageId = encrypted ? kTextWrongPassphrase : kTextDamaged;
    return mapped;
}

ExtractOutcome failed(Error error)
{
    return ExtractOutcome::failure(std::move(error));
}

} // namespace

CArchiveBaseArchiver::CArchiveBaseArchiver(const ArchiveContext &context, platform::ArchiveFamily family,
                                           bool dosSeparators, QList<PackFormat> formats)
    : CArchiveBase(std::move(formats)), m_context(context), m_family(family), m_dosSeparators(dosSeparators)
{
}

CArchiveBaseArchiver::~CArchiveBaseArchiver() = default;

// Looks at the file's status only; whether the content is an archive shows when IsArchive() or
// index() opens it. The path is stored after the checks, so a refused Open leaves the former path
// and listing in place.
Result<void> CArchiveBaseArchiver::Open(const QString &outerPath)
{
    Result<platform::FileStatus> status =
        platform::fileSystem().status(outerPath, platform::FileSystem::Links::Follow);
    // A file that is not there yet is the new archive of a pack.
    if (!status && status.error().errorCode != ENOENT)
        return status.error();
    if (status && status->type != platform::FileType::Regular)
        return Error::fromErrno(status->isDirectory() ? EISDIR : EINVAL, outerPath);
    m_archivePath = outerPath;
    CloseArchive();
    return {};
}

// Forgets the parsed headers and the listing together, since m_listing holds positions within
// m_index. No reader is kept between calls, so none has to be closed here, and the shared cache
// keeps its entry.
void CArchiveBaseArchiver::CloseArchive()
{
    m_index.reset();
    m_listing.clear();
    m_listingPosition = 0;
}

// Gives a new reader standing before the first member. Code that has to go back to an earlier
// member calls this again.
Result<std::unique_ptr<platform::ArchiveReader>> CArchiveBaseArchiver::openReader() const
{
    return platform::ArchiveReader::open(m_archivePath, m_family, m_context.passphrases);
}

std::unique_ptr<MemberNameDecoder> CArchiveBaseArchiver::newDecoder() const
{
    return std::make_unique<MemberNameDecoder>(m_context.nameCode, m_dosSeparators);
}

// True when a reader of this family can open the file. The empty path, as before the first
// successful Open, answers false without an attempt.
bool CArchiveBaseArchiver::IsArchive()
{
    return !m_archivePath.isEmpty() && openReader().ok();
}

// Tries the object's own index, then the shared cache, and parses the headers last. An index held
// in m_index is used without another look at the file, so whatever changes the archive through
// this object must call CloseArchive() afterwards.
Result<std::shared_ptr<const ArchiveIndex>> CArchiveBaseArchiver::index(platform::ListingControl *control)
{
    if (m_index)
        return m_index;
    // Taken before the headers are read. If the file changes during the reading, the result is
    // stored under the old status and a later search with the new status does not find it.
    const std::optional<CachedIndex> key = cacheKeyFor(m_archivePath, m_family, m_context.nameCode);
    if (key) {
        if (std::shared_ptr<const ArchiveIndex> cached = IndexCache::instance().find(*key)) {
            m_index = cached;
            return m_index;
        }
    }
    Result<std::unique_ptr<platform::ArchiveReader>> reader = openReader();
    if (!reader)
        return reader.error();
    std::unique_ptr<MemberNameDecoder> decoder = newDecoder();
    Result<std::shared_ptr<const ArchiveIndex>> built = ArchiveIndex::build(**reader, *decoder, m_context.limits, control);
    if (!built) {
        Error error = built.error();
        // A cancelled build keeps its error as it is, so that the caller does not report a damaged
        // archive.
        if (error.messageId == 0 && !error.isCancelled())
            error.messageId = kTextDamaged;
        return error;
    }
    m_index = *built;
    if (key) {
        CachedIndex entry = *key;
        entry.index = m_index;
        IndexCache::instance().store(std::move(entry));
    }
    return m_index;
}

ArchiveEntryInfo CArchiveBaseArchiver::entryInfo(const IndexedMember &member) const
{
    ArchiveEntryInfo info;
    info.name = MemberPath::fileNameOf(member.path);
    // An unknown size shows as 0 here, while extractSize tells the cases apart: -1 for unknown, 0
    // for a member known to be empty.
    info.size = member.size.value_or(0);
    info.extractSize = member.size ? std::int64_t(*member.size) : -1;
    info.modified = member.written;
    info.created = member.created.value_or(member.written);
    if (member.isFolder())
        info.attributes |= platform::FileAttribute::Directory;
    else
        info.attributes |= platform::FileAttribute::Archive;
    if (member.type == platform::ArchiveMemberType::Symlink)
        info.attributes |= platform::FileAttribute::ReparsePoint;
    // A mode of 0 is taken as not recorded and does not make the entry read-only. Otherwise the
    // owner's write bit decides: 0444 is read-only, 0644 is not.
    if (member.mode != 0 && !(member.mode & 0200))
        info.attributes |= platform::FileAttribute::ReadOnly;
    if (info.name.startsWith(u'.'))
        info.attributes |= platform::FileAttribute::Hidden;
    return info;
}

// Prepares the whole listing of one folder, then lets FindNext hand out its first entry. An
// existing folder without children therefore answers -1, while an unreadable archive or a missing
// folder answers -2 and sets m_lastError.
int CArchiveBaseArchiver::FindFirst(const QString &pattern, ArchiveEntryInfo &entry)
{
    m_listing.clear();
    m_listingPosition = 0;
    Result<std::shared_ptr<const ArchiveIndex>> members = index();
    if (!members) {
        m_lastError = members.error();
        return -2;
    }
    const QString folder = MemberPath::normalize(pattern.left(pattern.lastIndexOf(u'/') + 1)).path;
    // The root is not looked up as a member; childrenOf takes the empty path directly.
    if (!folder.isEmpty()) {
        const int found = (*members)->find(folder);
        if (found < 0 || !(*members)->at(found).isFolder()) {
            m_lastError = Error::fromErrno(found < 0 ? ENOENT : ENOTDIR, m_archivePath + PlacePath::kArchiveSeparator.toString() + folder);
            return -2;
        }
    }
    m_listing = (*members)->childrenOf(folder);
    return FindNext(entry);
}

int CArchiveBaseArchiver::FindNext(ArchiveEntryInfo &entry)
{
    // The first test covers a call before any index was read or after CloseArchive(). The position
    // stays at the end, so further calls keep answering -1.
    if (!m_index || m_listingPosition >= m_listing.size())
        return -1;
    entry = entryInfo(m_index->at(m_listing[m_listingPosition++]));
    return 0;
}

// An unreadable archive and a missing member both give no value, and m_lastError is left alone.
std::optional<ArchiveEntryInfo> CArchiveBaseArchiver::GetItemInfo(const QString &innerName)
{
    Result<std::shared_ptr<const ArchiveIndex>> members = index();
    if (!members)
        return std::nullopt;
    const int found = (*members)->find(MemberPath::normalize(innerName).path);
    if (found < 0)
        return std::nullopt;
    return entryInfo((*members)->at(found));
}

ExtractOutcome CArchiveBaseArchiver::ExtractItems(const MemberSelection &selection, const QString &destination,
                                                  const ExtractOptions &options)
{
    return extract({selection}, destination, options);
}

ExtractOutcome CArchiveBaseArchiver::ExtractFromList(const QList<MemberSelection> &selections,
                                                     const QString &destination, const ExtractOptions &options)
{
    return extract(selections, destination, options);
}

// Writes the selected members in the order the archive stores them. Hard links whose target has
// not been written by then are put aside and served by a second pass. Refused names do not stop
// the run, while read, write and limit errors end it at once.
ExtractOutcome CArchiveBaseArchiver::extract(const QList<MemberSelection> &selections, const QString &destination,
                                             const ExtractOptions &options)
{
    ExtractOutcome outcome;
    Result<std::unique_ptr<platform::ArchiveReader>> opened = openReader();
    if (!opened)
        return failed(opened.error());
    std::unique_ptr<platform::ArchiveReader> reader = std::move(*opened);
    Result<std::unique_ptr<platform::ArchiveDiskWriter>> disk =
        platform::ArchiveDiskWriter::open(destination, options.overwrite);
    if (!disk)
        return failed(disk.error());
    std::unique_ptr<MemberNameDecoder> decoder = newDecoder();
    const SelectionMatcher matcher(selections);
    const QString relativeTo = MemberPath::normalize(options.relativeTo).path;
    ArchiveProgress *progress = options.progress;

    QHash<QString, QString> writtenAt; // member path => where it went (for hard links)
    // target is the normalized path of the member with the data, relative is the place below the
    // destination, and header is the link's own header turned into that of a regular file.
    struct PendingLink {
        QString target;
        QString relative;
        platform::ArchiveMember header;
    };
    QList<PendingLink> pendingLinks;
    // Counts selected members before their type is looked at, so folders and entries skipped
    // further down use up the limit too.
    std::uint64_t members = 0;

    auto cancelled = [&] { return progress && progress->isCancelled(); };
    // With relativeTo "docs", the member "docs/a/b.txt" goes to "a/b.txt"; without paths it goes
    // to "b.txt". A path that is not below relativeTo keeps its full form.
    auto targetFor = [&](const QString &path) {
        if (!options.withPaths)
            return MemberPath::fileNameOf(path);
        if (!relativeTo.isEmpty() && path.startsWith(relativeTo + u'/'))
            return path.mid(relativeTo.size() + 1);
        return path;
    };
    // Copies the current member's data; the length is what was read, and a
    // known size that differs is a damaged archive.
    auto copyData = [&](const platform::ArchiveMember &header, const QString &name) -> std::optional<ExtractOutcome> {
        const char *data = nullptr;
        std::size_t size = 0;
        std::int64_t offset = 0;
        std::uint64_t end = 0;
        for (;;) {
            Result<bool> block = reader->readBlock(data, size, offset);
            if (!block)
                return failed(readFailure(block.error(), header.encrypted));
            if (!*block)
                break;
            // The total runs over all members of the call and grows before the block is written,
            // so the block that passes the limit does not reach the disk. Relying on sizes in
            // headers would not do, since they are mere claims.
            outcome.bytesWritten += size;
            if (outcome.bytesWritten > m_context.limits.maxExpandedBytes)
                return failed(Error::fromErrno(EFBIG, name, kTextLimitPassed));
            if (cancelled()) {
                ExtractOutcome stopped;
                stopped.status = ExtractOutcome::Status::Cancelled;
                return stopped;
            }
            if (Result<void> written = (*disk)->writeBlock(data, size, offset); !written)
                return failed(written.error());
            // Blocks may leave gaps, so the length is the furthest end and not the sum of the
            // blocks: 4096 bytes at offset 0 and 4096 at 8192 make 12288.
            end = std::max(end, std::uint64_t(offset) + size);
            if (progress)
                progress->onBytes(outcome.bytesWritten);
        }
        // Without a size in the header there is nothing to compare, and the data is taken as long
        // as it turned out to be.
        if (header.type == platform::ArchiveMemberType::Regular && header.size && *header.size != end)
            return failed(Error::fromErrno(EIO, name, kTextSizeMismatch));
        return std::nullopt;
    };

    platform::ArchiveMember header;
    for (;;) {
        Result<bool> more = reader->next(header);
        if (!more)
            return failed(readFailure(more.error(), false));
        if (!*more)
            break;
        const QString name = decoder->decode(header.rawName);
        const MemberPath member = MemberPath::normalize(name);
        if (member.problem == MemberPath::Problem::Empty)
            continue;
        if (member.problem == MemberPath::Problem::DotDot || member.problem == MemberPath::Problem::Absolute) {
            // Only a selection that takes everything reaches such names.
            if (matcher.everything() || (member.problem == MemberPath::Problem::Absolute && matcher.matches(member.path)))
                outcome.refused.append({name, EINVAL});
            continue;
        }
        if (!matcher.matches(member.path))
            continue;
        // The limit itself is still allowed: with maxMembers 1000 the 1001st selected member
        // fails.
        if (++members > m_context.limits.maxMembers)
            return failed(Error::fromErrno(EFBIG, QString::number(m_context.limits.maxMembers), kTextLimitPassed));
        if (cancelled()) {
            outcome.status = ExtractOutcome::Status::Cancelled;
            return outcome;
        }
        // Changes go into a copy, so header stays as it was read. A name that denotes a folder
        // outweighs the type stored with it.
        platform::ArchiveMember toWrite = header;
        if (member.namesFolder)
            toWrite.type = platform::ArchiveMemberType::Directory;
        if (toWrite.type == platform::ArchiveMemberType::Other)
            continue; // devices and FIFOs from an archive are not made
        // Without paths the files all land directly in the destination, so folders have no place
        // there.
        if (toWrite.type == platform::ArchiveMemberType::Directory && !options.withPaths)
            continue;
        const QString relative = targetFor(member.path);
        if (relative.isEmpty())
            continue;
        if (progress)
            progress->onMember(member.path);
        QString linkTarget;
        if (toWrite.type == platform::ArchiveMemberType::HardLink) {
            const QString target = MemberPath::normalize(decoder->decode(header.linkTarget)).path;
            // The target is missing here when it was not selected, when its existing file was
            // kept, or when it comes later in the archive. The size is cleared because the link's
            // header does not describe the data; the second pass fills it in from the target.
            if (!writtenAt.contains(target)) {
                // Its data lies with a member that was not extracted: copy
                // that member's data in a second pass.
                toWrite.type = platform::ArchiveMemberType::Regular;
                toWrite.size.reset();
                pendingLinks.append({target, relative, toWrite});
                continue;
            }
            linkTarget = writtenAt.value(target);
        }
        Result<bool> begun = (*disk)->begin(relative, toWrite, linkTarget);
        if (!begun) {
            // ELOOP concerns this one member, so it is recorded and the run goes on. Other errors
            // of begin() end the extraction.
            if (begun.error().errorCode == ELOOP) {
                outcome.refused.append({name, ELOOP});
                continue;
            }
            return failed(begun.error());
        }
        // The disk writer declined because of an existing file. finish() is not called, and the
        // member stays out of writtenAt.
        if (!*begun) {
            ++outcome.skippedExisting;
            continue;
        }
        if (toWrite.type == platform::ArchiveMemberType::Regular) {
            if (std::optional<ExtractOutcome> stop = copyData(toWrite, member.path))
                return *stop;
            ++outcome.filesWritten;
        } else if (toWrite.type == platform::ArchiveMemberType::HardLink) {
            ++outcome.filesWritten;
        }
        if (Result<void> finished = (*disk)->finish(); !finished)
            return failed(finished.error());
        // Entered only after finish() has succeeded, so a hard link never refers to a half-written
        // file.
        writtenAt.insert(member.path, relative);
    }

    // Reads the archive again from the start, since a wanted target may lie before the link or
    // have been passed over by the first pass.
    if (!pendingLinks.isEmpty()) {
        Result<std::unique_ptr<platform::ArchiveReader>> again = openReader();
        if (!again)
            return failed(again.error());
        reader = std::move(*again);
        decoder = newDecoder();
        // Groups the links by target so that each target's data is read once. If "a" and "b" both
        // link to "x", "a" receives the data and "b" becomes a link to "a".
        QHash<QString, QList<int>> byTarget;
        for (int i = 0; i < pendingLinks.size(); ++i)
            byTarget[pendingLinks[i].target].append(i);
        // Ends as soon as the last target has been served. Reaching the end of the archive earlier
        // means that a link names a member that is not there.
        while (!byTarget.isEmpty()) {
            Result<bool> more = reader->next(header);
            if (!more)
                return failed(readFailure(more.error(), false));
            if (!*more)
                return failed(Error::withMessage(kTextNoSuchMember, byTarget.begin().key()));
            const QString path = MemberPath::normalize(decoder->decode(header.rawName)).path;
            // take() also removes the target, so when a name occurs several times the first
            // occurrence supplies the data. For other members it gives an empty list.
            const QList<int> links = byTarget.take(path);
            if (links.isEmpty())
                continue;
            // The first link gets the data; the others link to it.
            const PendingLink &first = pendingLinks[links.first()];
            // Name and attributes come from the link's header, but the size must be the target's,
            // or copyData could not check the length.
            platform::ArchiveMember data = first.header;
            data.size = header.size;
            Result<bool> begun = (*disk)->begin(first.relative, data);
            if (!begun)
                return failed(begun.error());
            if (*begun) {
                if (std::optional<ExtractOutcome> stop = copyData(data, first.relative))
                    return *stop;
                if (Result<void> finished = (*disk)->finish(); !finished)
                    return failed(finished.error());
                ++outcome.filesWritten;
            }
            for (qsizetype i = 1; i < links.size(); ++i) {
                const PendingLink &link = pendingLinks[links[i]];
                platform::ArchiveMember linkHeader = link.header;
                linkHeader.type = platform::ArchiveMemberType::HardLink;
                Result<bool> linked = (*disk)->begin(link.relative, linkHeader, first.relative);
                if (!linked)
                    return failed(linked.error());
                if (Result<void> finished = (*disk)->finish(); !finished)
                    return failed(finished.error());
            }
        }
    }
    // Closing can still fail, so it comes before the outcome is reported.
    if (Result<void> closed = (*disk)->close(); !closed)
        return failed(closed.error());
    // The other members have been written by now; the status still becomes Failed so that the
    // refusals are noticed. The first one supplies the error, and outcome.refused has the full
    // list.
    if (!outcome.refused.isEmpty()) {
        outcome.status = ExtractOutcome::Status::Failed;
        outcome.error = Error::fromErrno(outcome.refused.first().errorCode, outcome.refused.first().name,
                                         kTextUnsafeMember);
    }
    return outcome;
}

// Walks the headers itself instead of asking index(), because the data can only be read while the
// reader stands on the member. When the member is a hard link, the first pass merely learns the
// target's name and the second reads that. A link that leads to another link ends as not found.
Result<QByteArray> CArchiveBaseArchiver::ExtractToMemory(const QString &innerName, std::uint64_t cap)
{
    QString wanted = MemberPath::normalize(innerName).path;
    // A hard link is read from the member holding its data: a second pass.
    for (int pass = 0; pass < 2; ++pass) {
        Result<std::unique_ptr<platform::ArchiveReader>> reader = openReader();
        if (!reader)
            return reader.error();
        std::unique_ptr<MemberNameDecoder> decoder = newDecoder();
        platform::ArchiveMember header;
        for (;;) {
            Result<bool> more = (*reader)->next(header);
            if (!more)
                return readFailure(more.error(), false);
            if (!*more)
                return Error::withMessage(kTextNoSuchMember, innerName);
            const MemberPath member = MemberPath::normalize(decoder->decode(header.rawName));
            // Names with a problem are passed over, even if their normalized path equals the
            // wanted one.
            if (member.problem != MemberPath::Problem::None || member.path != wanted)
                continue;
            if (header.type == platform::ArchiveMemberType::Directory || member.namesFolder)
                return Error::fromErrno(EISDIR, innerName);
            if (header.type == platform::ArchiveMemberType::HardLink) {
                wanted = MemberPath::normalize(decoder->decode(header.linkTarget)).path;
                break;
            }
            // The claimed size only sizes the first allocation, never past
            // the cap; what counts is what the data holds.
            QByteArray data;
            // At most 64 MiB are reserved ahead. With a cap of 10 MiB and a claimed size of 1 GiB,
            // 10 MiB are reserved.
            if (header.size)
                data.reserve(qsizetype(std::min<std::uint64_t>(*header.size, std::min<std::uint64_t>(cap, 64 << 20))));
            const char *block = nullptr;
            std::size_t size = 0;
            std::int64_t offset = 0;
            for (;;) {
                Result<bool> read = (*reader)->readBlock(block, size, offset);
                if (!read)
                    return readFailure(read.error(), header.encrypted);
                if (!*read)
                    break;
                // Checked before the array grows, so memory stays within the cap. A block of 100
                // bytes at offset 8192 after 4096 bytes read gives 8292, and resize fills the gap
                // from 4096 to 8191 with zeros.
                const std::uint64_t end = std::uint64_t(offset) + size;
                if (end > cap)
                    return Error::fromErrno(EFBIG, innerName, kTextTooLarge);
                if (qsizetype(end) > data.size())
                    data.resize(qsizetype(end), '\0');
                // memcpy must not be given a null pointer, even for zero bytes.
                if (size > 0)
                    std::memcpy(data.data() + offset, block, size);
            }
            if (header.size && *header.size != std::uint64_t(data.size()))
                return Error::fromErrno(EIO, innerName, kTextSizeMismatch);
            return data;
        }
    }
    return Error::withMessage(kTextNoSuchMember, innerName);
}

// This answer refuses packing. A module that can create archives has to supply its own options,
// since packLocalItems asks here for new and existing archives alike.
Result<platform::ArchiveWriteOptions> CArchiveBaseArchiver::writeOptionsFor(const QString &)
{
    return refusal(kTextNoPacking);
}

// The message names the module, and the switch that was not understood travels in detail.
Error CArchiveBaseArchiver::unknownOption(const QString &option) const
{
    Error error = Error::withMessage(kTextUnknownOption, GetName());
    error.detail = option;
    return error;
}

// No source of passphrases, no answer and an empty answer all count as cancelling, so a successful
// result is never empty.
Result<QByteArray> CArchiveBaseArchiver::askNewPassphrase()
{
    if (!m_context.passphrases)
        return Error::cancelled();
    std::optional<QByteArray> answer = m_context.passphrases->passphrase(m_archivePath, 0);
    if (!answer || answer->isEmpty())
        return Error::cancelled();
    return *answer;
}

// Turns one local item into a flat list of additions, folders level by level. On failure the list
// may already hold some items, so the caller must not use it then.
Result<void> CArchiveBaseArchiver::collectAdditions(const QString &baseFolder, const QString &relativeName,
                                                    bool withDirectories, QList<Addition> &additions) const
{
    struct Walker : platform::DirectoryVisitor {
        QList<platform::DirectoryItem> items;
        void onItem(const platform::DirectoryItem &item) override
        {
            // Following "." or ".." would walk the same folder again or leave the packed tree.
            if (item.name != u"." && item.name != u"..")
                items.append(item);
        }
    };
    const QString base = baseFolder.endsWith(u'/') ? baseFolder : baseFolder + u'/';
    const QString top = MemberPath::normalize(relativeName).path;
    Result<platform::FileStatus> status = platform::fileSystem().status(base + top, platform::FileSystem::Links::NoFollow);
    if (!status)
        return status.error();
    // Without directories "docs/a/b.txt" is stored as "b.txt", and the folders themselves get no
    // entry.
    auto memberName = [&](const QString &relative) {
        return withDirectories ? relative : MemberPath::fileNameOf(relative);
    };
    if (status->type != platform::FileType::Directory) {
        additions.append({base + top, memberName(top)});
        return {};
    }
    // Folders are walked without following links; a link is stored as one.
    QList<std::pair<QString, int>> folders{{top, 0}};
    while (!folders.isEmpty()) {
        // Taking from the front and appending at the back puts each folder's entry ahead of what
        // it contains.
        const auto [folder, depth] = folders.takeFirst();
        if (depth > kDeepestWalk)
            return Error::fromErrno(ELOOP, base + folder);
        if (withDirectories)
            additions.append({base + folder, folder});
        Walker walker;
        Result<platform::ListingSummary> listed = platform::fileSystem().listDirectory(base + folder + u'/', walker, nullptr);
        if (!listed)
            return listed.error();
        for (const platform::DirectoryItem &item : walker.items) {
            const QString relative = folder + u'/' + item.name;
            if (item.status.type == platform::FileType::Directory)
                folders.append({relative, depth + 1});
            else
                additions.append({base + relative, memberName(relative)});
        }
    }
    return {};
}

// Everything that can be refused without writing is checked first: the target folder, the local
// items, then the switches. The archive is touched only by the rewrite() at the end.
Result<void> CArchiveBaseArchiver::packLocalItems(const QString &baseFolder, const QStringList &relativeNames,
                                                  const QString &innerTarget, const PackOptions &options,
                                                  const QString &optionText)
{
    if (!MemberPath::normalize(innerTarget).path.isEmpty())
        return Error::withMessage(kTextNoSubfolderPacking, GetName());
    QList<Addition> additions;
    for (const QString &name : relativeNames) {
        if (Result<void> collected = collectAdditions(baseFolder, name, options.withDirectories, additions); !collected)
            return collected;
    }
    const bool exists = platform::fileSystem().status(m_archivePath, platform::FileSystem::Links::Follow).ok();
    // Stays empty for an existing archive, which tells rewrite() to take format and compression
    // from the archive itself. The options parsed from optionText then serve only to check the
    // switches.
    std::optional<platform::ArchiveWriteOptions> newArchive;
    if (!exists) {
        Result<platform::ArchiveWriteOptions> parsed = writeOptionsFor(optionText);
        if (!parsed)
            return parsed.error();
        newArchive = *parsed;
    } else if (!canAddToExisting()) {
        return Error::withMessage(143, GetName());
    } else if (Result<platform::ArchiveWriteOptions> parsed = writeOptionsFor(optionText); !parsed) {
        return parsed.error(); // an unknown switch is refused here too
    }
    return rewrite({}, additions, options, newArchive);
}

// Checks the whole selection against the index before rewrite() starts, so a refusal or a
// selection without a match leaves the archive as it is.
Result<void> CArchiveBaseArchiver::deleteMembers(const QList<MemberSelection> &selections)
{
    Result<std::shared_ptr<const ArchiveIndex>> members = index();
    if (!members)
        return members.error();
    const SelectionMatcher matcher(selections);
    bool any = false;
    for (int i = 0; i < (*members)->size(); ++i) {
        const IndexedMember &member = (*members)->at(i);
        // If "b" is a hard link to "a", deleting "a" alone is refused, while deleting both goes
        // through.
        if (!matcher.matches(member.path)) {
            // A hard link that stays would lose the data of a member going.
            if (member.type == platform::ArchiveMemberType::HardLink && matcher.matches(member.linkTarget))
                return Error::withMessage(kTextLinkedMember, member.path);
            continue;
        }
        any = true;
    }
    if (!any)
        return Error::withMessage(kTextNoSuchMember, selections.isEmpty() ? QString() : selections.first().path);
    return rewrite(selections, {}, PackOptions{}, std::nullopt);
}

// An archive is not changed in place: the members that stay are copied to a writer, the additions
// follow, and commit() ends the work. The reader still reads m_archivePath meanwhile, so the old
// file must remain readable until then. Each error or cancellation returns before commit(). With
// newArchive set there is no reader and just the additions are written.
Result<void> CArchiveBaseArchiver::rewrite(const QList<MemberSelection> &deletions, const QList<Addition> &additions,
                                           const PackOptions &options,
                                           std::optional<platform::ArchiveWriteOptions> newArchive)
{
    std::unique_ptr<platform::ArchiveReader> reader;
    platform::ArchiveWriteOptions writeOptions;
    if (newArchive) {
        writeOptions = *newArchive;
    } else {
        Result<std::unique_ptr<platform::ArchiveReader>> opened = openReader();
        if (!opened)
            return opened.error();
        reader = std::move(*opened);
        const platform::ArchiveFormatInfo format = reader->format();
        // Some formats can be read but not written. Both kinds of change arrive here, so the
        // deletions decide which refusal fits.
        if (!format.writableAs)
            return refusal(deletions.isEmpty() ? kTextNoPacking : kTextNoDeleting);
        writeOptions.format = *format.writableAs;
        writeOptions.compression = format.compression;
    }
    Result<std::unique_ptr<platform::ArchiveWriter>> created = platform::ArchiveWriter::create(m_archivePath, writeOptions);
    if (!created)
        return created.error();
    platform::ArchiveWriter &writer = **created;
    ArchiveProgress *progress = options.progress;

    QSet<QString> added;
    for (const Addition &addition : additions)
        added.insert(addition.memberName);
    QSet<QString> keptInstead; // same-named members that stay (no overwrite)

    if (reader) {
        std::unique_ptr<MemberNameDecoder> decoder = newDecoder();
        const SelectionMatcher deleted(deletions);
        // Names of members that stay keep their stored bytes when they are
        // UTF-8; legacy names are written as the text they showed.
        auto storedName = [&](const QByteArray &raw) {
            return MemberNameDecoder::isUtf8(raw) ? raw : decoder->decode(raw).toUtf8();
        };
        platform::ArchiveMember header;
        for (;;) {
            Result<bool> more = reader->next(header);
            if (!more)
                return readFailure(more.error(), false);
            if (!*more)
                break;
            const MemberPath member = MemberPath::normalize(decoder->decode(header.rawName));
            // Only names without a problem can be deleted or replaced; members with other names
            // are copied.
            if (member.problem == MemberPath::Problem::None && deleted.matches(member.path))
                continue;
            // With overwrite the old member is left out and the local item is appended later.
            // Without it the old member is copied, and its name is noted so that the loop over the
            // additions skips the local item.
            if (member.problem == MemberPath::Problem::None && added.contains(member.path)) {
                if (options.overwrite)
                    continue;
                keptInstead.insert(member.path);
            }
            // Asked after the two tests above, so an encrypted member may be deleted or replaced.
            // Only one that would have to be copied stops the rewrite.
            if (header.encrypted)
                return Error::withMessage(kTextEncryptedRewrite, m_archivePath);
            platform::ArchiveMember copy = header;
            // The target gets the same treatment as the names, or the link would no longer match
            // the member it refers to.
            if (copy.type == platform::ArchiveMemberType::HardLink)
                copy.linkTarget = storedName(header.linkTarget);
            if (Result<void> begun = writer.begin(storedName(header.rawName), copy); !begun)
                return begun;
            const char *data = nullptr;
            std::size_t size = 0;
            std::int64_t offset = 0;
            // Bytes handed to the writer for this member. The writer takes data in sequence
            // without offsets, so gaps have to be filled to keep later blocks in their place.
            std::uint64_t at = 0;
            for (;;) {
                Result<bool> block = reader->readBlock(data, size, offset);
                if (!block)
                    return readFailure(block.error(), header.encrypted);
                if (!*block)
                    break;
                // Sparse ranges come back as zeros.
                static constexpr char kZeros[4096] = {};
                while (at < std::uint64_t(offset)) {
                    // A gap of 5000 bytes is written as 4096 and then 904.
                    const std::size_t gap = std::size_t(std::min<std::uint64_t>(sizeof kZeros, std::uint64_t(offset) - at));
                    if (Result<void> written = writer.write(kZeros, gap); !written)
                        return written;
                    at += gap;
                }
                if (Result<void> written = writer.write(data, size); !written)
                    return written;
                at += size;
                if (progress && progress->isCancelled())
                    return Error::cancelled();
            }
            static constexpr char kTail[4096] = {};
            // A regular member may end in a range for which no block arrives. With 4096 bytes
            // written and a size of 10000, the loop adds 4096 and then 1808 zeros. Other types,
            // and members of unknown size, get no filling.
            const std::uint64_t end = copy.type == platform::ArchiveMemberType::Regular ? copy.size.value_or(at) : at;
            while (at < end) {
                const std::size_t gap = std::size_t(std::min<std::uint64_t>(sizeof kTail, end - at));
                if (Result<void> written = writer.write(kTail, gap); !written)
                    return written;
                at += gap;
            }
        }
    }
    // Additions come after the copied members, in the order in which they were collected.
    for (const Addition &addition : additions) {
        if (keptInstead.contains(addition.memberName))
            continue;
        if (progress) {
            if (progress->isCancelled())
                return Error::cancelled();
            progress->onMember(addition.memberName);
        }
        if (Result<void> addedItem = writer.addLocalItem(addition.localPath, addition.memberName.toUtf8()); !addedItem)
            return addedItem;
    }
    if (Result<void> committed = writer.commit(); !committed)
        return committed;
    // The index and listing still describe the old content, and a later FindFirst would answer
    // from them. The shared cache needs no call here, as it compares the file's status.
    CloseArchive();
    return {};
}

} // namespace vexo
