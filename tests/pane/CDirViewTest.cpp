/*
 * Exercises reading, navigation, sorting and marking in CDirView on a real temporary folder. Local
 * subclasses of PosixFileSystem stand in where a machine cannot be relied on to supply the case: a
 * read error, a network mount, chosen cluster sizes. Nearly every test enters through
 * changeDirectory, which resolves the path, reads through the runner of the pane's services, and
 * replaces list, path and mask only when the read succeeds. Sorting, marks and totals then work on
 * the entries it left. Settings are shared by the panes of a test and changed between calls, so
 * the order of these steps matters.
 */
#include "PaneFixture.h"
#include "pane/PlacePath.h"
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"

#include <cerrno>

using namespace vexo;

namespace {

class CDirViewTest : public test::PaneFixture {
protected:
    CDirViewTest()
    {
        // b.txt is the only file at this level with content, so its 5 bytes are the largest size
        // and an easily checked part of later totals. The folder "notes:" ends in a colon to show
        // that such a name is not taken for a drive.
        dir.writeFile("b.txt", "12345");
        dir.writeFile("A.txt");
        dir.writeFile("Makefile");
        dir.writeFile(".hidden");
        dir.writeFile("sub/inner.c");
        dir.writeFile("sub/deeper/x");
        dir.makeFolder("notes:");
    }
};

} // namespace

TEST_F(CDirViewTest, ReadsAFolderWholeAndPutsTheParentFirst)
{
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    EXPECT_EQ(pane.path(), dir.path());
    // The parent comes first, then the folders, then the files. Case does not count in the order:
    // b.txt stands between A.txt and Makefile.
    EXPECT_EQ(names(), (QStringList{u".."_qs, u"notes:"_qs, u"sub"_qs, u".hidden"_qs, u"A.txt"_qs, u"b.txt"_qs,
                                    u"Makefile"_qs}));
    EXPECT_EQ(pane.entries().largestSize(), 5u);
    // Each entry's order field holds its place in the list as first read.
    for (int i = 0; i < pane.entries().size(); ++i)
        EXPECT_EQ(pane.entries()[i].order, i);

    // Hidden files hidden: counted as left out.
    settings.Option.FilerOpt |= FilerOptBit::HideHiddenFiles;
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    EXPECT_FALSE(names().contains(u".hidden"_qs));
    EXPECT_EQ(pane.entries().leftOutCount(), 1);
}

TEST_F(CDirViewTest, PathsResolveAsAUserTypesThem)
{
    struct Row {
        const char *name;
        QString path;
        QString expectedPath;
        QString expectedCursor;
    };
    // The expected cursor shows how a path was understood. "sub/deeper/../" ends in sub/ with the
    // cursor on deeper, the folder just left; "sub/inner.c" names a file, so its folder opens with
    // the cursor on it. The other rows start on "..".
    const Row rows[] = {
        {"parent-step", dir.path() + u"sub/deeper/../"_qs, dir.path() + u"sub/"_qs, u"deeper"_qs},
        {"no-trailing-slash", dir.path() + u"sub"_qs, dir.path() + u"sub/"_qs, u".."_qs},
        {"a-file", dir.path() + u"sub/inner.c"_qs, dir.path() + u"sub/"_qs, u"inner.c"_qs},
        {"colon-is-a-name", dir.path() + u"notes:"_qs, dir.path() + u"notes:/"_qs, u".."_qs},
        {"dot-components", dir.path() + u"./sub/./deeper/"_qs, dir.path() + u"sub/deeper/"_qs, u".."_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows enter sub/. With cursor memory on, the cursor that the first row left on
        // deeper could come back in the second, where ".." is expected.
        ASSERT_TRUE(pane.changeDirectory(row.path, u"*.*"_qs, {.rememberCursor = false}).changed);
        EXPECT_EQ(pane.path(), row.expectedPath);
        EXPECT_EQ(cursorName(), row.expectedCursor);
    }
}

TEST_F(CDirViewTest, AFailedReadKeepsTheOldListPathAndMask)
{
    ASSERT_TRUE(pane.changeDirectory(dir.path(), u"*.txt"_qs).changed);
    EXPECT_EQ(names(), (QStringList{u"A.txt"_qs, u"b.txt"_qs})); // ".." is no *.txt
    // Both the folder and the mask are new here, so the checks below show that neither is taken
    // over when the read fails.
    ChangeDirectoryResult failed = pane.changeDirectory(dir.path() + u"missing/"_qs, u"*.c"_qs);
    EXPECT_FALSE(failed.changed);
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.error->errorCode, ENOENT);
    // The error names the folder that was asked for, not the one the pane still shows.
    EXPECT_EQ(failed.error->path, dir.path() + u"missing/"_qs);
    EXPECT_EQ(pane.path(), dir.path());
    EXPECT_EQ(pane.mask().text(), u"*.txt");
    EXPECT_EQ(names().size(), 2);

    // A mask that accepts nothing fails the read, too.
    EXPECT_FALSE(pane.changeDirectory(dir.path(), u" ; "_qs).changed);
    EXPECT_EQ(pane.mask().text(), u"*.txt");
}

