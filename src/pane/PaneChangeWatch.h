#pragma once

#include "platform/FileSystem.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace vexo {

namespace platform {
class FolderWatcher;
}

// How one pane notices that its folder changed, and when it should re-read.
// Local folders are watched by change notification (the whole subtree in
// list mode, falling back to polling when the subtree needs too many
// watches); network, FUSE and removable file systems, and every folder
// when FilerOpt asks for time stamps, are polled by the folder's last-write
// time every AutoRefreshTime seconds, the query running on a worker so that
// a dead mount never stalls the window. Bursts coalesce: the first change
// after a quiet spell is re-read after kSettleMs, later ones at most every
// kMinimumIntervalMs (longer when a re-read is slow), and changes that
// arrive while a re-read runs are not lost. UI thread.
class PaneChangeWatch : public QObject {
    Q_OBJECT
public:
    enum class Mode { None, Notification, TimeStamp };

    static constexpr int kSettleMs = 100;
    static constexpr int kMinimumIntervalMs = 1000;
    static constexpr int kBusyRetryMs = 250;
    static constexpr int kSlowCloseMs = 500;

    // FilerOpt bits of change detection.
    static constexpr std::uint32_t kUseTimeStamp = 0x4000000;
    static constexpr std::uint32_t kNotifyLocalDrives = 0x40000000;

    struct Target {
        QString folder; // "" (drive list, virtual places): nothing is watched
        platform::MountPoint mount;
        bool subtree = false; // list mode
        int autoRefreshSeconds = 0;
        std::uint32_t filerOpt = 0;
        int subtreeWatchLimit = 8192; // beyond it a subtree is polled
    };

    explicit PaneChangeWatch(QObject *parent = nullptr);
    ~PaneChangeWatch() override;

    // While ready() is false (the pane or the program is busy), changes are
    // held and offered again shortly after.
    void setReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }

    // Starts watching target; a watch already running on the same folder in
    // the same way goes on, so that what changes during a re-read is seen.
    void start(const Target &target);
    void stop();
    Mode mode() const { return m_mode; }

signals:
    // The folder changed: re-read it (the pane calls start() again after).
    void refreshWanted();
    // The folder is gone (deleted, moved, unmounted); watching has stopped.
    void folderGone();
    // Closing a change notification took longer than kSlowCloseMs.
    void slowClose();

private:
    struct Stamp {
        std::int64_t seconds = 0;
        std::uint32_t nanoseconds = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    enum class StampState { Unknown, Known, Gone };

    static Mode modeFor(const Target &target);
    void startNotification();
    void startPolling();
    void queryStamp();
    void onStamp(std::uint64_t generation, StampState state, Stamp stamp);
    void scheduleRefresh(int delayMs);
    void onRefreshDue();
    void onGone();
    bool isReady() const { return !m_ready || m_ready(); }

    std::function<bool()> m_ready;
    Target m_target;
    Mode m_requestedMode = Mode::None; // what the target asked for
    Mode m_mode = Mode::None;          // what runs (polling after a subtree outgrew its watches)
    std::uint64_t m_generation = 0; // bumped by every (re)start and stop
    platform::FolderWatcher *m_watcher = nullptr;
    QTimer m_pollTimer;
    QTimer m_refreshTimer;
    bool m_queryRunning = false;
    bool m_refreshPending = false;
    bool m_gonePending = false;
    bool m_hasStamp = false;
    Stamp m_stamp;
    QElapsedTimer m_sinceRefresh;
    qint64 m_lastRefreshCostMs = 0;
};

} // namespace vexo
