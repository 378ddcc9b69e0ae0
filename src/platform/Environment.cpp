/*
 * Finds the user's folders, identity and environment values through the process environment, the
 * password database and the kernel. Text passes through decodeFileName and encodeFileName, so
 * bytes that are not UTF-8 survive. The config and data folders build on homeDirectory when their
 * own variable is unusable, and a changed HOME shows at the next call because nothing is cached
 * here.
 */
#include "platform/Environment.h"

#include "platform/FileName.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// Unset, empty and relative values all give an empty string, which callers take as the sign to use
// their default.
QString environmentPath(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return decodeFileName(value, qsizetype(std::strlen(value)));
}

// The entry lives in static storage that a later lookup may overwrite, so callers decode the field
// they need at once.
const passwd *passwordEntry()
{
    return ::getpwuid(::getuid());
}

bool isPrivateFolderOfUser(const QByteArray &path)
{
    // lstat does not follow a symbolic link, so a link to a private folder fails S_ISDIR. A mode
    // of 0750 fails too, as 0750 & 077 leaves 050.
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

} // namespace

QString programFilePath(const QString &argv0)
{
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminating NUL, so the length has to come from n.
    if (n > 0)
        return decodeFileName(buffer.data(), n);
    return QDir::cleanPath(QDir::current().absoluteFilePath(argv0));
}

QString homeDirectory()
{
    QString home = environmentPath("HOME");
    if (home.isEmpty()) {
        if (const passwd *pw = passwordEntry(); pw && pw->pw_dir)
            home = decodeFileName(pw->pw_dir, qsizetype(std::strlen(pw->pw_dir)));
    }
    return home.isEmpty() ? QStringLiteral("/") : withSlash(home);
}

std::optional<QString> environmentValue(const QString &name)
{
    // A NUL would end the name early in getenv and look up a different variable.
    if (name.isEmpty() || name.contains(u'=') || name.contains(QChar(0)))
        return std::nullopt;
    const char *value = std::getenv(encodeFileName(name).constData());
    if (!value)
        return std::nullopt;
    // A variable set to nothing gives an empty string, not nullopt.
    return decodeFileName(value, qsizetype(std::strlen(value)));
}

QString configHome()
{
    const QString config = environmentPath("XDG_CONFIG_HOME");
    return config.isEmpty() ? homeDirectory() + QStringLiteral(".config/") : withSlash(config);
}

QString dataHome()
{
    const QString data = environmentPath("XDG_DATA_HOME");
    return data.isEmpty() ? homeDirectory() + QStringLiteral(".local/share/") : withSlash(data);
}

QString runtimeDirectory()
{
    const QString runtime = environmentPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolderOfUser(encodeFileName(runtime)))
        return withSlash(runtime);
    const QByteArray fallback = "/tmp/vexofiler-" + QByteArray::number(::getuid());
    // EEXIST is no failure yet: the check below decides whether the folder found there may be
    // used.
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isPrivateFolderOfUser(fallback))
        return {};
    return withSlash(decodeFileName(fallback));
}

QString expandEnvironmentReferences(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const bool percent = text.at(i) == u'%';
        const bool brace = text.at(i) == u'$' && i + 1 < text.size() && text.at(i + 1) == u'{';
        const qsizetype nameStart = percent ? i + 1 : i + 2;
        const qsizetype close = percent ? text.indexOf(u'%', nameStart) : brace ? text.indexOf(u'}', nameStart) : -1;
        // "50% off" has no second '%', so close is -1 and the '%' is copied as plain text.
        if (close < 0) {
            out += text.at(i++);
            continue;
        }
        const QString name = text.mid(nameStart, close - nameStart);
        const QByteArray encoded = encodeFileName(name);
        const bool usable = !name.isEmpty() && !encoded.contains('=') && !encoded.contains('\0');
        const char *value = usable ? std::getenv(encoded.constData()) : nullptr;
        if (value)
            out += decodeFileName(value, qsizetype(std::strlen(value)));
        else
            out += QStringView(text).mid(i, close + 1 - i);
        // For "%HOME%/a" close is 5, so scanning resumes at 6. The inserted value is never scanned
        // for references itself.
        i = close + 1;
    }
    return out;
}

QString userName()
{
    if (const passwd *pw = passwordEntry(); pw && pw->pw_name)
        return decodeFileName(pw->pw_name, qsizetype(std::strlen(pw->pw_name)));
    const char *login = std::getenv("USER");
    return login ? decodeFileName(login, qsizetype(std::strlen(login))) : QString();
}

std::uint32_t userId()
{
    return ::getuid();
}

std::int64_t peerUserId(std::intptr_t socketDescriptor)
{
    struct ucred credentials;
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    // The 64-bit result keeps every 32-bit uid distinct from -1.
    return credentials.uid;
}

} // namespace vexo::platform
