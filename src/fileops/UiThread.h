#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <optional>
#include <type_traits>

namespace vexo {

// Whether this is the thread the application's objects live on (true when
// there is no application).
inline bool isUiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// Runs work on the UI thread and returns its result, waiting for it; at
// once when already there. The UI thread must be serving its events (an
// operation's worker calls it while the UI thread waits in its loop).
template <typename Work>
std::invoke_result_t<Work> runOnUiThread(Work &&work)
{
    using Value = std::invoke_result_t<Work>;
    if (isUiThread())
        return work();
    if constexpr (std::is_void_v<Value>) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { work(); }, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Value> value;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { value.emplace(work()); }, Qt::BlockingQueuedConnection);
        return std::move(*value);
    }
}

} // namespace vexo