TEST_F(CDirViewTest, TheCursorReturnsToTheEntryLeftAndPrefersExactNames)
{
    // With both spellings present, a search that ignored case could stop at Readme instead of
    // README.
    dir.writeFile("Readme");
    dir.writeFile("README");
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    ASSERT_TRUE(pane.setCursorToName(u"README"_qs));
    ASSERT_TRUE(pane.changeDirectory(dir.path() + u"sub/"_qs).changed);
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    EXPECT_EQ(cursorName(), u"README");

    // Without cursor memory the pane starts on index 0, the parent entry, although README was the
    // entry left.
    settings.Option.FilerOpt |= FilerOptBit::NoCursorMemory;
    ASSERT_TRUE(pane.changeDirectory(dir.path() + u"sub/"_qs).changed);
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    EXPECT_EQ(pane.cursor(), 0);
}

TEST_F(CDirViewTest, TheRootsParentIsTheDriveList)
{
    ASSERT_TRUE(pane.changeDirectory(u"/"_qs).changed);
    EXPECT_FALSE(names().contains(u".."_qs));
    // A parent step is written as a path, so leaving the root is "/../". It leads to the drive
    // list, whose own path is empty.
    ASSERT_TRUE(pane.changeDirectory(u"/../"_qs).changed);
    EXPECT_EQ(pane.path(), QString());
    ASSERT_GE(pane.entries().size(), 5);
    EXPECT_TRUE(pane.entries()[0].isSpecial());
    EXPECT_EQ(cursorName(), u"/"); // the row of the drive left
    // In the drive list name() is the path that a row opens, here "/", while baseName() holds the
    // text with the drive letter.
    EXPECT_TRUE(pane.entries()[pane.cursor()].baseName().startsWith(u"C: "));
    EXPECT_TRUE(names().contains(u"::/"_qs));
    EXPECT_TRUE(names().contains(u"ftp://"_qs));

    // The drive form: C: goes to the last folder seen on it.
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    ASSERT_TRUE(pane.changeDirectory(u""_qs).changed);
    ASSERT_TRUE(pane.changeDirectory(u"C:"_qs).changed);
    EXPECT_EQ(pane.path(), dir.path());
    EXPECT_TRUE(pane.changeDirectory(u"c:"_qs).changed); // already there: nothing happens
    EXPECT_EQ(pane.path(), dir.path());
    // No drive has this letter, so the change fails and the pane stays in its folder.
    EXPECT_FALSE(pane.changeDirectory(u"Y:"_qs).changed);

    settings.Option.FilerOpt |= FilerOptBit::NoParentOfRootToDriveList;
    ASSERT_TRUE(pane.changeDirectory(u"/"_qs).changed);
    // With this option the root has no parent: the same step that opened the drive list above now
    // fails and leaves the pane on "/".
    EXPECT_FALSE(pane.changeDirectory(u"/../"_qs).changed);
    EXPECT_EQ(pane.path(), u"/");
}

