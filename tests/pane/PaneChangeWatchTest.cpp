/*
 * Tests how a pane learns that its folder changed, using real files and a running event loop.
 * start picks a mode from the mount, the interval and the option bits; afterwards the watch emits
 * refreshWanted for changes and folderGone when the folder disappears. The fixture counts both
 * signals, and the tests wait on those counters with time limits. Waits that expect nothing to
 * happen are sized from the watch's own intervals, so changing those intervals affects the tests
 * too.
 */
#include "pane/PaneChangeWatch.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "TestApplication.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vexo;
using Mode = PaneChangeWatch::Mode;

namespace {

platform::MountPoint mountOf(const char16_t *type, platform::DriveType driveType)
{
    platform::MountPoint mount;
    mount.fileSystemType = QString::fromUtf16(type);
    mount.driveType = driveType;
    return mount;
}

// Stands in for the pane: every refreshWanted lists the folder at that moment, as a re-read would,
// and then runs onRefresh if a test has set it.
class PaneChangeWatchTest : public ::testing::Test {
protected:
    PaneChangeWatchTest()
    {
        test::ensureApplication();
        QObject::connect(&watch, &PaneChangeWatch::refreshWanted, [this] {
            ++refreshes;
            // Counted before onRefresh runs, so a file which that hook writes is missing from this
            // count and needs another refresh to be seen.
            filesSeen = int(QDir(dir.path()).entryList(QDir::Files).size());
            if (onRefresh)
                onRefresh();
        });
        QObject::connect(&watch, &PaneChangeWatch::folderGone, [this] { ++gone; });
    }
    PaneChangeWatch::Target local(int seconds = 5) const
    {
        return {dir.path(), mountOf(u"ext4", platform::DriveType::Fixed), false, seconds, 0};
    }

    test::TempDir dir;
    PaneChangeWatch watch;
    int refreshes = 0;
    int filesSeen = 0;
    int gone = 0;
    std::function<void()> onRefresh;
};

} // namespace

