/*
 * Builds a new archive through libarchive in a temporary file beside the target and puts it in
 * place by a rename at the end. After create(), each member is a begin() followed by write() calls
 * for its data, or one addLocalItem() that does both from a file on disk; commit() then completes
 * the archive and swaps it in. State carries the handle, the descriptor and the temporary name
 * through these calls. A writer destroyed before a successful commit() removes its temporary file,
 * so the target stays as it was.
 */
#include "platform/ArchiveWriter.h"

#include "platform/FileName.h"
#include "platform/detail/LibarchiveSupport.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexo::platform {

namespace {

constexpr std::size_t kCopyBlock = 256 * 1024;

// The process's umask without changing it (umask() sets it too, and other
// threads create files meanwhile).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // A line "Umask:", tab, "0022" loses its first 6 characters and the tab, and "0022" is
            // read as octal.
            if (line.startsWith("Umask:"))
                return mode_t(std::strtoul(line.mid(6).trimmed().constData(), nullptr, 8));
        }
    }
    // The usual default, for when the file cannot be read or has no such line.
    return 022;
}

// Offers the option to the format first and then to the filters; one of them taking it is enough,
// and a warning counts as taken.
bool setOption(struct archive *a, const char *module, const char *option, const QByteArray &value)
{
    return archive_write_set_format_option(a, module, option, value.constData()) >= ARCHIVE_WARN
        || archive_write_set_filter_option(a, module, option, value.constData()) >= ARCHIVE_WARN;
}

// Sets format, then filter, then level, before the archive is opened for writing. Combinations the
// format cannot honour fail with EINVAL instead of being dropped silently.
Result<void> configure(struct archive *a, const ArchiveWriteOptions &options, const QString &path)
{
    // A lambda, so that the library's message is fetched after the call that failed.
    auto fail = [&] { return detail::archiveError(a, path); };
    const QByteArray level = QByteArray::number(options.level);
    switch (options.format) {
    case ArchiveWriteFormat::Zip:
        if (archive_write_set_format_zip(a) != ARCHIVE_OK)
            return fail();
        // Level 0 means stored without compression, a positive level is passed on, and -1 matches
        // neither branch and keeps the library's default.
        if (options.level == 0)
            archive_write_set_format_option(a, "zip", "compression", "store");
        else if (options.level > 0 && !setOption(a, "zip", "compression-level", level))
            return fail();
        if (!options.passphrase.isEmpty()) {
            if (archive_write_set_format_option(a, "zip", "encryption", "aes256") < ARCHIVE_WARN
                || archive_write_set_passphrase(a, options.passphrase.constData()) != ARCHIVE_OK)
                return fail();
        }
        break;
    case ArchiveWriteFormat::SevenZip:
        if (archive_write_set_format_7zip(a) != ARCHIVE_OK)
            return fail();
        if (options.level == 0)
            archive_write_set_format_option(a, "7zip", "compression", "store");
        else {
            archive_write_set_format_option(a, "7zip", "compression", "lzma2");
            if (options.level > 0 && !setOption(a, "7zip", "compression-level", level))
                return fail();
        }
        break;
    case ArchiveWriteFormat::Tar:
        if (archive_write_set_format_pax_restricted(a) != ARCHIVE_OK)
            return fail();
        break;
    case ArchiveWriteFormat::SingleFile:
        // The raw format has no container of its own, so without a compression the result would be
        // a mere copy of the data.
        if (options.compression == ArchiveCompression::None || archive_write_set_format_raw(a) != ARCHIVE_OK)
            return Error::fromErrno(EINVAL, path);
        break;
    }
    // Ignoring the passphrase here would hand the caller an unencrypted archive they believe to be
    // encrypted.
    if (options.format != ArchiveWriteFormat::Zip && !options.passphrase.isEmpty())
        return Error::fromErrno(EINVAL, path);
    // Zip and 7z compress inside their own format; a filter would wrap the whole archive in a
    // second layer.
    if ((options.format == ArchiveWriteFormat::Zip || options.format == ArchiveWriteFormat::SevenZip)
        && options.compression != ArchiveCompression::None)
        return Error::fromErrno(EINVAL, path);

    // Names the filter for the level option below. It stays null without compression, and the
    // level is then not applied to a filter.
    const char *filter = nullptr;
    int r = ARCHIVE_OK;
    switch (options.compression) {
    case ArchiveCompression::None:
        break;
    case ArchiveCompression::Gzip:
        r = archive_write_add_filter_gzip(a);
        filter = "gzip";
        break;
    case ArchiveCompression::Bzip2:
        r = archive_write_add_filter_bzip2(a);
        filter = "bzip2";
        break;
    case ArchiveCompression::Xz:
        r = archive_write_add_filter_xz(a);
        filter = "xz";
        break;
    case ArchiveCompression::Zstd:
        r = archive_write_add_filter_zstd(a);
        filter = "zstd";
        break;
    case ArchiveCompression::Lz4:
        r = archive_write_add_filter_lz4(a);
        filter = "lz4";
        break;
    }
    // Adding a filter gives a warning when the library would have to run an external program for
    // it, so this strict comparison refuses that case too.
    if (r != ARCHIVE_OK)
        return fail();
    if (filter && options.level >= 0
        && archive_write_set_filter_option(a, filter, "compression-level", level.constData()) < ARCHIVE_WARN)
        return fail();
    // No padding to tape blocks: the archive ends where its data ends.
    archive_write_set_bytes_in_last_block(a, 1);
    return {};
}

} // namespace

