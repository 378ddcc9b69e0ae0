/*
 * Tests browsing into nested archives through a pane, and the work area that holds the extracted
 * inner copies. The first test builds a tar.gz inside a zip, walks a pane in and out, and follows
 * how the records of nested archives and the folders in the work area appear and vanish with it.
 * The second starts a work area next to folders of two earlier instances and checks which of them
 * it may remove, and that it removes its own at the end.
 */
#include "ArchiveTestSupport.h"

#include "archive/ArchiveServices.h"
#include "archive/ArchiveVirtualFolders.h"
#include "archive/VirtualKind.h"
#include "platform/PrivateFolders.h"
#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vexo {
namespace {

using test::runTool;

// A pane that browses into an archive inside an archive and out again.
TEST(CVirtualArchiveControlTest, PaneEntersNestedArchivesOnceAndLeavesThem)
{
    test::TempDir dir;
    const QString d = dir.path();
    dir.writeFile("inner/docs/readme.txt", "inner\n");
    ASSERT_TRUE(runTool(d + "inner", "bsdtar", {"-czf", d + "inner.tar.gz", "docs"}));
    // Creates the folder outer/b, which has to exist before the inner archive can be moved into
    // it.
    dir.writeFile("outer/b/placeholder", "");
    ASSERT_TRUE(QFile::rename(d + "inner.tar.gz", d + "outer/b/c.tar.gz"));
    ASSERT_TRUE(runTool(d + "outer", "zip", {"-qr", d + "a.zip", "b"}));

    ArchiveServices services;
    dir.makeFolder("run");
    // The work area must be open before the pane enters the inner archive, since that archive is
    // extracted there.
    ASSERT_TRUE(services.workArea().open(d + "run/").ok());
    ArchiveVirtualFolders folders(services);
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices paneServices{settings, history, driveSlots, runner, QString(), &folders};
    CDirView pane(0, paneServices);
    CDirView other(1, paneServices);
    pane.setOtherPane(&other);

    // The C++ literal stands for two backslashes, which separate an archive file from the path
    // inside it.
    const QString archive = d + "a.zip\\\\";
    ASSERT_TRUE(pane.changeDirectory(archive).changed);
    EXPECT_EQ(pane.path(), archive);
    EXPECT_EQ(pane.virtualKind(), VirtualKind::SevenZip);
    ASSERT_TRUE(pane.changeDirectory(archive + "b/c.tar.gz\\\\docs/").changed);
    EXPECT_EQ(pane.virtualKind(), VirtualKind::Nested);
    // virtualKind tells only that archives are nested; the kind of the archive that holds the
    // listed folder has to be asked for separately.
    EXPECT_EQ(pane.innermostVirtualKind(), VirtualKind::SevenZip);
    ASSERT_TRUE(pane.setCursorToName("readme.txt"));
    // Only the inner archive needs an extracted copy. The outer zip is a real file and adds no
    // record.
    EXPECT_EQ(services.nested().recordCount(), 1);

    // Browsing the same inner archive again reuses its extracted copy.
    ASSERT_TRUE(pane.changeDirectory(archive + "b/c.tar.gz\\\\").changed);
    EXPECT_EQ(services.nested().recordCount(), 1);
    EXPECT_EQ(QDir(services.workArea().folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // ".." leaves the inner archive with the cursor on it; its copy goes.
    ASSERT_TRUE(pane.changeDirectory(pane.path() + "../").changed);
    EXPECT_EQ(pane.path(), archive + "b/");
    EXPECT_EQ(pane.cursorEntry()->name(), "c.tar.gz");
    EXPECT_EQ(services.nested().recordCount(), 0);
    EXPECT_TRUE(QDir(services.workArea().folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // The outer archive is left the same way: going up from its root leads to the real folder that
    // holds a.zip.
    ASSERT_TRUE(pane.changeDirectory(archive + "../").changed);
    EXPECT_EQ(pane.path(), d);
    EXPECT_EQ(pane.cursorEntry()->name(), "a.zip");
    EXPECT_EQ(pane.virtualKind(), 0);
}

TEST(CVirtualArchiveControlTest, WorkAreaCleansWhatEndedInstancesLeft)
{
    test::TempDir dir;
    const QString area = dir.path() + "VEXTEMP$.~~~/";
    // Nobody holds a lock for I999999, so it counts as ended. The lock taken below marks I888888
    // as running.
    dir.writeFile("VEXTEMP$.~~~/I999999/VEX0001.TMP/left.txt", "x");
    dir.writeFile("VEXTEMP$.~~~/I888888/VEX0002.TMP/live.txt", "x");
    QFile::setPermissions(area, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Another instance that still runs holds its lock.
    Result<std::unique_ptr<platform::FolderLock>> live = platform::PrivateFolders::tryLock(area + "I888888/.lock");
    ASSERT_TRUE(live.ok());
    {
        WorkArea workArea;
        ASSERT_TRUE(workArea.open(dir.path()).ok());
        EXPECT_FALSE(QFile::exists(area + "I999999"));
        EXPECT_TRUE(QFile::exists(area + "I888888/VEX0002.TMP/live.txt"));
        Result<QString> folder = workArea.CreateWorkFolder();
        ASSERT_TRUE(folder.ok());
        EXPECT_TRUE(folder->startsWith(workArea.folder() + "VEX"));
        EXPECT_TRUE(folder->endsWith(".TMP/"));
        // Puts a file into the work folder, so the clean-up at the end of this block has to remove
        // a folder that is not empty. The temporary folder's path is cut off because writeFile
        // takes a path relative to it.
        dir.writeFile((*folder + "x").mid(dir.path().size()).toUtf8(), "x");
    }
    // Destroying the WorkArea removed its own instance folder, and again left the locked one
    // alone.
    EXPECT_EQ(QDir(area).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"I888888"});
}

} // namespace
} // namespace vexo
