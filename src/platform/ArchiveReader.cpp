/*
 * Streams the members of one archive out of libarchive, translating each header into an
 * ArchiveMember and each data block into a pointer, size and offset. open() checks the file,
 * registers the formats of the chosen family and already reads the first header; next() hands that
 * one out and then moves on; readBlock() delivers the data of the member next() returned last. All
 * of them work on one State, which owns the library handle and the descriptor. The locale scope at
 * the top of the calls covers the library's name conversions.
 */
#include "platform/ArchiveReader.h"

#include "platform/FileName.h"
#include "platform/detail/LibarchiveSupport.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

constexpr std::size_t kBlockSize = 128 * 1024;
// Bounds the questions put to the passphrase source: it sees attempts 0 to 7, then the library is
// told there is no answer. Without a bound, a source that keeps giving the same wrong answer could
// be asked endlessly.
constexpr int kMostPassphraseAttempts = 8;

// Registers just the readers of one family, so content of another format is not recognised. The
// single families return from the switch; All breaks out of it to the list below.
void supportFamily(struct archive *a, ArchiveFamily family)
{
    switch (family) {
    case ArchiveFamily::Zip:
        archive_read_support_format_zip(a);
        return;
    case ArchiveFamily::SevenZip:
        archive_read_support_format_7zip(a);
        return;
    case ArchiveFamily::Lha:
        archive_read_support_format_lha(a);
        return;
    case ArchiveFamily::Tar:
        archive_read_support_format_tar(a);
        archive_read_support_format_cpio(a);
        // With the raw reader and the filters, a lone compressed file such as x.txt.gz is accepted
        // beside real tar archives; open() turns away what is raw and not compressed.
        archive_read_support_format_raw(a);
        archive_read_support_filter_all(a);
        return;
    case ArchiveFamily::Cab:
        archive_read_support_format_cab(a);
        return;
    case ArchiveFamily::Rar:
        archive_read_support_format_rar(a);
        archive_read_support_format_rar5(a);
        return;
    case ArchiveFamily::Iso:
        archive_read_support_format_iso9660(a);
        return;
    case ArchiveFamily::All:
        break;
    }
    // Not the library's "all": mtree and the empty format would take plain
    // text files and empty files for archives.
    archive_read_support_format_7zip(a);
    archive_read_support_format_ar(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_cpio(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_xar(a);
    archive_read_support_format_zip(a);
    archive_read_support_format_raw(a);
    archive_read_support_filter_all(a);
}

// True for the families in which supportFamily() registers the LHA reader; the two must be kept in
// step, or next() would undo a conversion that open() never asked for.
bool hasLha(ArchiveFamily family)
{
    return family == ArchiveFamily::Lha || family == ArchiveFamily::All;
}

// A filter without a counterpart here gives None, the same value as no filter at all. format()
// tells the two apart by the filter count.
ArchiveCompression compressionOf(int filterCode)
{
    switch (filterCode) {
    case ARCHIVE_FILTER_GZIP:
        return ArchiveCompression::Gzip;
    case ARCHIVE_FILTER_BZIP2:
        return ArchiveCompression::Bzip2;
    case ARCHIVE_FILTER_XZ:
        return ArchiveCompression::Xz;
    case ARCHIVE_FILTER_ZSTD:
        return ArchiveCompression::Zstd;
    case ARCHIVE_FILTER_LZ4:
        return ArchiveCompression::Lz4;
    default:
        return ArchiveCompression::None;
    }
}

} // namespace

// The library keeps a raw pointer to this object for the passphrase callback, so it must stay at
// one address; moving the unique_ptr that holds it is fine.
struct ArchiveReader::State {
    QString path;
    ArchiveFamily family = ArchiveFamily::All;
    struct archive *handle = nullptr;
    // Owned here: the library reads from the descriptor but does not close it.
    int fd = -1;
    PassphraseSource *passphrases = nullptr;
    QByteArray passphrase; // the last answer, kept alive for the library
    int attempts = 0;
    // Set by next() for the current member, read by readBlock() when it has to choose an error
    // code.
    bool currentEncrypted = false;
    // The open reads the first header to know the format; next() hands it
    // out first.
    struct archive_entry *first = nullptr;
    bool firstTaken = false;

    ~State()
    {
        // The handle goes before the descriptor it reads from.
        if (handle)
            archive_read_free(handle);
        if (fd >= 0)
            ::close(fd);
    }

    // Called by the library in the middle of a read. A null result means no passphrase, and the
    // read of the member then fails.
    static const char *askPassphrase(struct archive *, void *client)
    {
        auto *state = static_cast<State *>(client);
        if (!state->passphrases || state->attempts >= kMostPassphraseAttempts)
            return nullptr;
        std::optional<QByteArray> answer = state->passphrases->passphrase(state->path, state->attempts++);
        if (!answer)
            return nullptr;
        // The library gets a bare pointer, so the bytes must outlive this function; a pointer into
        // the local answer would dangle on return.
        state->passphrase = *answer;
        return state->passphrase.constData();
    }
};

ArchiveReader::ArchiveReader(std::unique_ptr<State> state) : m(std::move(state))
{
}

ArchiveReader::~ArchiveReader()
{
    // The explicit reset frees the handle while the locale scope is still in force. Left to the
    // member's own destruction, it would happen after the scope had ended.
    detail::Utf8LocaleScope locale;
    m.reset();
}

// Each early return leaves the clean-up to State's destructor, which copes with a handle or
// descriptor not yet set.
Result<std::unique_ptr<ArchiveReader>> ArchiveReader::open(const QString &path, ArchiveFamily family,
                                                           PassphraseSource *passphrases)
{
    detail::Utf8LocaleScope locale;
    auto state = std::make_unique<State>();
    state->path = path;
    state->family = family;
    state->passphrases = passphrases;
    // Non-blocking so that a FIFO named like an archive never hangs the
    // open; the fstat below refuses anything but a regular file.
    state->fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (state->fd < 0)
        return Error::fromErrno(errno, path);
    struct stat st;
    // Asks about the open descriptor, not the path, so the file checked is the very file read,
    // even if the path is replaced meanwhile.
    if (::fstat(state->fd, &st) != 0)
        return Error::fromErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        return Error::fromErrno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, path);
    ::fcntl(state->fd, F_SETFL, ::fcntl(state->fd, F_GETFL) & ~O_NONBLOCK);

    state->handle = archive_read_new();
    if (!state->handle)
        return Error::fromErrno(ENOMEM, path);
    supportFamily(state->handle, family);
    // LHA headers carry no reliable code: take the bytes as they are (the
    // ISO-8859-1 conversion is undone in next()) and let the archive layer
    // decide, instead of the library's guess, which fails on some headers.
    if (hasLha(family))
        archive_read_set_format_option(state->handle, "lha", "hdrcharset", "ISO-8859-1");
    archive_read_set_passphrase_callback(state->handle, state.get(), &State::askPassphrase);
    auto notRecognised = [&] {
        Error error = detail::archiveError(state->handle, path);
        if (error.errorCode == EIO) // the library gave no errno: its reading failed
            error.errorCode = EILSEQ;
        return error;
    };
    if (archive_read_open_fd(state->handle, state->fd, kBlockSize) != ARCHIVE_OK)
        return notRecognised();
    const int r = archive_read_next_header(state->handle, &state->first);
    // A warning still comes with a usable header, so just results below ARCHIVE_WARN count as
    // failure. The end of the archive is no error either: an archive without members opens, and
    // the first next() returns false.
    if (r < ARCHIVE_WARN && r != ARCHIVE_EOF)
        return notRecognised();
    if (r == ARCHIVE_EOF)
        state->first = nullptr;
    // The raw reader takes any file: it counts only under a compression
    // filter, as a single compressed file (x.txt.gz).
    if ((archive_format(state->handle) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW
        && archive_filter_count(state->handle) <= 1)
        return Error::fromErrno(EILSEQ, path);
    return std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(state)));
}

