/*
 * Passes commands and progress from the operation to the UI thread under one mutex, with the
 * session flags apart in an atomic. A producer stores its data, sets m_pending and calls the
 * wake-up only if the flag was clear; take empties the queue and clears it. Many calls can thus
 * share one wake-up and arrive as one batch.
 */
#include "fileops/OperationChannel.h"

namespace vexo {

void OperationChannel::setWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(m_mutex);
    m_wakeUp = std::move(wakeUp);
}

bool OperationChannel::markPending()
{
    const bool wasIdle = !m_pending;
    m_pending = true;
    return wasIdle;
}

void OperationChannel::wake(bool needed)
{
    if (!needed)
        return;
    // The callback is copied under the lock and run outside it: the mutex is not recursive, so a
    // callback that entered the channel again would deadlock.
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_mutex);
        wakeUp = m_wakeUp;
    }
    if (wakeUp)
        wakeUp();
}

void OperationChannel::enqueue(Command command)
{
    bool needed;
    {
        std::lock_guard lock(m_mutex);
        m_commands.append(std::move(command));
        needed = markPending();
    }
    wake(needed);
}

void OperationChannel::beginLogSession()
{
    // At once, not when the window gets to it: the operation's next check
    // must not see the cancel of a session before.
    m_flags.store(SessionFlag::EscapeCancels);
    {
        std::lock_guard lock(m_mutex);
        // Drops progress not yet taken, so a value from an earlier session is not delivered in
        // this one.
        m_progress = {};
        m_progressChanged = false;
    }
    enqueue({Command::Kind::BeginSession, {}});
}

void OperationChannel::appendLog(const QString &text, bool newLine)
{
    enqueue({newLine ? Command::Kind::Line : Command::Kind::Continuation, text});
}

void OperationChannel::showPrompt(bool suppress)
{
    enqueue({Command::Kind::Prompt, {}, suppress});
}

void OperationChannel::endLogSession()
{
    enqueue({Command::Kind::EndSession, {}});
}

bool OperationChannel::reportProgress(std::int64_t total, std::int64_t done, int shift)
{
    bool needed;
    {
        std::lock_guard lock(m_mutex);
        // Only the starting call stores total and shift; later calls change done alone, and their
        // total and shift are ignored.
        if (done == 0) {
            m_progress = Progress{true, total, shift, 0};
        } else {
            m_progress.done = done;
        }
        m_progressChanged = true;
        needed = markPending();
    }
    wake(needed);
    return !isCancelRequested();
}

bool OperationChannel::isCancelRequested() const
{
    return m_flags.load() & SessionFlag::CancelRequested;
}

OperationChannel::Batch OperationChannel::take()
{
    std::lock_guard lock(m_mutex);
    Batch batch;
    batch.commands.swap(m_commands);
    if (m_progressChanged) {
        batch.progress = m_progress;
        // Each start is delivered once. The other fields stay, because the next report updates
        // only done.
        m_progress.fileStarted = false;
        m_progressChanged = false;
    }
    m_pending = false;
    return batch;
}

} // namespace vexo
