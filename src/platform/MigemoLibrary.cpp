/*
 * Binds the Migemo library at run time and runs queries against one open dictionary. The calls
 * build on each other: load() fills the table of entry points, openDictionary() needs that table
 * and installs one of the two character writers, and query() needs the dictionary. Teardown runs
 * the other way, dictionary before library, because the closing function lives in the library's
 * code. readFileStart() stands apart and needs no library.
 */
#include "platform/MigemoLibrary.h"

#include "platform/FileName.h"

#include <migemo.h>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace vexo::platform {

namespace {

// The library builds the names of its conversion tables beside the
// dictionary in fixed buffers of 1024 bytes without checking the length: a
// longer folder overruns them and ends the process. The longest table name
// is 13 bytes, plus the separator and the terminating zero.
constexpr qsizetype kLongestDictionaryFolder = 1024 - 13 - 2;

// ASCII punctuation gets a backslash, which the expression engines read as
// "this character itself" whatever it is; letters, digits, the blank and
// control characters go as they are.
int writeAscii(unsigned int code, unsigned char *out)
{
    // The four ranges are what remains of 0x21 to 0x7E once digits and both letter cases are taken
    // out.
    const bool punctuation = (code >= 0x21 && code <= 0x2F) || (code >= 0x3A && code <= 0x40)
                             || (code >= 0x5B && code <= 0x60) || (code >= 0x7B && code <= 0x7E);
    int length = 0;
    if (punctuation) {
        // A null out asks for the length alone; all three writers must return the same count with
        // and without a buffer.
        if (out)
            out[length] = '\\';
        ++length;
    }
    if (out)
        out[length] = static_cast<unsigned char>(code);
    return length + 1;
}

int MIGEMO_CALLTYPE writeUtf8Character(unsigned int code, unsigned char *out)
{
    if (code < 0x80)
        return writeAscii(code, out);
    unsigned char bytes[4];
    int length;
    if (code < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        length = 2;
    } else if (code < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        length = 3;
    } else if (code < 0x200000) {
        bytes[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
        length = 4;
    } else {
        return 0; // the library's reader never produces this
    }
    // Each following byte carries six bits, highest first. For 0x3042 the first byte is 0xE0 | 3 =
    // 0xE3, then 0x80 | 0x01 = 0x81 and 0x80 | 0x02 = 0x82.
    for (int i = 1; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(0x80 | ((code >> (6 * (length - 1 - i))) & 0x3F));
    if (out) {
        for (int i = 0; i < length; ++i)
            out[i] = bytes[i];
    }
    return length;
}

int MIGEMO_CALLTYPE writeBytePairCharacter(unsigned int code, unsigned char *out)
{
    if (code < 0x80)
        return writeAscii(code, out);
    // Codes from 0x80 to 0xFF are single bytes of the encoding and go out unchanged; from 0x100
    // on, the high byte comes first, so 0x82A0 becomes 0x82 0xA0.
    if (code < 0x100) {
        if (out)
            out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    if (out) {
        out[0] = static_cast<unsigned char>((code >> 8) & 0xFF);
        out[1] = static_cast<unsigned char>(code & 0xFF);
    }
    return 2;
}

} // namespace

// decltype takes just the function types from the header, so the calls are type-checked while
// nothing here links against the library.
struct MigemoLibrary::EntryPoints {
    decltype(&::migemo_open) open = nullptr;
    decltype(&::migemo_close) close = nullptr;
    decltype(&::migemo_query) query = nullptr;
    decltype(&::migemo_release) release = nullptr;
    decltype(&::migemo_is_enable) isEnable = nullptr;
    decltype(&::migemo_setproc_int2char) setCharacterWriter = nullptr; // optional
};

MigemoLibrary::MigemoLibrary(QByteArray libraryName) : m_libraryName(std::move(libraryName)) {}

MigemoLibrary::~MigemoLibrary()
{
    unload();
}

Result<void> MigemoLibrary::load()
{
    if (m_handle)
        return {};
    // dlopen() reports through dlerror() and need not set errno; without the reset a stale value
    // could be taken for its cause.
    errno = 0;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the library's names from being used to resolve others.
    void *handle = ::dlopen(m_libraryName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const int code = errno != 0 ? errno : ELIBACC;
        return Error::fromErrno(code, QString::fromUtf8(m_libraryName));
    }
    auto *entries = new EntryPoints;
    auto find = [handle](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
        return slot != nullptr;
    };
    const bool complete = find(entries->open, "migemo_open") && find(entries->close, "migemo_close")
                          && find(entries->query, "migemo_query") && find(entries->release, "migemo_release")
                          && find(entries->isEnable, "migemo_is_enable");
    if (!complete) {
        delete entries;
        ::dlclose(handle);
        return Error::fromErrno(ENOSYS, QString::fromUtf8(m_libraryName));
    }
    // The result is ignored: a missing symbol leaves the slot null, which openDictionary() checks.
    find(entries->setCharacterWriter, "migemo_setproc_int2char");
    m_handle = handle;
    m_entries = entries;
    return {};
}

void MigemoLibrary::unload()
{
    // This must precede dlclose() and the deletion of the table, since it calls through both.
    closeDictionary();
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    delete m_entries;
    m_entries = nullptr;
}

bool MigemoLibrary::openDictionary(const QByteArray &path, CharacterBytes bytes)
{
    closeDictionary();
    // The library receives a C string, so a path with a zero byte inside would open a shorter name
    // than the one given.
    if (!m_handle || path.isEmpty() || path.contains('\0'))
        return false;
    // The index of the last slash is also the folder's length: in "/a/dict" it is 2, for "/a". The
    // limit works out at 1009 bytes, and a path without a slash is measured whole.
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > kLongestDictionaryFolder || (slash < 0 && path.size() > kLongestDictionaryFolder))
        return false;
    migemo *dictionary = m_entries->open(path.constData());
    if (!dictionary)
        return false;
    // An object can come back for a dictionary that is not usable; it still has to be closed.
    if (!m_entries->isEnable(dictionary)) {
        m_entries->close(dictionary);
        return false;
    }
    // The writer is set on the dictionary object, so each open installs it anew.
    m_escapesLiterals = m_entries->setCharacterWriter != nullptr;
    if (m_escapesLiterals)
        m_entries->setCharacterWriter(dictionary, bytes == CharacterBytes::Utf8 ? writeUtf8Character
                                                                                : writeBytePairCharacter);
    m_dictionary = dictionary;
    return true;
}

void MigemoLibrary::closeDictionary()
{
    if (m_dictionary && m_entries)
        m_entries->close(static_cast<migemo *>(m_dictionary));
    m_dictionary = nullptr;
}

QByteArray MigemoLibrary::query(const QByteArray &query) const
{
    if (!m_dictionary || query.isEmpty())
        return {};
    auto *dictionary = static_cast<migemo *>(m_dictionary);
    // The library reads up to the first zero byte.
    const QByteArray text = query.left(query.indexOf('\0') < 0 ? query.size() : query.indexOf('\0'));
    unsigned char *answer = m_entries->query(dictionary, reinterpret_cast<const unsigned char *>(text.constData()));
    if (!answer)
        return {};
    // The answer belongs to the library: copy it up to its zero byte, then hand it back with
    // release.
    QByteArray expression(reinterpret_cast<const char *>(answer));
    m_entries->release(dictionary, answer);
    return expression;
}

Result<QByteArray> MigemoLibrary::readFileStart(const QByteArray &path, int maxBytes)
{
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer. The type is then checked on the
    // descriptor itself, so the file tested is the file read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno(errno, decodeFileName(path));
    struct stat status {};
    const int statusCode = ::fstat(fd, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
    if (statusCode != 0) {
        ::close(fd);
        return Error::fromErrno(statusCode, decodeFileName(path));
    }
    QByteArray data(maxBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    // read() may return less than asked, so the loop runs until maxBytes or the end of the file;
    // truncate() then cuts the uninitialised rest.
    while (filled < maxBytes) {
        const ssize_t n = ::read(fd, data.data() + filled, size_t(maxBytes - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return Error::fromErrno(code, decodeFileName(path));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    data.truncate(filled);
    return data;
}

} // namespace vexo::platform