// Owns everything a half-written archive needs cleaned up, so an early return in create() needs no
// clean-up of its own.
struct ArchiveWriter::State {
    QString path;
    // Empty until the file really exists; the destructor takes that as nothing to unlink.
    QByteArray temporary;
    struct archive *handle = nullptr;
    int fd = -1;
    bool committed = false;

    ~State()
    {
        // Freeing the handle may still write out pending data, so it comes before the descriptor
        // is closed, and the file is unlinked last.
        if (handle)
            archive_write_free(handle);
        if (fd >= 0)
            ::close(fd);
        if (!committed && !temporary.isEmpty())
            ::unlink(temporary.constData());
    }
};

ArchiveWriter::ArchiveWriter(std::unique_ptr<State> state) : m(std::move(state))
{
}

ArchiveWriter::~ArchiveWriter()
{
    // The reset is explicit so that the handle is freed within the locale scope; the member's own
    // destruction would come after it.
    detail::Utf8LocaleScope locale;
    m.reset();
}

Result<std::unique_ptr<ArchiveWriter>> ArchiveWriter::create(const QString &path, const ArchiveWriteOptions &options)
{
    detail::Utf8LocaleScope locale;
    auto state = std::make_unique<State>();
    state->path = path;
    const QByteArray target = encodeFileName(path);
    const qsizetype slash = target.lastIndexOf('/');
    // "/a/b.zip" gives "/a/.b.zip.vexo-XXXXXX"; a bare "b.zip" has no slash (-1), so the folder
    // part is empty. Staying in the target's folder keeps both on one file system, which the
    // rename in commit() needs.
    QByteArray pattern = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".vexo-XXXXXX";
    // Replaces the X's in pattern itself, so the real name is known after the call. The file is
    // created with mode 0600; commit() sets the final one.
    state->fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (state->fd < 0)
        return Error::fromErrno(errno, path);
    state->temporary = pattern;
    state->handle = archive_write_new();
    if (!state->handle)
        return Error::fromErrno(ENOMEM, path);
    if (Result<void> configured = configure(state->handle, options, path); !configured)
        return configured.error();
    if (archive_write_open_fd(state->handle, state->fd) != ARCHIVE_OK)
        return detail::archiveError(state->handle, path);
    return std::unique_ptr<ArchiveWriter>(new ArchiveWriter(std::move(state)));
}

// Writes the header, which fixes the member's size before its data. A mode of 0 means unknown and
// is replaced by 0755 for folders and 0644 for files.
Result<void> ArchiveWriter::begin(const QByteArray &nameUtf8, const ArchiveMember &member)
{
    detail::Utf8LocaleScope locale;
    struct archive_entry *entry = archive_entry_new();
    if (!entry)
        return Error::fromErrno(ENOMEM, m->path);
    archive_entry_copy_pathname(entry, nameUtf8.constData());
    switch (member.type) {
    case ArchiveMemberType::Directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, member.mode ? member.mode : 0755);
        break;
    case ArchiveMemberType::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_copy_symlink(entry, member.linkTarget.constData());
        break;
    case ArchiveMemberType::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, member.mode ? member.mode : 0644);
        archive_entry_copy_hardlink(entry, member.linkTarget.constData());
        // A hard link carries no data of its own, just the name of the member it refers to.
        archive_entry_set_size(entry, 0);
        break;
    case ArchiveMemberType::Regular:
    case ArchiveMemberType::Other:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, member.mode ? member.mode : 0644);
        // An unset size is announced as 0, so a member with data needs its size set beforehand, as
        // addLocalItem() does.
        archive_entry_set_size(entry, la_int64_t(member.size.value_or(0)));
        break;
    }
    archive_entry_set_mtime(entry, member.written, long(member.writtenNanoseconds));
    if (member.created)
        archive_entry_set_birthtime(entry, *member.created, 0);
    const int r = archive_write_header(m->handle, entry);
    // Freed before the result is looked at, so the failure path does not leak it; the error is
    // held by the handle, not the entry.
    archive_entry_free(entry);
    if (r < ARCHIVE_WARN)
        return detail::archiveError(m->handle, m->path);
    return {};
}

