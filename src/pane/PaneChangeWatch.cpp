#include "pane/PaneChangeWatch.h"

#include "platform/FolderWatcher.h"
#include "platform/MountTable.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace vexo {

namespace {

// Time-stamp queries still running. A watch that goes waits a little for
// them, so that none is left using the program's libraries while it ends;
// one stuck on a dead mount is left behind.
std::atomic<int> s_queriesRunning{0};
constexpr auto kQueryWait = std::chrono::milliseconds(500);

} // namespace

PaneChangeWatch::PaneChangeWatch(QObject *parent) : QObject(parent), m_watcher(new platform::FolderWatcher(this))
{
    m_pollTimer.setSingleShot(true);
    m_refreshTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &PaneChangeWatch::queryStamp);
    connect(&m_refreshTimer, &QTimer::timeout, this, &PaneChangeWatch::onRefreshDue);
    connect(m_watcher, &platform::FolderWatcher::changed, this, [this] { scheduleRefresh(kSettleMs); });
    connect(m_watcher, &platform::FolderWatcher::folderGone, this, &PaneChangeWatch::onGone);
    connect(m_watcher, &platform::FolderWatcher::limitReached, this, [this] {
        m_mode = Mode::TimeStamp;
        startPolling();
        scheduleRefresh(kSettleMs); // what made the tree grow is not shown yet
    });
}

