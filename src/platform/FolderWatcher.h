#pragma once

#include "platform/Result.h"

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vexo::platform {

// Notices changes of names, attributes, sizes and write times inside a
// folder, and with a subtree inside every folder below it, through inotify.
// A change is only recorded: takeChange() tells, without waiting, whether
// one arrived since the last call, and changed() is emitted once for the
// first change after each takeChange(), so a burst of thousands of events
// costs one signal. Lives on the UI thread (it needs an event loop); the
// cost is one inotify watch per folder and reading the event queue when it
// has something.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWatchLimit = 8192;
    static constexpr int kMaximumDepth = 64;

    explicit FolderWatcher(QObject *parent = nullptr);
    ~FolderWatcher() override;

    // Stops any watch, then watches folder (ending in '/'). With subtree,
    // each folder below it gets a watch of its own (not through symbolic
    // links, not into other file systems, kMaximumDepth levels deep) and
    // folders created later are added as they appear. Fails with the errno
    // of the folder when it cannot be watched, and with ENOSPC when the
    // subtree needs more than watchLimit watches or the system's limit is
    // reached; nothing is watched then.
    Result<void> watch(const QString &folder, bool subtree, int watchLimit = kDefaultWatchLimit);
    void stop();

    bool isWatching() const { return m_fd >= 0; }
    const QString &folder() const { return m_folder; }
    bool isSubtree() const { return m_subtree; }
    int watchCount() const { return int(m_folders.size()); }

    // True when a change arrived since the last call (or since watch());
    // clears the record.
    bool takeChange();
    bool hasChange() const { return m_changed; }

signals:
    void changed();
    // The watched folder was deleted, moved away or unmounted; watching
    // has stopped.
    void folderGone();
    // A watched subtree grew past the watch limit; watching has stopped.
    void limitReached();

private:
    void onReadable();
    // Adds a watch on folder and, for a subtree, on the folders below it;
    // 0 or an errno.
    int addTree(const QString &folder, int depth);
    void noteChange();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_folder;
    bool m_subtree = false;
    int m_watchLimit = kDefaultWatchLimit;
    int m_rootWatch = -1;
    std::uint64_t m_device = 0;
    QHash<int, QString> m_folders; // watch descriptor -> folder ending in '/'
    bool m_changed = false;
    bool m_signalled = false;
};

} // namespace vexo::platform
