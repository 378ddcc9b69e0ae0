/*
 * Starts programs with posix_spawn and finds what to start. Words are encoded to bytes, checked
 * and laid out as argv; file actions and attributes then describe the child's folder, descriptors,
 * signals and session. Opening by association looks up xdg-open on PATH, makes the path absolute
 * and goes through the same start. A start that fails is returned as an Error, while the exit
 * status of a started program is dropped.
 */
#include "platform/ProcessLauncher.h"

#include "platform/FileName.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vexo::platform {

namespace {

constexpr const char *kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// The S_ISREG test is needed because a folder with search permission also passes access() with
// X_OK. stat() follows links, so a link to a program counts.
bool isExecutableFile(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

// A posix_spawn object, destroyed when it was made; check() keeps the
// first failure of the calls that fill it.
template <typename T, int (*Init)(T *), int (*Destroy)(T *)>
class SpawnObject {
public:
    SpawnObject() { m_error = Init(&m_object); }
    ~SpawnObject()
    {
        if (m_error == 0)
            Destroy(&m_object);
    }
    // A copy would destroy the same posix_spawn object twice.
    SpawnObject(const SpawnObject &) = delete;
    SpawnObject &operator=(const SpawnObject &) = delete;
    T *get() { return &m_object; }
    int error() const { return m_error; }
    void check(int result)
    {
        if (m_error == 0)
            m_error = result;
    }

private:
    T m_object;
    int m_error;
};

using SpawnActions = SpawnObject<posix_spawn_file_actions_t, ::posix_spawn_file_actions_init,
                                 ::posix_spawn_file_actions_destroy>;
using SpawnAttributes = SpawnObject<posix_spawnattr_t, ::posix_spawnattr_init, ::posix_spawnattr_destroy>;

} // namespace

Result<void> startDetachedProcess(const QString &program, const QStringList &arguments,
                                  const QString &workingDirectory)
{
    std::vector<QByteArray> words;
    words.reserve(size_t(arguments.size()) + 1);
    words.push_back(encodeFileName(program));
    for (const QString &argument : arguments)
        words.push_back(encodeFileName(argument));
    // argv words are C strings, so "a\0b" would arrive cut to "a"; refuse it instead.
    for (const QByteArray &word : words) {
        if (word.contains('\0'))
            return Error::fromErrno(EINVAL, program);
    }
    // argv points into the buffers of words, which must stay alive and unchanged until posix_spawn
    // returns.
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    const QByteArray folder = encodeFileName(workingDirectory);
    // File actions run in the child in the order added and before the exec, so a relative program
    // path is resolved inside workingDirectory. When that is empty, the child keeps this process's
    // folder.
    if (!workingDirectory.isEmpty())
        actions.check(::posix_spawn_file_actions_addchdir_np(actions.get(), folder.constData()));
    actions.check(::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    // Descriptors opened without O_CLOEXEC by libraries must not leak into
    // programs that outlive this one.
    actions.check(::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1));

    // Blocked and ignored signals survive an exec, so both are reset; otherwise the program could
    // start deaf to a signal this process blocks or ignores. The values take effect only through
    // the flags set below.
    SpawnAttributes attributes;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    attributes.check(::posix_spawnattr_setsigmask(attributes.get(), &none));
    attributes.check(::posix_spawnattr_setsigdefault(attributes.get(), &all));
    attributes.check(::posix_spawnattr_setflags(attributes.get(),
                                                POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));
    // The calls above are not checked one by one; the first error of each object surfaces here,
    // before any child exists.
    if (actions.error() != 0)
        return Error::fromErrno(actions.error(), program);
    if (attributes.error() != 0)
        return Error::fromErrno(attributes.error(), program);

    pid_t pid = 0;
    // glibc reports a failed chdir or exec of the child here, and reaps it.
    const int result = ::posix_spawn(&pid, words.front().constData(), actions.get(), attributes.get(), argv.data(), environ);
    if (result != 0)
        return Error::fromErrno(result, program);
    // Until it is waited for, an ended child stays a zombie as long as this process runs. The
    // thread holds its own copy of pid and is detached, so the caller returns at once; waitpid is
    // repeated when a signal interrupts it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Result<void>::success();
}

Result<void> openWithAssociation(const QString &path, const QString &workingDirectory)
{
    const QString opener = findExecutableOnPath(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Error::fromErrno(ENOENT, QStringLiteral("xdg-open"));
    // Absolute, so that a name beginning with '-' is never read as an option.
    QString target = path;
    // For example "-n.txt" with the working directory "/tmp" becomes "/tmp/-n.txt".
    if (!target.startsWith(u'/')) {
        QString folder = workingDirectory;
        if (folder.isEmpty()) {
            char buffer[PATH_MAX];
            if (::getcwd(buffer, sizeof buffer))
                folder = decodeFileName(buffer, qsizetype(std::strlen(buffer)));
        }
        if (!folder.endsWith(u'/'))
            folder += u'/';
        target = folder + target;
    }
    return startDetachedProcess(opener, {target}, workingDirectory);
}

// Entries are tried in PATH order and the first match wins. A PATH that is set but empty yields no
// absolute entry, so nothing is found; the default folders serve only when it is unset.
QString findExecutableOnPath(const QString &name)
{
    // A '/' in name would let it reach outside the folder being tried.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const char *path = std::getenv("PATH");
    const QByteArray folders = path ? QByteArray(path) : QByteArray(kDefaultPath);
    const QByteArray encodedName = encodeFileName(name);
    for (const QByteArray &folder : folders.split(':')) {
        // An empty or relative entry would make the current folder decide
        // which program runs.
        if (!folder.startsWith('/'))
            continue;
        // Both "/usr/bin" and "/usr/bin/" give "/usr/bin/xdg-open" for xdg-open.
        QByteArray candidate = folder;
        if (!candidate.endsWith('/'))
            candidate += '/';
        candidate += encodedName;
        if (isExecutableFile(candidate))
            return decodeFileName(candidate);
    }
    return {};
}

LaunchTarget launchTargetOf(const QString &path)
{
    const QByteArray encoded = encodeFileName(path);
    struct stat st;
    // Any failure of stat counts as Missing, including a dangling link or a parent folder that may
    // not be searched.
    if (::stat(encoded.constData(), &st) != 0)
        return LaunchTarget::Missing;
    // Folders and files without execute permission are Other.
    return isExecutableFile(encoded) ? LaunchTarget::Executable : LaunchTarget::Other;
}

} // namespace vexo::platform