Result<void> ArchiveWriter::write(const char *data, std::size_t size)
{
    detail::Utf8LocaleScope locale;
    // The library may take less than offered: of 100 bytes it may accept 60, and the next round
    // offers the other 40. An empty block writes nothing and succeeds.
    while (size > 0) {
        const la_ssize_t written = archive_write_data(m->handle, data, size);
        if (written < 0)
            return detail::archiveError(m->handle, m->path);
        // Without progress the loop would never end.
        if (written == 0)
            return Error::fromErrno(EIO, m->path);
        data += written;
        size -= std::size_t(written);
    }
    return {};
}

// Adds one item, not a folder's content: a folder yields its header alone. lstat() is used so that
// a symbolic link is stored as a link and not as what it points to.
Result<void> ArchiveWriter::addLocalItem(const QString &localPath, const QByteArray &nameUtf8)
{
    const QByteArray local = encodeFileName(localPath);
    struct stat st;
    if (::lstat(local.constData(), &st) != 0)
        return Error::fromErrno(errno, localPath);
    ArchiveMember member;
    member.written = st.st_mtim.tv_sec;
    member.writtenNanoseconds = std::uint32_t(st.st_mtim.tv_nsec);
    // Set-user-ID, set-group-ID and sticky bits are left out.
    member.mode = st.st_mode & 0777;
    if (S_ISDIR(st.st_mode)) {
        member.type = ArchiveMemberType::Directory;
        return begin(nameUtf8, member);
    }
    if (S_ISLNK(st.st_mode)) {
        // Some file systems, /proc among them, report a link's size as 0; PATH_MAX is the buffer
        // size then. readlink() adds no terminating zero, so the length n is what ends the text.
        std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(local.constData(), target.data(), target.size());
        if (n < 0)
            return Error::fromErrno(errno, localPath);
        member.type = ArchiveMemberType::Symlink;
        member.linkTarget = QByteArray(target.data(), qsizetype(n));
        return begin(nameUtf8, member);
    }
    if (!S_ISREG(st.st_mode))
        return Error::fromErrno(EINVAL, localPath);
    // The item may have been replaced since lstat(). O_NOFOLLOW refuses a symbolic link,
    // O_NONBLOCK keeps a FIFO from hanging the open, and the type is checked again on the
    // descriptor.
    const int fd = ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno(errno, localPath);
    // Closes the file on all the returns below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat opened;
    if (::fstat(fd, &opened) != 0)
        return Error::fromErrno(errno, localPath);
    if (!S_ISREG(opened.st_mode))
        return Error::fromErrno(EINVAL, localPath);
    member.type = ArchiveMemberType::Regular;
    // Taken from the open file, not from the earlier lstat(), because the header promises exactly
    // this many bytes.
    member.size = std::uint64_t(opened.st_size);
    if (Result<void> begun = begin(nameUtf8, member); !begun)
        return begun;
    std::vector<char> buffer(kCopyBlock);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno, localPath);
        }
        if (n == 0)
            break;
        total += std::uint64_t(n);
        // The file grew while being read. With a size of 10 and 15 bytes read, this fails before
        // the block with the excess is written.
        if (total > *member.size)
            return Error::fromErrno(EIO, localPath);
        if (Result<void> written = write(buffer.data(), std::size_t(n)); !written)
            return written;
    }
    // The file shrank: the header is already out and promises more data than came.
    if (total != *member.size)
        return Error::fromErrno(EIO, localPath);
    return {};
}

// The order matters: finish the archive, set its mode, flush it to disk, close it, and rename it
// last, so the target name never stands for an unfinished archive.
Result<void> ArchiveWriter::commit()
{
    detail::Utf8LocaleScope locale;
    // Writes what comes after the last member, such as zip's central directory, so it must precede
    // the fsync().
    if (archive_write_close(m->handle) != ARCHIVE_OK)
        return detail::archiveError(m->handle, m->path);
    const QByteArray target = encodeFileName(m->path);
    struct stat old;
    // A replaced archive passes on its mode; a new one gets what an ordinary creation would give,
    // with umask 022 that is 0666 & ~022 = 0644.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(m->fd, mode) != 0 || ::fsync(m->fd) != 0)
        return Error::fromErrno(errno, m->path);
    if (::close(m->fd) != 0) {
        // The descriptor is given up even when close() fails. Closing the number again in the
        // destructor could hit a file another thread has opened meanwhile.
        m->fd = -1;
        return Error::fromErrno(errno, m->path);
    }
    m->fd = -1;
    // Replaces an existing target in one step. On failure committed stays false, and the
    // destructor removes the temporary file.
    if (::rename(m->temporary.constData(), target.constData()) != 0)
        return Error::fromErrno(errno, m->path);
    m->committed = true;
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    // A target without a slash lies in the current folder, hence ".". A failure here is not
    // reported, as the new archive is already in place.
    if (const int dir = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace vexo::platform