TEST_F(PaneChangeWatchTest, ChoosesNotificationOrTimeStampsByMountAndOptions)
{
    using platform::DriveType;
    constexpr std::uint32_t stamp = PaneChangeWatch::kUseTimeStamp;
    constexpr std::uint32_t localNotify = PaneChangeWatch::kNotifyLocalDrives;
    struct Row {
        const char *name;
        QString folder;
        platform::MountPoint mount;
        int seconds;
        std::uint32_t filerOpt;
        Mode expected;
    };
    // An interval of 0, an empty folder name or a missing folder turns watching off whatever the
    // mount is. Otherwise fixed drives and unknown mounts are notified and the rest polled;
    // kUseTimeStamp forces polling, and kNotifyLocalDrives takes that back for fixed drives but
    // not for removable ones.
    const Row rows[] = {
        {"local", dir.path(), mountOf(u"ext4", DriveType::Fixed), 5, 0, Mode::Notification},
        {"unknown-mount", dir.path(), {}, 5, 0, Mode::Notification},
        {"refresh-off", dir.path(), mountOf(u"ext4", DriveType::Fixed), 0, 0, Mode::None},
        {"drive-list", QString(), mountOf(u"ext4", DriveType::Fixed), 5, 0, Mode::None},
        {"network", dir.path(), mountOf(u"nfs4", DriveType::Remote), 5, 0, Mode::TimeStamp},
        {"fuse", dir.path(), mountOf(u"fuse.sshfs", DriveType::Remote), 5, 0, Mode::TimeStamp},
        {"removable", dir.path(), mountOf(u"vfat", DriveType::Removable), 5, 0, Mode::TimeStamp},
        {"time-stamps-asked", dir.path(), mountOf(u"ext4", DriveType::Fixed), 5, stamp, Mode::TimeStamp},
        {"local-drives-notified", dir.path(), mountOf(u"ext4", DriveType::Fixed), 5, stamp | localNotify,
         Mode::Notification},
        {"only-fixed-ones", dir.path(), mountOf(u"vfat", DriveType::Removable), 5, stamp | localNotify,
         Mode::TimeStamp},
        {"missing-folder", dir.path() + u"missing/"_qs, mountOf(u"ext4", DriveType::Fixed), 5, 0, Mode::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The same watch is started again for each row, so a new start must fully replace the mode
        // chosen before.
        watch.start({row.folder, row.mount, false, row.seconds, row.filerOpt});
        EXPECT_EQ(watch.mode(), row.expected);
    }

    // A subtree that needs more watches than allowed is polled.
    for (const char *folder : {"a/b", "c", "d"})
        dir.makeFolder(folder);
    // The loop above made four folders (a, a/b, c and d), already more than the limit of 3 but
    // well within 10.
    PaneChangeWatch::Target subtree = local();
    subtree.subtree = true;
    subtree.subtreeWatchLimit = 3;
    watch.start(subtree);
    EXPECT_EQ(watch.mode(), Mode::TimeStamp);
    subtree.subtreeWatchLimit = 10;
    watch.start(subtree);
    EXPECT_EQ(watch.mode(), Mode::Notification);
}

TEST_F(PaneChangeWatchTest, ABurstOfChangesBecomesFewReReadsThatMissNothing)
{
    watch.start(local());
    dir.writeFile("first");
    ASSERT_TRUE(test::processEventsUntil([this] { return refreshes == 1; }, 2000));
    EXPECT_EQ(filesSeen, 1);

    // 3000 files written as a build writes them; a change made while a
    // re-read runs is read in a later round.
    bool changedDuringRead = false;
    onRefresh = [&] {
        if (!changedDuringRead) { // after the folder was listed
            changedDuringRead = true;
            dir.writeFile("during-read");
        }
        // Restarting happens inside the signal handler. A change made between the listing and this
        // restart must not be lost, which the file "during-read" checks.
        watch.start(local()); // what the pane does after each re-read
    };
    refreshes = 0;
    for (int i = 0; i < 3000; ++i) {
        dir.writeFile(QByteArray("out") + QByteArray::number(i), "object");
        // Letting the event loop run now and then delivers notifications in the middle of the
        // burst instead of in one lump at its end.
        if (i % 100 == 0)
            test::processEventsFor(5);
    }
    // 3002 is "first", "during-read" and the 3000 written in the loop.
    ASSERT_TRUE(test::processEventsUntil([this] { return filesSeen == 3002; }, 10000));
    // Waiting longer than the minimum interval gives a surplus refresh time to arrive before the
    // count is checked.
    test::processEventsFor(PaneChangeWatch::kMinimumIntervalMs + 300);
    EXPECT_GE(refreshes, 1);
    EXPECT_LE(refreshes, 4) << "re-reads for one burst";
    EXPECT_EQ(filesSeen, 3002);
}

TEST_F(PaneChangeWatchTest, ChangesWaitWhileThePaneIsBusy)
{
    bool ready = false;
    // The check captures ready by reference, so flipping the variable takes effect the next time
    // the watch asks.
    watch.setReadyCheck([&] { return ready; });
    watch.start(local());
    dir.writeFile("made-while-busy");
    test::processEventsFor(PaneChangeWatch::kSettleMs + 2 * PaneChangeWatch::kBusyRetryMs);
    EXPECT_EQ(refreshes, 0);
    ready = true;
    // Nothing new is written here: the change made while busy must have been kept, not dropped.
    EXPECT_TRUE(test::processEventsUntil([this] { return refreshes == 1; }, 2000));

    // A folder that goes while busy is reported once the pane is free.
    ready = false;
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    test::processEventsFor(PaneChangeWatch::kBusyRetryMs * 2);
    EXPECT_EQ(gone, 0);
    ready = true;
    EXPECT_TRUE(test::processEventsUntil([this] { return gone == 1; }, 2000));
    EXPECT_EQ(watch.mode(), Mode::None);
    // Puts the folder back before the fixture's TempDir is destroyed.
    QDir().mkpath(dir.path());
}

TEST_F(PaneChangeWatchTest, PollingSeesTheFolderStampOnly)
{
    PaneChangeWatch::Target polled = local(1);
    polled.filerOpt = PaneChangeWatch::kUseTimeStamp;
    dir.makeFolder("sub");
    watch.start(polled);
    ASSERT_EQ(watch.mode(), Mode::TimeStamp);
    // The first stamp has to be taken before anything is written, or there would be nothing older
    // to compare with.
    test::processEventsFor(200); // the first reading
    // Creating a file updates the time stamp of the folder directly holding it, here sub, and not
    // that of the folder above.
    dir.writeFile("sub/inside"); // the folder's own stamp stays
    test::processEventsFor(1500);
    EXPECT_EQ(refreshes, 0);
    dir.writeFile("new");
    EXPECT_TRUE(test::processEventsUntil([this] { return refreshes == 1; }, 3000));

    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    EXPECT_TRUE(test::processEventsUntil([this] { return gone == 1; }, 3000));
    // Longer than the one-second interval, so a second report from a further tick would show up.
    test::processEventsFor(1200);
    EXPECT_EQ(gone, 1); // once, not once per tick
    QDir().mkpath(dir.path());
}
