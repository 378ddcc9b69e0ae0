/*
 * Carries termination signals into the Qt event loop through a pipe: the signal handler writes a
 * byte, and a socket notifier on the read end drains it and calls the handler.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vexo::platform {

namespace {

int s_pipe[2] = {-1, -1};

void onSignal(int)
{
    // Only async-signal-safe work here: the event loop does the rest.
    const char byte = 1;
    // The write end does not block; if the pipe is full, the bytes waiting already wake the
    // notifier.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
}

} // namespace

bool installTerminationHandler(std::function<void()> handler)
{
    // A second call finds the pipe open and returns false, leaving the first handler in place.
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char buffer[16];
        // Reads until the non-blocking pipe is empty, so signals that piled up cause one call.
        while (::read(s_pipe[0], buffer, sizeof buffer) > 0) {
        }
        handler();
    });
    // Installed last, so that onSignal finds the pipe open.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace vexo::platform
