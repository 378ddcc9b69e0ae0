/*
 * Changes real folders and checks what FolderWatcher reports through its signals and its change
 * flag. The fixture counts the signals, and since they arrive through the Qt event loop, a test
 * has to process events before it looks at a counter. The flag stays set until takeChange is
 * called, so noticed clears it before each action to tie a report to that action.
 */
#include "platform/FolderWatcher.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

using namespace vexo;
using vexo::platform::FolderWatcher;

namespace {

// Socket notifiers need an application and its event loop.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vexo_platform_tests";
    static char *argv[] = {name, nullptr};
    // Created once and never deleted, and only if no application exists yet. QCoreApplication
    // keeps a reference to argc, so argc and argv are static too.
    static QCoreApplication *application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
}

using test::processEventsUntil;

// Gives late events 50 ms to arrive, so that they are not credited to the next action.
void settle()
{
    test::processEventsFor(50);
}

class FolderWatcherTest : public ::testing::Test {
protected:
    // The application must exist before the first watch. The watcher is declared after dir and so
    // is destroyed before it.
    FolderWatcherTest()
    {
        ensureApplication();
        QObject::connect(&watcher, &FolderWatcher::changed, [this] { ++signals_; });
        QObject::connect(&watcher, &FolderWatcher::folderGone, [this] { ++gone; });
        QObject::connect(&watcher, &FolderWatcher::limitReached, [this] { ++overLimit; });
    }
    QString at(const char *name) const { return dir.path() + QString::fromUtf8(name); }
    // Whether action makes the watcher report a change.
    bool noticed(const std::function<void()> &action)
    {
        settle();
        // Drops a change left from earlier steps. Without this hasChange could already be true
        // before the action runs.
        watcher.takeChange();
        action();
        // An action that should go unnoticed uses up the full 300 ms, so a false result means that
        // nothing came in that time.
        const bool seen = processEventsUntil([this] { return watcher.hasChange(); }, 300);
        settle();
        return seen;
    }

    test::TempDir dir;
    FolderWatcher watcher;
    int signals_ = 0;
    int gone = 0;
    int overLimit = 0;
};

} // namespace

TEST_F(FolderWatcherTest, NoticesEveryKindOfChangeInTheFolderOnly)
{
    dir.writeFile("file", "1");
    dir.writeFile("sub/inner", "1");
    ASSERT_TRUE(watcher.watch(dir.path(), false).ok());
    struct Row {
        const char *name;
        std::function<void()> action;
        bool noticed;
    };
    // The order matters: "rename" needs the file made by "create", and "delete" needs the name
    // that "rename" gave it.
    const Row rows[] = {
        {"create", [&] { dir.writeFile("new"); }, true},
        {"write", [&] { QFile f(at("file")); ASSERT_TRUE(f.open(QIODevice::Append)); f.write("more"); }, true},
        {"attributes", [&] { ::chmod(at("file").toUtf8().constData(), 0600); }, true},
        {"rename", [&] { QFile::rename(at("new"), at("renamed")); }, true},
        {"delete", [&] { QFile::remove(at("renamed")); }, true},
        {"new-folder", [&] { dir.makeFolder("folder"); }, true},
        {"inside-a-subfolder", [&] { dir.writeFile("sub/deeper"); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(noticed(row.action), row.noticed);
    }
    EXPECT_EQ(gone, 0);
}

TEST_F(FolderWatcherTest, ABurstIsOneSignalUntilItIsTaken)
{
    ASSERT_TRUE(watcher.watch(dir.path(), false).ok());
    for (int i = 0; i < 2000; ++i)
        dir.writeFile(QByteArray("f") + QByteArray::number(i), "x");
    ASSERT_TRUE(processEventsUntil([this] { return signals_ > 0; }));
    // Leaves time for a wrong second signal to arrive before the count is checked.
    settle();
    EXPECT_EQ(signals_, 1);
    EXPECT_TRUE(watcher.takeChange());
    // The first call has cleared the flag. The next change can then signal again, which the lines
    // below check.
    EXPECT_FALSE(watcher.takeChange());
    dir.writeFile("again");
    ASSERT_TRUE(processEventsUntil([this] { return signals_ > 1; }));
    EXPECT_EQ(signals_, 2);
}

TEST_F(FolderWatcherTest, ASubtreeIsWatchedFolderByFolderWithinItsLimit)
{
    dir.writeFile("a/b/c/file");
    dir.writeFile("d/file");
    dir.makeSymlink("/usr", "link"); // never followed
    ASSERT_TRUE(watcher.watch(dir.path(), true).ok());
    EXPECT_EQ(watcher.watchCount(), 5); // the folder, a, a/b, a/b/c and d
    EXPECT_TRUE(noticed([&] { dir.writeFile("a/b/c/new"); }));
    // A folder made later is watched too.
    EXPECT_TRUE(noticed([&] { dir.makeFolder("later"); }));
    // Succeeds only if the watcher added "later" while it handled the step before.
    EXPECT_TRUE(noticed([&] { dir.writeFile("later/inside"); }));

    // Too many folders for the limit: refused at once, or stopped later.
    FolderWatcher limited;
    // The tree now has six folders, counting the top one and "later", so a limit of 3 is too small
    // from the start.
    const Result<void> refused = limited.watch(dir.path(), true, 3);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().errorCode, ENOSPC);
    EXPECT_FALSE(limited.isWatching());
    // A limit of 7 leaves room for one folder beyond the six. "one-more" takes it, and
    // "and-another" would be the eighth, which ends the whole watch.
    ASSERT_TRUE(watcher.watch(dir.path(), true, 7).ok());
    dir.makeFolder("one-more");
    dir.makeFolder("and-another");
    EXPECT_TRUE(processEventsUntil([this] { return overLimit > 0; }));
    EXPECT_FALSE(watcher.isWatching());
}

TEST_F(FolderWatcherTest, AFolderThatGoesStopsTheWatch)
{
    struct Row {
        const char *name;
        std::function<void(const QString &)> action;
    };
    const Row rows[] = {
        {"deleted", [](const QString &folder) { QDir(folder).removeRecursively(); }},
        {"moved-away", [this](const QString &folder) { QDir().rename(folder, at("moved")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The counter belongs to the fixture and would otherwise still hold the previous row's
        // signal.
        gone = 0;
        dir.writeFile("watched/x");
        const QString folder = at("watched/");
        ASSERT_TRUE(watcher.watch(folder, true).ok());
        row.action(folder);
        EXPECT_TRUE(processEventsUntil([this] { return gone > 0; }));
        settle();
        // The folder's going must be reported exactly once, even though its content is watched and
        // goes with it.
        EXPECT_EQ(gone, 1);
        EXPECT_FALSE(watcher.isWatching());
        QDir(at("moved")).removeRecursively();
    }

    const Result<void> missing = watcher.watch(at("missing/"), false);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().errorCode, ENOENT);
}
