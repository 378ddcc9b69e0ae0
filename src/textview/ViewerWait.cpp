/*
 * Keeps the window alive during long work while an application-wide event filter holds back input.
 * Escape, seen by the filter, and the session button, seen by step() in the host's flags, both end
 * in m_cancel. Work on the UI thread polls through keepWaiting(); run() moves it to a worker and
 * spins a local event loop, with a timer calling step().
 */
#include "textview/ViewerWait.h"

#include "pane/BusyFlag.h"
#include "pane/ViewerHost.h"
#include "settings/StringTable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <thread>

namespace vexo {

namespace {

constexpr int kTextCancel = 196;
constexpr int kWorkAnalysingText = 1;
// Bits of the frame's session word.
constexpr std::uint16_t kEscapeCancels = 0x1;
constexpr std::uint16_t kCancelRequested = 0x4;
constexpr int kTickMs = 20;

} // namespace

ViewerWait::ViewerWait(ViewerHost &host) : m_host(host), m_busy(std::make_unique<BusyScope>())
{
    m_clock.start();
    QCoreApplication::instance()->installEventFilter(this);
}

ViewerWait::~ViewerWait()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // A wait shorter than the delay has put nothing on the host, so there is nothing to take away.
    if (m_busyShown) {
        m_host.removeSessionControls();
        m_host.showWorkText(0);
    }
}

bool ViewerWait::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            m_cancel = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The session button is the one way to cancel by mouse.
        return watched->objectName() != QLatin1String("sessionButton");
    case QEvent::Close:
        return watched->isWidgetType();
    default:
        return false;
    }
}

// Nothing resets m_cancel, so once cancelled this keeps answering false.
bool ViewerWait::step()
{
    if (!m_busyShown && m_clock.elapsed() >= kBusyDelayMs) {
        m_busyShown = true;
        m_host.showWorkText(kWorkAnalysingText);
        m_host.createSessionControls(uiText(kTextCancel), kEscapeCancels, false);
    }
    if (m_busyShown && (m_host.sessionFlags() & kCancelRequested))
        m_cancel = true;
    return !m_cancel.load();
}

CTextData::KeepWaiting ViewerWait::keepWaiting()
{
    return [this] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kTickMs);
        return step();
    };
}

void ViewerWait::run(const std::function<void(const std::atomic<bool> &cancel)> &work)
{
    std::atomic<bool> done{false};
    QEventLoop loop;
    // The queued quit may be delivered after run() has returned, when the ticker saw done first;
    // the guard is null by then.
    QPointer<QEventLoop> guard(&loop);
    std::thread worker([&] {
        work(m_cancel);
        done = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard] {
            if (guard)
                guard->quit();
        }, Qt::QueuedConnection);
    });
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        step();
        if (done)
            loop.quit();
    });
    ticker.start();
    // A worker that ends between this test and exec() is still noticed, by its queued quit or the
    // next tick.
    if (!done)
        loop.exec();
    ticker.stop();
    // Cancelling only sets the flag: the worker uses locals of this call by reference, so it must
    // have ended before they go.
    worker.join();
}

} // namespace vexo