PaneChangeWatch::~PaneChangeWatch()
{
    ++m_generation; // results still on their way are dropped
    const auto until = std::chrono::steady_clock::now() + kQueryWait;
    while (s_queriesRunning.load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PaneChangeWatch::Mode PaneChangeWatch::modeFor(const Target &target)
{
    if (!target.folder.startsWith(u'/') || target.autoRefreshSeconds <= 0)
        return Mode::None;
    const bool fixed = target.mount.driveType == platform::DriveType::Fixed;
    if ((target.filerOpt & kUseTimeStamp) && !((target.filerOpt & kNotifyLocalDrives) && fixed))
        return Mode::TimeStamp;
    // An unknown mount (none found) is taken for a local one.
    if (!target.mount.fileSystemType.isEmpty() && !platform::supportsChangeNotification(target.mount))
        return Mode::TimeStamp;
    return Mode::Notification;
}

void PaneChangeWatch::start(const Target &target)
{
    const Mode requested = modeFor(target);
    const bool sameWatch = requested != Mode::None && requested == m_requestedMode && m_mode != Mode::None
        && target.folder == m_target.folder && target.subtree == m_target.subtree
        && target.autoRefreshSeconds == m_target.autoRefreshSeconds
        && target.subtreeWatchLimit == m_target.subtreeWatchLimit;
    if (sameWatch && (m_mode == Mode::TimeStamp || m_watcher->isWatching())) {
        m_target = target;
        return;
    }
    stop();
    m_target = target;
    m_requestedMode = requested;
    m_mode = requested;
    if (m_mode == Mode::Notification)
        startNotification();
    else if (m_mode == Mode::TimeStamp)
        startPolling();
}

void PaneChangeWatch::stop()
{
    ++m_generation;
    if (m_watcher->isWatching()) {
        QElapsedTimer closing;
        closing.start();
        m_watcher->stop();
        if (closing.elapsed() > kSlowCloseMs)
            emit slowClose();
    }
    m_pollTimer.stop();
    m_refreshTimer.stop();
    m_mode = Mode::None;
    m_requestedMode = Mode::None;
    m_queryRunning = false;
    m_refreshPending = false;
    m_gonePending = false;
    m_hasStamp = false;
}

void PaneChangeWatch::startNotification()
{
    const Result<void> watching = m_watcher->watch(m_target.folder, m_target.subtree, m_target.subtreeWatchLimit);
    if (watching)
        return;
    if (watching.error().errorCode == ENOSPC) {
        m_mode = Mode::TimeStamp; // too many folders below for notification
        startPolling();
        return;
    }
    m_mode = Mode::None; // a folder that cannot be watched is simply not watched
}

void PaneChangeWatch::startPolling()
{
    m_hasStamp = false;
    m_queryRunning = false;
    queryStamp();
}

void PaneChangeWatch::queryStamp()
{
    if (m_mode != Mode::TimeStamp)
        return;
    if (m_queryRunning) {
        // The last query has not come back (a dead mount): ask again later.
        m_pollTimer.start(m_target.autoRefreshSeconds * 1000);
        return;
    }
    m_queryRunning = true;
    // The folder itself, without its separator unless it is the root.
    QString path = m_target.folder;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const std::uint64_t generation = m_generation;
    QPointer<PaneChangeWatch> self(this);
    // A thread of its own, left to itself: a query stuck on a dead mount
    // must not hold up a pool that is waited for when the program ends.
    ++s_queriesRunning;
    std::thread([captured = std::move(self), generation, folder = std::move(path)]() mutable {
        struct Finished {
            ~Finished() { --s_queriesRunning; }
        } finished;
        // Moved out, so that they are gone before the count goes down.
        const QPointer<PaneChangeWatch> self = std::move(captured);
        const QString path = std::move(folder);
        const Result<platform::FileStatus> status =
            platform::fileSystem().status(path, platform::FileSystem::Links::Follow);
        StampState state = StampState::Unknown;
        Stamp stamp;
        if (status && status->isDirectory()) {
            state = StampState::Known;
            stamp = Stamp{status->written, status->writtenNanoseconds, status->inode};
        } else if (status || status.error().errorCode == ENOENT || status.error().errorCode == ENOTDIR) {
            state = StampState::Gone;
        }
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return; // the program ended meanwhile
        QMetaObject::invokeMethod(
            application,
            [self, generation, state, stamp] {
                if (self)
                    self->onStamp(generation, state, stamp);
            },
            Qt::QueuedConnection);
    }).detach();
}

void PaneChangeWatch::onStamp(std::uint64_t generation, StampState state, Stamp stamp)
{
    if (generation != m_generation || m_mode != Mode::TimeStamp)
        return;
    m_queryRunning = false;
    if (state == StampState::Gone) {
        onGone();
        return;
    }
    if (state == StampState::Known) {
        if (m_hasStamp && stamp != m_stamp)
            scheduleRefresh(0);
        m_stamp = stamp;
        m_hasStamp = true;
    } else if (!m_hasStamp) {
        m_mode = Mode::None; // the first reading failed: nothing is watched
        return;
    }
    m_pollTimer.start(m_target.autoRefreshSeconds * 1000);
}

void PaneChangeWatch::scheduleRefresh(int delayMs)
{
    m_refreshPending = true;
    if (m_refreshTimer.isActive())
        return;
    qint64 wait = delayMs;
    if (m_sinceRefresh.isValid()) {
        // A slow re-read waits longer, so that a burst cannot keep the pane
        // re-reading all the time.
        const qint64 interval = std::max<qint64>(kMinimumIntervalMs, 4 * m_lastRefreshCostMs);
        wait = std::max(wait, interval - m_sinceRefresh.elapsed());
    }
    m_refreshTimer.start(int(std::clamp<qint64>(wait, 0, 60000)));
}

void PaneChangeWatch::onRefreshDue()
{
    if (m_gonePending) {
        onGone();
        return;
    }
    if (!m_refreshPending)
        return;
    if (!isReady()) {
        m_refreshTimer.start(kBusyRetryMs);
        return;
    }
    m_refreshPending = false;
    m_watcher->takeChange();
    const std::uint64_t generation = m_generation;
    QElapsedTimer cost;
    cost.start();
    emit refreshWanted();
    m_lastRefreshCostMs = cost.elapsed();
    m_sinceRefresh.start();
    if (generation != m_generation)
        return; // the pane moved on and watches something else now
    // Changes made while the folder was read are read in a next round,
    // spaced from this one.
    if (m_refreshPending || m_watcher->hasChange()) {
        m_refreshTimer.stop();
        scheduleRefresh(kSettleMs);
    }
}

void PaneChangeWatch::onGone()
{
    if (!isReady()) {
        m_gonePending = true;
        m_refreshTimer.start(kBusyRetryMs);
        return;
    }
    stop();
    emit folderGone();
}

} // namespace vexo
