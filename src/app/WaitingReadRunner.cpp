#include "app/WaitingReadRunner.h"

#include "pane/BusyFlag.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vexo {

namespace {

// Swallows user input while a read runs; Escape cancels it.
class InputGate : public QObject {
public:
    explicit InputGate(std::function<void()> onEscape) : m_onEscape(std::move(onEscape)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                m_onEscape();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> m_onEscape;
};

struct SharedRead {
    platform::ListingControl control;
    std::atomic<bool> finished{false};
};

} // namespace

WaitingReadRunner::WaitingReadRunner(Progress progress) : m_progress(std::move(progress)), m_pool(new QThreadPool)
{
    // Reads stuck on dead mounts each hold a thread; give them room.
    m_pool->setMaxThreadCount(32);
}

WaitingReadRunner::~WaitingReadRunner()
{
    // A read given up on a dead mount may never return: the program must
    // still end, so such a pool is left to the end of the process.
    if (m_pool->waitForDone(200))
        delete m_pool;
}

bool WaitingReadRunner::run(std::function<void(platform::ListingControl &)> work)
{
    BusyScope busy;
    auto shared = std::make_shared<SharedRead>();
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    m_pool->start([shared, work = std::move(work), loopGuard]() {
        work(shared->control);
        shared->finished = true;
        // Wakes the waiting loop (if it still waits) on its own thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [loopGuard] {
            if (loopGuard)
                loopGuard->quit();
        }, Qt::QueuedConnection);
    });

    InputGate gate([&] {
        shared->control.cancelled = true;
        loop.quit();
    });
    QCoreApplication::instance()->installEventFilter(&gate);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (shared->finished)
            loop.quit();
        else if (elapsed.elapsed() >= kProgressDelayMs && m_progress)
            m_progress(shared->control.itemsRead.load());
    });
    ticker.start();
    if (!shared->finished)
        loop.exec(); // input reaches the gate, which swallows it

    ticker.stop();
    QCoreApplication::instance()->removeEventFilter(&gate);
    if (m_progress && elapsed.elapsed() >= kProgressDelayMs)
        m_progress(std::nullopt);
    // A cancelled read that finished anyway reports the cancel itself.
    return shared->finished.load();
}

} // namespace vexo
