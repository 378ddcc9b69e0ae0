// The real program with a logged operation of its own, for looking at the
// frame and for the end-to-end run. With --log-demo N, once the window
// shows, a thread writes N entries to the log as an operation does (each
// line continued with "  ... Copied", with progress), then ends its
// session. The program prints "waiting <lines> <last line>" when the log
// waits to be closed and "closed" when it went, then ends. With
// --log-lines FILE it writes the message log's lines to FILE whenever they
// change (for end-to-end runs of real operations). With --print-log the
// program's own operations are watched instead: each time the log waits to
// be closed, its new lines are printed ("log <line>"), then "waiting", and
// "closed" when it went. Without the options it is the program itself.
#include "app/CDirApp.h"
#include "app/CMainFrame.h"
#include "fileops/CMessageLogView.h"
#include "platform/FileName.h"
#include "platform/Environment.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace vexo;

namespace {

void runOperation(OperationChannel &channel, int entries)
{
    channel.beginLogSession();
    for (int i = 0; i < entries && !channel.isCancelRequested(); ++i) {
        channel.appendLog(QStringLiteral("/demo/file%1.txt").arg(i), true);
        channel.reportProgress(1000, 0, 0);
        for (int done = 250; done <= 1000; done += 250) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            channel.reportProgress(1000, done, 0);
        }
        channel.appendLog(QStringLiteral("  ... Copied"), false);
    }
    channel.endLogSession();
    channel.showPrompt();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList arguments;
    int entries = -1;
    QString logFile;
    bool printLog = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-log") == 0) {
            printLog = true;
            continue;
        }
        if (std::strcmp(argv[i], "--log-demo") == 0 && i + 1 < argc) {
            entries = std::atoi(argv[++i]);
            continue;
        }
        if (std::strcmp(argv[i], "--log-lines") == 0 && i + 1 < argc) {
            logFile = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        arguments.append(platform::decodeFileName(argv[i], qsizetype(std::strlen(argv[i]))));
    }
    AppSettings settings;
    CDirApp app(settings, platform::programFilePath(QString::fromLocal8Bit(argv[0])), arguments);
    if (!app.initInstance())
        return 0;
    CMainFrame &frame = *app.mainFrame();
    std::thread worker;
    QTimer watch;
    int stage = 0;
    // What --print-log has printed; outside the branches, as the timer
    // reads them long after.
    int printed = 0;
    bool waiting = false;
    if (entries >= 0) {
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (stage == 0 && frame.isVisible()) {
                worker = std::thread(runOperation, std::ref(frame.operationChannel()), entries);
                stage = 1;
            } else if (stage == 1 && (frame.sessionFlags() & SessionFlag::WaitingForClose) && frame.messageLog()) {
                const MessageLog &log = frame.messageLog()->log();
                std::printf("waiting %d %s\n", log.count(), qPrintable(log.line(log.count() - 1)));
                std::fflush(stdout);
                stage = 2;
            } else if (stage == 2 && !frame.messageLog()) {
                std::printf("closed\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            }
        });
        watch.start(50);
    } else if (printLog) {
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool nowWaiting = (frame.sessionFlags() & SessionFlag::WaitingForClose) && frame.messageLog();
            if (waiting && !nowWaiting) {
                std::printf("closed\n");
                std::fflush(stdout);
            }
            // A temporary log that was closed starts from nothing again.
            if (!frame.messageLog())
                printed = 0;
            if (nowWaiting && !waiting) {
                const MessageLog &log = frame.messageLog()->log();
                printed = std::min(printed, log.count());
                for (; printed < log.count(); ++printed)
                    std::printf("log %s\n", qPrintable(log.line(printed)));
                std::printf("waiting\n");
                std::fflush(stdout);
            }
            waiting = nowWaiting;
        });
        watch.start(50);
    }
    QTimer logWriter;
    QStringList written;
    if (!logFile.isEmpty()) {
        QObject::connect(&logWriter, &QTimer::timeout, [&] {
            const CMessageLogView *view = frame.messageLog();
            if (!view)
                return;
            QStringList lines;
            for (int i = 0; i < view->log().count(); ++i)
                lines.append(view->log().line(i));
            if (lines == written)
                return;
            QSaveFile file(logFile);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(lines.join(u'\n').toUtf8() + '\n');
                if (file.commit())
                    written = lines;
            }
        });
        logWriter.start(100);
    }
    const int result = application.exec();
    if (worker.joinable())
        worker.join();
    app.exitInstance();
    return result;
}
