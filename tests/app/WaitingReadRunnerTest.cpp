/*
 * Checks that a folder read stuck on a silent file system can be given up with Escape, and that a
 * quick read stays quiet. The test puts a file system whose listing blocks until a flag is set
 * under a pane, sends an Escape key from a timer while changeDirectory waits, and then looks at
 * the busy flag, the progress reports and the pane's path. Afterwards it lets the blocked listing
 * end and reads the same folder again through the normal file system.
 */
#include "app/WaitingReadRunner.h"
#include "pane/BusyFlag.h"
#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "platform/PosixFileSystem.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace vexo;

namespace {

// A folder on a server that does not answer: the listing hangs until
// released, whatever the cancel flag says (as a read stuck in the kernel).
struct HangingFileSystem : platform::PosixFileSystem {
    // Atomic because the test sets it from its own thread while the worker polls it in
    // listDirectory.
    std::atomic<bool> release{false};
    Result<platform::ListingSummary> listDirectory(const QString &folder, platform::DirectoryVisitor &visitor,
                                                   platform::ListingControl *control) override
    {
        // The count is stored before the loop blocks, so the progress reports have a recognisable
        // value to show while nothing else arrives.
        if (control)
            control->itemsRead = 42;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return PosixFileSystem::listDirectory(folder, visitor, control);
    }
};

} // namespace

TEST(WaitingReadRunnerTest, ASlowReadShowsProgressAndEscapeGivesUpAtOnce)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    test::TempDir dir;
    AppSettings settings;
    settings.read(IniFile());
    HistoryStore history;
    DriveSlotTable driveSlots;
    std::vector<std::optional<qint64>> progress;
    WaitingReadRunner runner([&](std::optional<qint64> items) { progress.push_back(items); });
    PaneServices services{settings, history, driveSlots, runner, {}};
    CDirView pane(0, services);

    auto hanging = std::make_unique<HangingFileSystem>();
    {
        platform::ScopedFileSystemOverride override(*hanging);
        bool busyWhileWaiting = false;
        // The timer can fire only if changeDirectory processes events while it waits. The 800 ms
        // leave time for progress to be reported before Escape arrives.
        QTimer::singleShot(800, [&] {
            busyWhileWaiting = BusyFlag::isSet();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&application, &escape);
        });
        QElapsedTimer clock;
        clock.start();
        const ChangeDirectoryResult result = pane.changeDirectory(dir.path());
        // release stays false until after this block, so the listing cannot have ended by itself:
        // returning at all means the wait was abandoned.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(result.changed);
        // Giving up is neither a change nor an error, so callers have to look at both fields.
        EXPECT_FALSE(result.error.has_value());
        EXPECT_TRUE(busyWhileWaiting);
        EXPECT_FALSE(BusyFlag::isSet());
        EXPECT_EQ(pane.path(), QString());
        ASSERT_GE(progress.size(), 2u);
        EXPECT_EQ(progress.front(), 42);
        // The last report carries no count, which takes the progress display back.
        EXPECT_EQ(progress.back(), std::nullopt);
    }
    // The stuck worker finishes later on its own, touching only what it owns.
    hanging->release = true;
    // The loop wakes every 10 ms, so this gives the worker time to see the flag and finish its
    // listing before hanging is destroyed at the end of the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // A quick read is waited for and shows no progress.
    progress.clear();
    EXPECT_TRUE(pane.changeDirectory(dir.path()).changed);
    EXPECT_TRUE(progress.empty());
}
