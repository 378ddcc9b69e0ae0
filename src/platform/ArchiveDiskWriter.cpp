/*
 * Writes archive members to disk below one destination folder through libarchive's disk writer.
 * The order of calls is open(), then for each member begin(), writeBlock() for its data and
 * finish(), and at the end close(). begin() checks the path itself before the library sees it, and
 * the active flag it sets decides whether the later calls reach the library or do nothing. The
 * methods that call the library hold a Utf8LocaleScope meanwhile.
 */
#include "platform/ArchiveDiskWriter.h"

#include "platform/FileName.h"
#include "platform/detail/LibarchiveSupport.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform {

struct ArchiveDiskWriter::State {
    // The trailing slash lets member paths be appended as they are.
    QByteArray destination; // encoded, ends in '/'
    QString destinationText;
    bool overwrite = false;
    struct archive *handle = nullptr;
    bool closed = false;
    // False also after a member that was merged or skipped.
    bool active = false; // a member was started in the library

    ~State()
    {
        // Freeing also closes a handle still open, but an error met then is lost; only close()
        // reports it.
        if (handle)
            archive_write_free(handle);
    }
};

ArchiveDiskWriter::ArchiveDiskWriter(std::unique_ptr<State> state) : m(std::move(state))
{
}

ArchiveDiskWriter::~ArchiveDiskWriter()
{
    detail::Utf8LocaleScope locale;
    // Released by hand so that the handle is freed while the locale scope still stands; the
    // member's own destruction would come after it.
    m.reset();
}

Result<std::unique_ptr<ArchiveDiskWriter>> ArchiveDiskWriter::open(const QString &destination, bool overwrite)
{
    detail::Utf8LocaleScope locale;
    auto state = std::make_unique<State>();
    state->destinationText = destination.endsWith(u'/') ? destination : destination + u'/';
    state->destination = encodeFileName(state->destinationText);
    state->overwrite = overwrite;
    struct stat st;
    // The destination must exist already; it is not created here.
    if (::stat(state->destination.constData(), &st) != 0)
        return Error::fromErrno(errno, destination);
    if (!S_ISDIR(st.st_mode))
        return Error::fromErrno(ENOTDIR, destination);
    state->handle = archive_write_disk_new();
    if (!state->handle)
        return Error::fromErrno(ENOMEM, destination);
    // The library refuses to write through symbolic links or along paths with "..", in addition to
    // the checks in begin(). With overwrite an existing file is unlinked first rather than written
    // into; without it, existing files are left alone.
    int flags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT;
    flags |= overwrite ? ARCHIVE_EXTRACT_UNLINK : ARCHIVE_EXTRACT_NO_OVERWRITE;
    archive_write_disk_set_options(state->handle, flags);
    return std::unique_ptr<ArchiveDiskWriter>(new ArchiveDiskWriter(std::move(state)));
}