TEST_F(CDirViewTest, OddNamesAndFaultsNeverLoseTheListing)
{
    // The single byte E9 is not valid UTF-8. The decoded name must still lead back to exactly this
    // byte, or the file could be listed but not opened.
    dir.writeFile("caf\xE9.txt");
    // loop points at itself and dangling at nothing, so following either link fails, and opening
    // the pipe for reading would wait for a writer. All three must be listed nevertheless.
    dir.makeSymlink("loop", "sub/loop");
    dir.makeSymlink("nowhere", "sub/dangling");
    dir.makeFifo("sub/pipe");
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    ASSERT_TRUE(pane.setCursorToName(platform::decodeFileName("caf\xE9.txt")));
    const QString name = pane.cursorEntry()->name();
    EXPECT_EQ(platform::encodeFileName(dir.path() + name), dir.encodedPath() + "caf\xE9.txt");

    ASSERT_TRUE(pane.changeDirectory(dir.path() + u"sub/"_qs).changed);
    EXPECT_TRUE(names().contains(u"loop"_qs));
    EXPECT_TRUE(names().contains(u"dangling"_qs));
    EXPECT_TRUE(names().contains(u"pipe"_qs));

    // EIO in the middle of a large listing: the entries read are kept and
    // the rest is counted as left out.
    for (int i = 0; i < 300; ++i)
        dir.writeFile("many/f" + QByteArray::number(i));
    // Fails the third read of directory records with a negative error number. Capping each read at
    // 1024 bytes makes sure that 300 names need more than three reads, so the error falls inside
    // the listing and not after it.
    struct FailingLate : platform::PosixFileSystem {
        int calls = 0;
        long readDirectoryRecords(int handle, char *buffer, unsigned long size) override
        {
            if (++calls == 3)
                return -EIO;
            return PosixFileSystem::readDirectoryRecords(handle, buffer, std::min(size, 1024UL));
        }
    } failing;
    // Installed only now, so that the earlier reads do not use up the calls counted in failing.
    // The override is declared after failing and so ends before it does.
    platform::ScopedFileSystemOverride override(failing);
    ASSERT_TRUE(pane.changeDirectory(dir.path() + u"many/"_qs).changed);
    EXPECT_GT(pane.entries().size(), 1);
    // Fewer than 300 entries proves that the read was really cut short, and more than one that the
    // first records were kept.
    EXPECT_LT(pane.entries().size(), 300);
    // The failure counts as one entry left out, however many names it cost.
    EXPECT_EQ(pane.entries().leftOutCount(), 1);
}

TEST_F(CDirViewTest, ACancelledReadLeavesThePaneAsItWas)
{
    // Runs the work at once with the cancel flag already set, as if the user had stopped it before
    // it began. run() still returns true, so the cancel shows only in the control passed to the
    // work.
    struct CancellingRunner : ReadRunner {
        bool run(std::function<void(platform::ListingControl &)> work) override
        {
            platform::ListingControl control;
            control.cancelled = true;
            work(control);
            return true;
        }
    } cancelling;
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    // Shares settings, history and drive slots with the fixture's pane and differs only in the
    // runner, so the cancel alone explains the outcome.
    PaneServices cancellingServices{settings, history, driveSlots, cancelling, {}};
    CDirView other(1, cancellingServices);
    ChangeDirectoryResult result = other.changeDirectory(dir.path());
    EXPECT_FALSE(result.changed);
    EXPECT_FALSE(result.error.has_value()); // no error box for a cancel
    // This pane had read nothing before, so its old state is the empty path.
    EXPECT_EQ(other.path(), QString());
}

