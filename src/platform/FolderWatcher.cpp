/*
 * Keeps one non-blocking inotify descriptor and a map from watch descriptor to folder path.
 * watch() stores the limit and the device before it calls addTree(), which reads both, and creates
 * the notifier last, so onReadable() starts with the root's descriptor known. onReadable() drains
 * the queue, adds watches for folders that appear, and ends in folderGone(), limitReached() or
 * noteChange(). Two flags keep "something changed" apart from "the signal went out", and
 * takeChange() clears both.
 */
#include "platform/FolderWatcher.h"

#include "platform/FileName.h"

#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

// Names, attributes, sizes and write times of the folder's items, plus the
// folder itself going away.
constexpr std::uint32_t kEventMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY
                                     | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK | IN_ONLYDIR
                                     | IN_DONT_FOLLOW;
// The kernel sends IN_UNMOUNT and IN_IGNORED without being asked, so kEventMask does not list
// them.
constexpr std::uint32_t kGoneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

FolderWatcher::FolderWatcher(QObject *parent) : QObject(parent) {}

FolderWatcher::~FolderWatcher()
{
    stop();
}

Result<void> FolderWatcher::watch(const QString &folder, bool subtree, int watchLimit)
{
    stop();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno(errno, folder);
    m_fd = fd;
    // The final slash matters: child paths are built by appending to it, and onReadable() counts
    // depth from this length.
    m_folder = folder.endsWith(u'/') ? folder : folder + u'/';
    m_subtree = subtree;
    m_watchLimit = std::max(1, watchLimit);
    struct stat st;
    if (::stat(encodeFileName(m_folder).constData(), &st) != 0) {
        // stop() closes the descriptor, which may overwrite errno.
        const int error = errno;
        stop();
        return Error::fromErrno(error, folder);
    }
    m_device = st.st_dev;
    if (const int error = addTree(m_folder, 0); error != 0) {
        stop();
        return Error::fromErrno(error, folder);
    }
    // addTree() stored the root under this exact string, so the reverse lookup finds its
    // descriptor.
    m_rootWatch = m_folders.key(m_folder, -1);
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::onReadable);
    return {};
}

void FolderWatcher::stop()
{
    // The notifier goes before the descriptor, or it would still be registered for a closed
    // number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // drops every watch at once
    m_fd = -1;
    m_folders.clear();
    m_rootWatch = -1;
    m_changed = false;
    m_signalled = false;
}

bool FolderWatcher::takeChange()
{
    const bool changed = m_changed;
    m_changed = false;
    m_signalled = false;
    return changed;
}

void FolderWatcher::noteChange()
{
    // Both flags are set before the signal, so a slot that calls takeChange() directly sees the
    // change and re-arms the next signal.
    m_changed = true;
    if (m_signalled)
        return;
    m_signalled = true;
    emit changed();
}

int FolderWatcher::addTree(const QString &folder, int depth)
{
    // With a limit of 1 the root still fits (size 0), and the first folder below it gives ENOSPC.
    if (m_folders.size() >= m_watchLimit)
        return ENOSPC;
    const QByteArray path = encodeFileName(folder);
    const int watch = ::inotify_add_watch(m_fd, path.constData(), kEventMask);
    if (watch < 0)
        return errno;
    // inotify returns the same descriptor for a folder it already watches, so a repeated add
    // replaces the path and leaves the count alone.
    m_folders.insert(watch, folder);
    if (!m_subtree || depth >= kMaximumDepth)
        return 0;

    // The folder is read after its watch exists: a subfolder created meanwhile shows up in the
    // listing, as an event, or as both.
    const int handle = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return 0; // watched, but its inside cannot be read: nothing below to add
    DIR *stream = ::fdopendir(handle);
    if (!stream) {
        ::close(handle);
        return 0;
    }
    QStringList children;
    while (const dirent *item = ::readdir(stream)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        // Some file systems leave the type unknown; fstatat() below decides then.
        if (item->d_type != DT_DIR && item->d_type != DT_UNKNOWN)
            continue;
        struct stat st;
        // Other file systems (and what cannot be asked) stay outside the tree.
        if (::fstatat(handle, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
            || st.st_dev != m_device)
            continue;
        children.append(folder + decodeFileName(item->d_name, qsizetype(std::strlen(item->d_name))) + u'/');
    }
    ::closedir(stream);
    // Recursion starts once the stream is closed, so one folder handle is open at a time whatever
    // the depth.
    for (const QString &child : children) {
        const int error = addTree(child, depth + 1);
        if (error == ENOSPC)
            return error;
        // A folder that vanished or refuses a watch is simply not watched.
    }
    return 0;
}

void FolderWatcher::onReadable()
{
    alignas(inotify_event) char buffer[64 * 1024];
    bool gone = false;
    bool overLimit = false;
    bool anyChange = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: the queue is empty
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Records vary in length: the header plus len bytes of zero-padded name.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            // Events were lost, so what changed is unknown; it counts as a change.
            if (event->mask & IN_Q_OVERFLOW) {
                anyChange = true;
                continue;
            }
            if (event->wd == m_rootWatch && (event->mask & kGoneMask)) {
                gone = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                m_folders.remove(event->wd); // a subfolder went; its parent reported it
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                continue;
            anyChange = true;
            if (m_subtree && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                const auto parent = m_folders.constFind(event->wd);
                if (parent == m_folders.constEnd())
                    continue;
                const QString child = *parent + decodeFileName(event->name, qsizetype(std::strlen(event->name))) + u'/';
                // With m_folder "/a/" and child "/a/b/c/" the rest is "b/c/": two slashes, depth
                // 2, the same number addTree()'s own recursion would give.
                int depth = 0;
                for (QChar c : QStringView(child).mid(m_folder.size()))
                    depth += c == u'/';
                if (depth <= kMaximumDepth && addTree(child, depth) == ENOSPC)
                    overLimit = true;
            }
        }
        if (gone || overLimit)
            break;
    }
    if (gone) {
        // Stopping first lets a slot call watch() again from within the signal.
        stop();
        emit folderGone();
        return;
    }
    if (overLimit) {
        stop();
        emit limitReached();
        return;
    }
    if (anyChange)
        noteChange();
}

} // namespace vexo::platform
