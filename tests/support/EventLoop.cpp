/*
 * Spins the Qt event loop in short slices until a condition holds or a time has passed. The
 * condition is tested before the clock, so one that already holds succeeds whatever the bound.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vexo::test {

bool processEventsUntil(const std::function<bool()> &done, int boundMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void processEventsFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace vexo::test