TEST_F(CDirViewTest, TheNetworkLevelListsNetworkMountsAndEntersThem)
{
    // The machine has no network mounts: this file system says it has one,
    // mounted on a real folder.
    struct WithNetworkMount : platform::PosixFileSystem {
        QString folder;
        Result<QList<platform::MountPoint>> mounts() override
        {
            // The root is reported as well, as a fixed drive: the network level has to leave it
            // out, and it takes the letter C: in the drive list.
            platform::MountPoint root;
            root.mountPoint = u"/"_qs;
            root.fileSystemType = u"ext4"_qs;
            root.driveType = platform::DriveType::Fixed;
            platform::MountPoint nas;
            nas.mountPoint = folder;
            nas.fileSystemType = u"nfs4"_qs;
            nas.source = u"nas:/export"_qs;
            nas.driveType = platform::DriveType::Remote;
            return QList<platform::MountPoint>{root, nas};
        }
    } fs;
    // Mount points carry no trailing slash, while pane paths do. This is why the checks below add
    // one.
    fs.folder = dir.path() + u"sub"_qs;
    platform::ScopedFileSystemOverride override(fs);

    ASSERT_TRUE(pane.changeDirectory(PlacePath::kNetworkRoot.toString()).changed);
    EXPECT_EQ(pane.path(), PlacePath::kNetworkRoot.toString());
    ASSERT_EQ(pane.entries().size(), 1);
    const CFileInfo &item = pane.entries()[0];
    EXPECT_TRUE(item.isNetworkItem());
    // name() is the local folder to enter and baseName() the remote source shown to the user.
    EXPECT_EQ(item.name(), fs.folder);
    EXPECT_EQ(item.baseName(), u"nas:/export");

    // Entering the item shows the real folder.
    ASSERT_TRUE(pane.changeDirectory(pane.path() + item.name() + u'/').changed);
    EXPECT_EQ(pane.path(), fs.folder + u'/');
    EXPECT_TRUE(names().contains(u"inner.c"_qs));

    // The drive list shows it with its remote name (and, without FilerOpt
    // 0x10, with its folder).
    settings.Option.FilerOpt &= ~FilerOptBit::NoNetworkVolumeNames;
    ASSERT_TRUE(pane.changeDirectory(QString()).changed);
    const int row = pane.entries().indexOfName(fs.folder + u'/');
    ASSERT_GE(row, 0);
    // The root has C:, so the mount gets D:. The remote name comes next and, after a tab, the
    // folder.
    EXPECT_EQ(pane.entries()[row].baseName(), u"D: nas:/export\t"_qs + fs.folder);
}

TEST_F(CDirViewTest, SortingKeepsTheCursorOnItsEntryAndMarksCountKnownSizes)
{
    dir.writeFile("big.bin", QByteArray(3000, 'x'));
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    ASSERT_TRUE(pane.setCursorToName(u"b.txt"_qs));
    pane.sortPane(0x0030); // by size, descending
    // In this order folders no longer come before files: big.bin with 3000 bytes and b.txt with 5
    // directly follow "..", which keeps its place at the top even in a descending sort.
    EXPECT_EQ(names().first(3), (QStringList{u".."_qs, u"big.bin"_qs, u"b.txt"_qs}));
    EXPECT_EQ(cursorName(), u"b.txt"_qs);
    pane.sortPane(0x0022); // by name, descending
    // Sorting moves entries to other indexes, so the cursor has to follow its entry and not keep
    // its number.
    EXPECT_EQ(cursorName(), u"b.txt"_qs);

    // Marks: the parent never, an unknown size adds nothing to the total.
    pane.entries()[pane.entries().indexOfName(u"A.txt"_qs)].size = kUnknownSize;
    CMultiWildName all;
    ASSERT_TRUE(all.set(u"*"_qs));
    // The mask accepts every name, folders included; only ".." stays unmarked, hence one less than
    // the number of entries.
    EXPECT_EQ(pane.markByMask(all), pane.entries().size() - 1);
    // big.bin adds 3000 and b.txt 5. The size of A.txt is unknown, and the other files are empty.
    EXPECT_EQ(pane.markedTotal(), 3000u + 5u);
    // Toggling a marked entry takes its mark away: 3005 less 3000 leaves 5, and the count falls by
    // one.
    pane.markEntry(pane.entries().indexOfName(u"big.bin"_qs), CDirView::MarkMode::Toggle);
    EXPECT_EQ(pane.markedTotal(), 5u);
    EXPECT_EQ(pane.markCount(), pane.entries().size() - 2);

    // Cluster-rounded totals use the pane's own allocation unit.
    settings.Option.SizeCalcMode = 1;
    // The allocation unit depends on the machine's file system, so the test asks for it instead of
    // assuming a number.
    const std::uint64_t cluster = pane.freeSpace().clusterSize();
    ASSERT_GT(cluster, 0u);
    // 5 bytes take up one whole cluster, whereas the empty Makefile takes none.
    EXPECT_EQ(pane.countedSize(pane.entries()[pane.entries().indexOfName(u"b.txt"_qs)]), cluster);
    EXPECT_EQ(pane.countedSize(pane.entries()[pane.entries().indexOfName(u"Makefile"_qs)]), 0u);
}