// True means the member was started or its folder is already there; false means the name exists
// and overwriting is off. The caller may send data in either case, since writeBlock() drops it
// when nothing was started.
Result<bool> ArchiveDiskWriter::begin(const QString &relativePath, const ArchiveMember &member,
                                      const QString &hardLinkTarget)
{
    detail::Utf8LocaleScope locale;
    const QByteArray relative = encodeFileName(relativePath);
    const QByteArray full = m->destination + relative;
    const QString fullText = m->destinationText + relativePath;
    // The library works on deep paths by changing the process's folder,
    // which other threads rely on: such members are refused instead.
    if (full.size() >= PATH_MAX)
        return Error::fromErrno(ENAMETOOLONG, fullText);
    // An empty path would name the destination folder itself.
    if (relative.isEmpty() || relative.startsWith('/'))
        return Error::fromErrno(EINVAL, fullText);

    // Every folder on the way must be a real folder (or not exist yet).
    for (qsizetype slash = relative.indexOf('/'); slash >= 0; slash = relative.indexOf('/', slash + 1)) {
        // For "a/b/c.txt" this looks at "a", then "a/b"; the last name is examined further down.
        const QByteArray folder = m->destination + relative.left(slash);
        struct stat st;
        // lstat sees a link itself, not what it points to. Once one folder is missing, nothing
        // below it can exist, so the walk ends.
        if (::lstat(folder.constData(), &st) != 0) {
            if (errno == ENOENT)
                break; // the rest is created fresh
            return Error::fromErrno(errno, fullText);
        }
        // Refused even when it leads to a folder, as that folder could lie outside the
        // destination.
        if (S_ISLNK(st.st_mode))
            return Error::fromErrno(ELOOP, fullText);
        if (!S_ISDIR(st.st_mode))
            return Error::fromErrno(ENOTDIR, fullText);
    }
    // Cleared before the returns below, so that the blocks of a member not started cannot go to
    // the one before it.
    m->active = false;
    struct stat existing;
    if (::lstat(full.constData(), &existing) == 0) {
        // A folder member merges into a folder that is there.
        if (S_ISDIR(existing.st_mode) && member.type == ArchiveMemberType::Directory)
            return true;
        if (!m->overwrite)
            return false;
        // Overwriting replaces files and links, but never a folder by something else.
        if (S_ISDIR(existing.st_mode) && member.type != ArchiveMemberType::Directory)
            return Error::fromErrno(EISDIR, fullText);
    }

    struct archive_entry *entry = archive_entry_new();
    if (!entry)
        return Error::fromErrno(ENOMEM, fullText);
    archive_entry_copy_pathname(entry, full.constData());
    switch (member.type) {
    case ArchiveMemberType::Directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        // A mode of 0 counts as not given and takes the usual default.
        archive_entry_set_perm(entry, member.mode ? member.mode : 0755);
        break;
    case ArchiveMemberType::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        // The target is stored as it is; a hard link's target, by contrast, is a path below the
        // destination and gets its prefix.
        archive_entry_copy_symlink(entry, member.linkTarget.constData());
        break;
    case ArchiveMemberType::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, member.mode ? member.mode : 0644);
        // Names the file already extracted, which therefore has to be written before its links.
        archive_entry_copy_hardlink(entry, (m->destination + encodeFileName(hardLinkTarget)).constData());
        // No data follows for a hard link; size 0 tells the library to leave the linked file's
        // contents alone.
        archive_entry_set_size(entry, 0);
        break;
    case ArchiveMemberType::Regular:
    case ArchiveMemberType::Other:
        archive_entry_set_filetype(entry, AE_IFREG);
        // Set-id bits from an archive are never applied.
        archive_entry_set_perm(entry, member.mode ? (member.mode & 0777) : 0644);
        // An unknown size stays unset, and the file's length then follows from the blocks written.
        if (member.size)
            archive_entry_set_size(entry, la_int64_t(*member.size));
        break;
    }
    archive_entry_set_mtime(entry, member.written, long(member.writtenNanoseconds));
    // Without an access time the modification time stands in, or the library would use the current
    // time.
    if (member.accessed)
        archive_entry_set_atime(entry, *member.accessed, 0);
    else
        archive_entry_set_atime(entry, member.written, long(member.writtenNanoseconds));
    const int r = archive_write_header(m->handle, entry);
    archive_entry_free(entry);
    // libarchive's codes fall with severity, so this lets warnings pass and catches only failures.
    if (r < ARCHIVE_WARN) {
        return detail::archiveError(m->handle, fullText);
    }
    m->active = true;
    return true;
}

Result<void> ArchiveDiskWriter::writeBlock(const char *data, std::size_t size, std::int64_t offset)
{
    detail::Utf8LocaleScope locale;
    if (!m->active)
        return {};
    // The offset is the block's place in the file, so blocks may leave gaps. The member's path is
    // not kept, so an error names the destination instead.
    if (archive_write_data_block(m->handle, data, size, offset) < ARCHIVE_WARN)
        return detail::archiveError(m->handle, m->destinationText);
    return {};
}

Result<void> ArchiveDiskWriter::finish()
{
    detail::Utf8LocaleScope locale;
    if (!m->active)
        return {};
    // Cleared first, so a member is finished once even when the library reports a failure.
    m->active = false;
    if (archive_write_finish_entry(m->handle) < ARCHIVE_WARN)
        return detail::archiveError(m->handle, m->destinationText);
    return {};
}

Result<void> ArchiveDiskWriter::close()
{
    detail::Utf8LocaleScope locale;
    if (m->closed)
        return {};
    // Set before the attempt: a second call answers success without trying again, so the first
    // result is the one to check.
    m->closed = true;
    // Stricter than the other calls: a warning counts as an error too. The library applies folder
    // times only at this point, since writing files into a folder would change them again.
    if (archive_write_close(m->handle) != ARCHIVE_OK)
        return detail::archiveError(m->handle, m->destinationText);
    return {};
}

} // namespace vexo::platform