Result<bool> ArchiveReader::next(ArchiveMember &member)
{
    detail::Utf8LocaleScope locale;
    struct archive_entry *entry = nullptr;
    // The first header was consumed in open(); asking the library again here would skip the first
    // member.
    if (!m->firstTaken) {
        m->firstTaken = true;
        entry = m->first;
        if (!entry)
            return false;
    } else {
        const int r = archive_read_next_header(m->handle, &entry);
        if (r == ARCHIVE_EOF)
            return false;
        if (r < ARCHIVE_WARN)
            return detail::archiveError(m->handle, m->path);
    }
    // Start from the defaults, or fields the new header does not set, such as linkTarget, would
    // keep the previous member's values.
    member = ArchiveMember();
    const int format = archive_format(m->handle);
    if ((format & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW) {
        // A single compressed file: named after the archive, less its
        // compression extension.
        const QString fileName = m->path.mid(m->path.lastIndexOf(u'/') + 1);
        const qsizetype dot = fileName.lastIndexOf(u'.');
        // "/a/x.txt.gz" gives "x.txt". A name without a dot, or with its dot in first place, has
        // no extension to drop: "notes" becomes "notes.data" and ".gz" becomes ".gz.data".
        member.rawName = encodeFileName(dot > 0 ? fileName.left(dot) : fileName + QStringLiteral(".data"));
    } else if (const char *name = archive_entry_pathname(entry)) {
        member.rawName = QByteArray(name);
        if ((format & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_LHA) {
            // Back from the ISO-8859-1 reading to the stored bytes.
            const QString latin = QString::fromUtf8(member.rawName);
            // A stored byte E9 arrives as the UTF-8 pair C3 A9, is read as U+00E9 and goes back to
            // the one byte E9.
            member.rawName = latin.toLatin1();
        }
    } else if (const char *utf8 = archive_entry_pathname_utf8(entry)) {
        member.rawName = QByteArray(utf8);
    }
    const char *hardLink = archive_entry_hardlink(entry);
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        // The library marks a hard link by its target while the type stays that of a regular file,
        // so the type alone does not tell.
        member.type = hardLink ? ArchiveMemberType::HardLink : ArchiveMemberType::Regular;
        break;
    case AE_IFDIR:
        member.type = ArchiveMemberType::Directory;
        break;
    case AE_IFLNK:
        member.type = ArchiveMemberType::Symlink;
        break;
    default:
        member.type = hardLink ? ArchiveMemberType::HardLink : ArchiveMemberType::Other;
        break;
    }
    if (member.type == ArchiveMemberType::HardLink) {
        member.linkTarget = QByteArray(hardLink);
        if ((format & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_LHA)
            member.linkTarget = QString::fromUtf8(member.linkTarget).toLatin1();
    } else if (member.type == ArchiveMemberType::Symlink) {
        if (const char *target = archive_entry_symlink(entry))
            member.linkTarget = QByteArray(target);
    }
    // An unknown or negative size leaves the field unset; cast to unsigned, -1 would turn into
    // 2^64 - 1.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0)
        member.size = std::uint64_t(archive_entry_size(entry));
    if (member.type == ArchiveMemberType::Directory)
        member.size = 0;
    if (archive_entry_mtime_is_set(entry)) {
        member.written = archive_entry_mtime(entry);
        member.writtenNanoseconds = std::uint32_t(archive_entry_mtime_nsec(entry));
    }
    if (archive_entry_birthtime_is_set(entry))
        member.created = archive_entry_birthtime(entry);
    if (archive_entry_atime_is_set(entry))
        member.accessed = archive_entry_atime(entry);
    member.mode = archive_entry_perm(entry) & 07777;
    member.encrypted = archive_entry_is_encrypted(entry);
    m->currentEncrypted = member.encrypted;
    return true;
}

// The block belongs to the library and is not copied. At the member's end data and offset are left
// as they were.
Result<bool> ArchiveReader::readBlock(const char *&data, std::size_t &size, std::int64_t &offset)
{
    detail::Utf8LocaleScope locale;
    const void *block = nullptr;
    la_int64_t at = 0;
    const int r = archive_read_data_block(m->handle, &block, &size, &at);
    if (r == ARCHIVE_EOF)
        return false;
    if (r < ARCHIVE_WARN) {
        Error error = detail::archiveError(m->handle, m->path);
        // For an encrypted member every read failure is reported as EACCES, so damaged data in it
        // gives the same code as a missing or wrong passphrase.
        if (m->currentEncrypted)
            error.errorCode = EACCES;
        return error;
    }
    data = static_cast<const char *>(block);
    offset = at;
    return true;
}

// Usable before the first next(), since open() has read a header and the library knows format and
// filters from then on.
ArchiveFormatInfo ArchiveReader::format() const
{
    ArchiveFormatInfo info;
    if (const char *name = archive_format_name(m->handle))
        info.name = QString::fromUtf8(name);
    const int filters = archive_filter_count(m->handle);
    // The count includes the library's own layer for the plain file: 1 for x.zip, 2 for x.tar.gz.
    // Filter 0 is the one closest to the format.
    info.compression = filters > 1 ? compressionOf(archive_filter_code(m->handle, 0)) : ArchiveCompression::None;
    switch (archive_format(m->handle) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
        info.writableAs = ArchiveWriteFormat::Zip;
        break;
    case ARCHIVE_FORMAT_7ZIP:
        info.writableAs = ArchiveWriteFormat::SevenZip;
        break;
    case ARCHIVE_FORMAT_TAR:
        info.writableAs = ArchiveWriteFormat::Tar;
        break;
    case ARCHIVE_FORMAT_RAW:
        info.writableAs = ArchiveWriteFormat::SingleFile;
        break;
    default:
        break;
    }
    // A compression the writer does not have (compress, lzip, ...) makes
    // the archive read-only.
    if (filters > 1 && info.compression == ArchiveCompression::None)
        info.writableAs.reset();
    return info;
}

const QString &ArchiveReader::path() const
{
    return m->path;
}

} // namespace vexo::platform
