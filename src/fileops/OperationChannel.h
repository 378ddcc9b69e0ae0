#pragma once

#include "fileops/SessionFlags.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace vexo {

// How an operation reaches the main window while it runs: the log session
// (the message log with the session button and the progress bar), the log
// lines, the prompt, the progress, and the cancel request.
//
// Every operation-side member may be called from any thread and returns at
// once: what reaches the windows is queued in call order and handed to the
// UI thread in batches (many lines, one repaint), so a fast operation never
// waits for painting and never floods the event queue; progress keeps only
// its latest value. The cancel request is an atomic the operation reads
// between entries. The main frame owns the channel and drains it.
//
//   channel.beginLogSession();                  // the log, "Cancel", the bar
//   channel.appendLog(target, true);
//   ... copy, channel.reportProgress(total, done, shift) ...
//   channel.appendLog(QStringLiteral("  ... Copied"), false);
//   if (channel.isCancelRequested()) ...
//   channel.endLogSession();                    // "Close", or back at once
//   channel.showPrompt();
class OperationChannel {
public:
    struct Command {
        enum class Kind { BeginSession, Line, Continuation, Prompt, EndSession };
        Kind kind;
        QString text;          // Line and Continuation
        bool suppress = false; // Prompt
    };
    struct Progress {
        bool fileStarted = false; // a file started since the last take
        std::int64_t total = 0;
        int shift = 0;
        std::int64_t done = 0;
    };

    // --- any thread --------------------------------------------------------
    // Starts a session: the main window shows the message log, the button
    // reads "Cancel" with a progress bar beside it, Escape cancels. Clears an
    // earlier cancel request at once.
    void beginLogSession();
    // newLine false continues the newest line. Lines reach the log only
    // while one is shown (a session, or the permanent log row).
    void appendLog(const QString &text, bool newLine);
    // The prompt line, when the settings ask for one and suppress is false.
    void showPrompt(bool suppress = false);
    // Ends the session: the log waits for the user to close it when the
    // settings ask for that, else the previous view comes back.
    void endLogSession();
    // Copy progress of one file; done 0 starts the file. Counts shifted by
    // shift to fit 31 bits (ProgressMeter::shiftFor). False when cancel was
    // requested.
    bool reportProgress(std::int64_t total, std::int64_t done, int shift);
    bool isCancelRequested() const;

    // --- the session word, shared with the UI thread ---------------------
    std::uint16_t sessionFlags() const { return m_flags.load(); }
    void setSessionFlags(std::uint16_t flags) { m_flags.store(flags); }
    void requestCancel() { m_flags.fetch_or(SessionFlag::CancelRequested); }

    // --- the UI thread -----------------------------------------------------
    // wakeUp runs (on the calling thread) when something becomes pending
    // after the last take; it must only post a drain to the UI thread.
    void setWakeUp(std::function<void()> wakeUp);
    struct Batch {
        QList<Command> commands;          // in call order
        std::optional<Progress> progress; // the latest, when it changed
    };
    // What was queued since the last take.
    Batch take();

private:
    void enqueue(Command command);
    // Marks pending and wakes the UI thread when it was not yet (lock held).
    bool markPending();
    void wake(bool needed);

    std::atomic<std::uint16_t> m_flags{0};
    mutable std::mutex m_mutex;
    QList<Command> m_commands;
    Progress m_progress;
    bool m_progressChanged = false;
    bool m_pending = false;
    std::function<void()> m_wakeUp;
};

} // namespace vexo