TEST_F(CDirViewTest, MarkedTotalsFollowTheSizeRule)
{
    // Clusters by folder: 4096 bytes here, 512 in the other pane's folder.
    struct Clusters : platform::PosixFileSystem {
        QString smallFolder;
        Result<platform::VolumeSpace> volumeSpace(const QString &path) override
        {
            platform::VolumeSpace space;
            space.totalBytes = 1 << 30;
            // The path decides the block size, so two panes on the same disk can have different
            // clusters.
            space.blockSize = path.startsWith(smallFolder) ? 512 : 4096;
            return space;
        }
    } fs;
    fs.smallFolder = dir.path() + u"sub/"_qs;
    platform::ScopedFileSystemOverride override(fs);
    dir.writeFile("one", "1");
    dir.writeFile("cluster-and-one", QByteArray(4097, 'x'));
    PaneServices otherServices{settings, history, driveSlots, runner, {}};
    CDirView other(1, otherServices);
    // Mode 2 rounds to the clusters of the other pane. The panes must be linked, and the other one
    // must already show its folder, before that row runs.
    pane.setOtherPane(&other);
    ASSERT_TRUE(other.changeDirectory(dir.path() + u"sub/"_qs).changed);
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    const int unknown = pane.entries().indexOfName(u"A.txt"_qs);
    pane.entries()[unknown].size = kUnknownSize;

    struct Row {
        const char *name;
        int sizeCalcMode;
        const char16_t *file;
        std::uint64_t counted;
    };
    // Rounding goes up to whole clusters: 1 byte counts 4096 in this pane, 4097 bytes need two
    // clusters and count 8192, and under the 512-byte clusters of the other pane 1 byte counts
    // 512.
    const Row rows[] = {
        {"plain-size", 0, u"one", 1},
        {"rounded-to-own-cluster", 1, u"one", 4096},
        {"empty-file-counts-nothing", 1, u"Makefile", 0},
        {"one-byte-over-a-cluster", 1, u"cluster-and-one", 8192},
        {"rounded-to-the-other-panes-cluster", 2, u"one", 512},
        {"unknown-size-counts-nothing", 1, u"A.txt", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings.Option.SizeCalcMode = std::uint16_t(row.sizeCalcMode);
        const int index = pane.entries().indexOfName(QString::fromUtf16(row.file));
        pane.markEntry(index, CDirView::MarkMode::Set);
        EXPECT_EQ(pane.markedTotal(), row.counted);
        // Unmarking has to take away exactly what marking added under the same rule. The total is
        // then 0 again before the next row changes the rule.
        pane.markEntry(index, CDirView::MarkMode::Toggle);
        EXPECT_EQ(pane.markedTotal(), 0u);
        EXPECT_EQ(pane.markCount(), 0);
    }

    // A size that grew after marking (a refresh, another rule) takes away no
    // more than the total holds.
    settings.Option.SizeCalcMode = 0;
    const int one = pane.entries().indexOfName(u"one"_qs);
    pane.markEntry(one, CDirView::MarkMode::Set);
    pane.entries()[one].size = 100;
    // The total holds 1, but the entry now counts 100. The total is unsigned, so a plain
    // subtraction would wrap round to a huge number; it has to stop at 0.
    pane.markEntry(one, CDirView::MarkMode::Clear);
    EXPECT_EQ(pane.markedTotal(), 0u);
}

TEST_F(CDirViewTest, CompareMarkingMatchesExactNamesAndTheChosenRule)
{
    test::TempDir there;
    struct File {
        const char *name;
        QByteArray hereContent;
        std::int64_t hereTime;
        QByteArray thereContent; // empty name in there: missing
        std::int64_t thereTime;
    };
    // Each file differs from its counterpart in a chosen way. size.txt has equal sizes but
    // different times, near.txt has different sizes but times 2 seconds apart, and newer.txt and
    // older.txt differ in both.
    const File files[] = {
        {"same.txt", "x", 1000, "x", 1000},      {"newer.txt", "aa", 2000, "aaa", 1000},
        {"older.txt", "bb", 1000, "b", 2000},    {"near.txt", "cccc", 1002, "c", 1000},
        {"size.txt", "12345", 3000, "54321", 5000}, {"only.txt", "o", 1000, {}, 0},
        {"Readme", "r", 1000, {}, 0},
    };
    for (const File &file : files) {
        dir.writeFile(file.name, file.hereContent);
        dir.setWriteTime(file.name, file.hereTime);
        if (!file.thereContent.isEmpty()) {
            there.writeFile(file.name, file.thereContent);
            there.setWriteTime(file.name, file.thereTime);
        }
    }
    there.writeFile("README", "r"); // another file than Readme
    // sub now exists on both sides and "notes:" only here. No row expects either of them, so
    // neither a match nor a new name may mark a folder.
    there.makeFolder("sub");
    // Times up to 2 seconds apart count as the same: near.txt with 1002 against 1000 is neither
    // newer nor older, while newer.txt with 2000 against 1000 is newer.
    settings.Option.FileDiffTime = 2;
    PaneServices otherServices{settings, history, driveSlots, runner, {}};
    CDirView other(1, otherServices);
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);

    using SameName = CompareChoice::SameName;
    struct Row {
        const char *name;
        bool sameFolder;
        CompareChoice choice;
        QStringList marked; // in list order
    };
    // Files without an exact namesake in the other folder. Readme belongs here because only README
    // exists there.
    const QStringList newFiles{u"A.txt"_qs, u"b.txt"_qs, u".hidden"_qs, u"Makefile"_qs, u"only.txt"_qs, u"Readme"_qs};
    const Row rows[] = {
        {"newer-and-new", false, {SameName::Newer, true}, newFiles + QStringList{u"newer.txt"_qs}},
        {"older", false, {SameName::Older, false}, {u"older.txt"_qs, u"size.txt"_qs}},
        {"same-time-within-two-seconds", false, {SameName::SameTime, false}, {u"near.txt"_qs, u"same.txt"_qs}},
        {"same-size", false, {SameName::SameSize, false}, {u"same.txt"_qs, u"size.txt"_qs}},
        {"all-but-directories", false, {SameName::All, false},
         {u"near.txt"_qs, u"newer.txt"_qs, u"older.txt"_qs, u"same.txt"_qs, u"size.txt"_qs}},
        {"only-new", false, {SameName::None, true}, newFiles},
        {"same-folder-nothing-is-newer", true, {SameName::Newer, true}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The last row puts both panes on the same folder, where no file can be newer than itself
        // or new.
        ASSERT_TRUE(other.changeDirectory(row.sameFolder ? dir.path() : there.path()).changed);
        pane.markAll(CDirView::MarkMode::Set, true); // compare marking starts afresh
        pane.compareMark(other, row.choice);
        QStringList marked = pane.markedNames();
        QStringList expected = row.marked;
        marked.sort();
        expected.sort();
        EXPECT_EQ(marked, expected);
        const std::uint64_t total = pane.markedTotal();
        // Marking keeps the total up to date step by step. Counting it again from the marks must
        // give the same number, or the two ways have drifted apart.
        pane.recountMarks();
        EXPECT_EQ(pane.markedTotal(), total);
    }
    // Against the same folder every file meets itself.
    pane.compareMark(other, {SameName::SameTime, true});
    EXPECT_EQ(pane.markCount(), pane.entries().size() - 3); // all but "..", "notes:" and "sub"
}

TEST_F(CDirViewTest, ClicksMarkAndMoveByTheMouseOptions)
{
    // Entries: "..", "notes:", "sub", ".hidden", "A.txt", "b.txt", "Makefile".
    struct Row {
        const char *name;
        // As the rows show, bit 1 makes a click toggle a mark only with Ctrl, and bit 2 lets a
        // click below the list clear the marks. Without bit 1 a plain click toggles too, but only
        // on the line that already has the cursor.
        std::uint16_t mouseOpt;
        int cursor;
        QStringList marked;
        int row; // -1: below the list
        bool shift;
        bool ctrl;
        QStringList expectedMarked;
        int expectedCursor;
    };
    // A Shift click marks from the cursor to the clicked line with both ends included, in either
    // direction: from 1 to 4 it marks "notes:" to A.txt, from 5 to 2 it marks b.txt back to sub.
    // It sets marks and never toggles them, so A.txt keeps its mark in the third row.
    const Row rows[] = {
        {"shift-click-below-marks-from-the-cursor-with-directories", 3, 1, {}, 4, true, false,
         {u"notes:"_qs, u"sub"_qs, u".hidden"_qs, u"A.txt"_qs}, 4},
        {"shift-click-above-the-cursor", 3, 5, {}, 2, true, false, {u"sub"_qs, u".hidden"_qs, u"A.txt"_qs, u"b.txt"_qs}, 2},
        {"shift-click-keeps-marks-set", 3, 4, {u"A.txt"_qs}, 5, true, false, {u"A.txt"_qs, u"b.txt"_qs}, 5},
        {"ctrl-click-toggles", 3, 0, {u"b.txt"_qs}, 5, false, true, {}, 5},
        {"plain-click-only-moves-when-ctrl-is-required", 3, 5, {}, 5, false, false, {}, 5},
        {"click-on-the-cursor-line-toggles", 2, 5, {}, 5, false, false, {u"b.txt"_qs}, 5},
        {"click-elsewhere-only-moves", 2, 0, {}, 5, false, false, {}, 5},
        {"click-below-clears", 3, 2, {u"A.txt"_qs}, -1, false, false, {}, 2},
        {"click-below-keeps-marks-without-the-option", 1, 2, {u"A.txt"_qs}, -1, false, false, {u"A.txt"_qs}, 2},
    };
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings.Option.MouseOpt = row.mouseOpt;
        // The folder is read once for all rows, so marks and cursor have to be set up again before
        // each click.
        pane.clearMarks();
        pane.restoreMarks(row.marked);
        pane.setCursor(row.cursor);
        pane.clickLine(row.row, row.shift, row.ctrl);
        EXPECT_EQ(pane.markedNames(), row.expectedMarked);
        EXPECT_EQ(pane.cursor(), row.expectedCursor);
    }
}

TEST_F(CDirViewTest, MarksComeBackByExactNameAfterAFreshRead)
{
    dir.writeFile("Readme");
    dir.writeFile("README");
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    pane.markEntry(pane.entries().indexOfName(u"README"_qs), CDirView::MarkMode::Set);
    pane.markEntry(pane.entries().indexOfName(u"b.txt"_qs), CDirView::MarkMode::Set);
    const QStringList marked = pane.markedNames();
    const std::uint64_t total = pane.markedTotal();
    // The read is forced although folder and mask are unchanged. It builds new entries, which
    // start without marks.
    ASSERT_TRUE(pane.changeDirectory(dir.path(), u"*.*"_qs, {.force = true}).changed);
    EXPECT_EQ(pane.markCount(), 0);
    // A name that is no longer in the folder, such as "gone", is passed over without harm to the
    // others.
    pane.restoreMarks(marked + QStringList{u"gone"_qs});
    EXPECT_EQ(pane.markedNames(), (QStringList{u"b.txt"_qs, u"README"_qs}));
    // Restoring marks has to bring back the total as well, not just the marks of the entries.
    EXPECT_EQ(pane.markedTotal(), total);
}
