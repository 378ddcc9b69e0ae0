/*
 * Runs CCopy against real files in a scratch folder and checks its results on disk, in the log and
 * in the pane's marks. A test builds entries under left/, queues the answers the user would give
 * in ui, and calls run(), which rereads the panes, marks the named entries and copies or moves
 * them. Afterwards ui.questions and ui.messages show what was asked and reported. FaultyDisk
 * stands in for the file system where a full disk or a cancel inside a file is needed, and must be
 * installed before run() is called.
 */
#include "fileops/CCopy.h"

#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "support/ScratchMount.h"

#include "settings/StringTable.h"

#include "support/OperationFixture.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

// Multiplying by 7 alone would repeat every 256 bytes, so a block written at the wrong offset
// could go unnoticed. Adding i / 1000 shifts the sequence each thousand bytes: byte 1000 is (7000
// + 1) & 0xFF = 89, whereas byte 232, its counterpart 768 bytes earlier, is 88.
QByteArray pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 1000) & 0xFF);
    return data;
}

// Uses lstat so that a symbolic link is described itself and not its target, which the S_ISLNK
// check depends on.
struct stat statOf(const QString &path)
{
    // Zeroed because the result of lstat is ignored: for a missing path the mode and inode then
    // read as 0 instead of leftover stack bytes.
    struct stat st {};
    ::lstat(platform::encodeFileName(path).constData(), &st);
    return st;
}

// A dangling link counts as existing here, since lstat does not follow it. Any failure of lstat,
// not just a missing name, reads as "does not exist".
bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(platform::encodeFileName(path).constData(), &st) == 0;
}

// The real file system with a disk that fills up, and a hook on every
// block (to press Cancel part-way, say).
class FaultyDisk : public platform::PosixFileSystem {
public:
    // Highest byte position a block may reach within a file; a negative value means no limit. It
    // is compared with the offset in the current file, not with a total over all files, so a small
    // file still fits after a big one has failed.
    std::int64_t noSpaceAfter = -1;
    // Called at the start of every transferData call, before any byte of that block is moved.
    // Leave it empty for no hook.
    std::function<void()> onBlock;

protected:
    long transferData(int in, int out, std::int64_t offset, std::size_t length, TransferState &state) override
    {
        if (onBlock)
            onBlock();
        // The length tested is the one asked for, before the cap below. With a limit of 300000, a
        // request for 65536 bytes at offset 262144 would end at 327680 and is refused whole, as a
        // negated errno.
        if (noSpaceAfter >= 0 && offset + std::int64_t(length) > noSpaceAfter)
            return -ENOSPC;
        // Capping a block at 64 KiB forces a large file through many calls, which gives onBlock a
        // chance to act in the middle of it. The caller has to cope with fewer bytes than it asked
        // for.
        return PosixFileSystem::transferData(in, out, offset, std::min<std::size_t>(length, 64 * 1024), state);
    }
};

class CCopyTest : public test::OperationFixture {
protected:
    // Copies (or moves) the named entries of the left pane to root, as
    // the driver runs it: pumping, logged, the pane reread at the end.
    void run(const QStringList &names, bool move = false, const QString &root = {})
    {
        // The tests create files directly on disk, so the pane has to be reread before those
        // entries can be marked by name.
        readPanes();
        markOnly(left, names);
        // An empty root stands for the right pane, so a test cannot use run() to pass an empty
        // destination through to CCopy.
        CCopy copy(services, 0, move, root.isEmpty() ? rightPath() : root);
        copy.setPatterns(include, exclude);
        copy.SetPumping(true);
        copy.RunOnPaneLogged(left, MarkSelection::MarkedOrCursor);
        // Saved in the fixture because the CCopy object ends with this function; each run
        // overwrites the value of the one before.
        aborted = copy.isAborted();
    }

    // Both lists are handed to every run of a test and stay empty unless the test fills them, in
    // which case no filtering is expected.
    QStringList include;
    QStringList exclude;
    bool aborted = false;
};

} // namespace

TEST_F(CCopyTest, ATreeIsCopiedWithItsLogLinesTimesAndPermissions)
{
    dir.writeFile("left/d/sub/y", "yy");
    dir.writeFile("left/d/x", "xx");
    dir.writeFile("left/a", pattern(200000));
    dir.makeSymlink("a", "left/link");
    dir.makeFifo("left/pipe");
    ::chmod(platform::encodeFileName(leftPath() + u"d/sub"_qs).constData(), 0750);
    // Set only after y was written, because creating an entry in a folder changes that folder's
    // modification time.
    dir.setWriteTime("left/d/sub", 1400000000);
    run({"d", "a", "link", "pipe"});
    const QString r = rightPath();
    // The expected order is part of the test: a folder is logged before its contents, and the
    // subfolder sub, with its own file, comes before the file x beside it.
    EXPECT_EQ(logLines(), QStringList({r + u"d ... Made directory"_qs, r + u"d/sub ... Made directory"_qs,
                                       r + u"d/sub/y  ... Copied"_qs, r + u"d/x  ... Copied"_qs,
                                       r + u"a  ... Copied"_qs, r + u"link  ... Copied"_qs,
                                       r + u"pipe  ... Copied"_qs}));
    EXPECT_EQ(contentOf(r + u"a"_qs), pattern(200000));
    EXPECT_EQ(contentOf(r + u"d/sub/y"_qs), "yy");
    EXPECT_TRUE(S_ISLNK(statOf(r + u"link"_qs).st_mode));
    EXPECT_TRUE(S_ISFIFO(statOf(r + u"pipe"_qs).st_mode));
    // The folder's own times and mode are set after its content went in.
    EXPECT_EQ(statOf(r + u"d/sub"_qs).st_mtim.tv_sec, 1400000000);
    // The mask drops the file type bits, leaving just the permissions to compare with 0750.
    EXPECT_EQ(statOf(r + u"d/sub"_qs).st_mode & 0777, 0750u);
    EXPECT_TRUE(markedNames(left).isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CCopyTest, ATakenNameIsSkippedOverwrittenRenamedOrStopsTheRun)
{
    struct Row {
        const char *name;
        // The answers are given in order, one for each time the question comes up for right/a.
        std::deque<SameNameAnswer> answers;
        QByteArray target;       // right/a afterwards
        QString renamed;         // a second copy under this name
        QString lastLog;
        // A skipped entry keeps its mark so that the user can try it again; a copied one loses it,
        // also when it was copied under another name.
        QStringList marksAfter;
        bool aborted;
    };
    const Row rows[] = {
        {"skip", {{SameNameChoice::Skip, false, {}}}, "old", {}, u"a  ... Skipped"_qs, {"a"}, false},
        {"overwrite", {{SameNameChoice::Overwrite, false, {}}}, "new", {}, u"a  ... Copied"_qs, {}, false},
        {"rename", {{SameNameChoice::Rename, false, u"a2"_qs}}, "old", u"a2"_qs, u"a2  ... Copied"_qs, {}, false},
        // A typed path is no new name: told so, and asked again.
        {"rename-to-a-path-asks-again",
         {{SameNameChoice::Rename, false, u"../a"_qs}, {SameNameChoice::Rename, false, u"sub/a"_qs},
          {SameNameChoice::Rename, false, u"a2"_qs}},
         "old", u"a2"_qs, u"a2  ... Copied"_qs, {}, false},
        {"cancel", {{SameNameChoice::Cancel, false, {}}}, "old", {}, u"a  ... Skipped"_qs, {"a", "b"}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dir.writeFile("left/a", "new");
        dir.writeFile("left/b", "b");
        dir.writeFile("right/a", "old");
        // Leftovers of the previous row have to go: an existing b would raise a second conflict,
        // and an existing a2 would make the new name a taken one.
        QFile::remove(rightPath() + u"b"_qs);
        QFile::remove(rightPath() + u"a2"_qs);
        ui.sameNameAnswers = row.answers;
        ui.questions.clear();
        ui.messages.clear();
        logLines();
        // b has no conflict: it is copied unless the run was stopped.
        run({"a", "b"});
        // Every queued answer must be used exactly once, so a question too many or too few fails
        // here.
        ASSERT_EQ(ui.questions.size(), qsizetype(row.answers.size()));
        // Each answer but the last was a refused name and brought one message. The row with
        // "../a", "sub/a" and "a2" gives three questions and two messages; the rows with one
        // answer give none.
        ASSERT_EQ(ui.messages.size(), qsizetype(row.answers.size()) - 1);
        for (const MessageRequest &message : ui.messages)
            EXPECT_EQ(message.text, uiText(CCopy::kNotAnEntryNameMessage));
        // This is where "../a" would have landed, one level above right/, had the typed path been
        // accepted.
        EXPECT_FALSE(exists(dir.path() + u"a"_qs));
        EXPECT_TRUE(ui.questions.first().renameAllowed);
        EXPECT_FALSE(ui.questions.first().sameFile);
        EXPECT_EQ(contentOf(rightPath() + u"a"_qs), row.target);
        if (!row.renamed.isEmpty()) {
            EXPECT_EQ(contentOf(rightPath() + row.renamed), "new");
        }
        const QStringList lines = logLines();
        EXPECT_TRUE(lines.contains(rightPath() + row.lastLog)) << lines.join(u'\n').toStdString();
        // Cancelling at a also stops b, although b itself had no conflict.
        EXPECT_EQ(exists(rightPath() + u"b"_qs), !row.aborted);
        EXPECT_EQ(markedNames(left), row.aborted ? QStringList({"a", "b"}) : row.marksAfter);
        EXPECT_EQ(aborted, row.aborted);
    }
}

TEST_F(CCopyTest, AFileIsNeverCopiedOntoItselfOrAHardLinkOfItself)
{
    dir.writeFile("left/a.txt", "precious");
    // Two names for one inode: the paths differ, so comparing them would not reveal that source
    // and target are the same file. Opening the target for overwriting would empty the source too.
    ASSERT_EQ(::link(platform::encodeFileName(leftPath() + u"a.txt"_qs).constData(),
                     platform::encodeFileName(rightPath() + u"a.txt"_qs).constData()),
              0);
    // Overwrite is what a careless answer would be: it must not happen.
    ui.sameNameAnswers = {{SameNameChoice::Overwrite, true, {}}, {SameNameChoice::Rename, false, u"copy.txt"_qs}};
    run({"a.txt"});
    // Just one question comes, so the Overwrite answer ends the matter for this file and the
    // Rename answer stays queued for the second run below.
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.first().sameFile);
    EXPECT_EQ(contentOf(leftPath() + u"a.txt"_qs), "precious");

    // Onto itself in its own folder: renaming gives a second copy.
    ui.questions.clear();
    // With the left pane as destination, source and target are the same path. The queued Rename
    // answer now supplies copy.txt.
    run({"a.txt"}, false, leftPath());
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.first().sameFile);
    EXPECT_EQ(contentOf(leftPath() + u"copy.txt"_qs), "precious");
    EXPECT_EQ(contentOf(leftPath() + u"a.txt"_qs), "precious");
}

TEST_F(CCopyTest, FailuresAreReportedKeepTheOldTargetAndTheMark)
{
    // 1 << 20 is 1048576 bytes, well over the limit of 300000 set below, while the one byte of
    // small stays under it.
    dir.writeFile("left/big", pattern(1 << 20));
    dir.writeFile("left/small", "s");
    dir.writeFile("right/big", "old target");
    FaultyDisk disk;
    disk.noSpaceAfter = 300000;
    // Declared after disk so that it is destroyed first: the override is gone before the object it
    // refers to.
    const platform::ScopedFileSystemOverride installed(disk);
    ui.sameNameAnswers = {{SameNameChoice::Overwrite, false, {}}};
    ui.messageAnswers = {MessageAnswer::Ok};
    run({"big", "small"});
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().icon, MessageRequest::Icon::Warning);
    EXPECT_TRUE(ui.messages.first().text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_TRUE(logLines().contains(rightPath() + u"big  ... Error"_qs));
    // The old content survives even though Overwrite was chosen, so the target may be replaced
    // only once the new data is complete.
    EXPECT_EQ(contentOf(rightPath() + u"big"_qs), "old target");
    EXPECT_EQ(contentOf(leftPath() + u"big"_qs), pattern(1 << 20));
    EXPECT_EQ(contentOf(rightPath() + u"small"_qs), "s");
    EXPECT_EQ(markedNames(left), QStringList{"big"});
    // Hidden entries are listed as well, so a temporary file left by the failed copy would show up
    // here even under a dotted name.
    EXPECT_EQ(QDir(rightPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"big", "small"}));
}

TEST_F(CCopyTest, CancelMidFileLeavesNoPartialTargetAndNoErrorBox)
{
    dir.writeFile("left/big", pattern(4 << 20));
    dir.writeFile("left/later", "l");
    FaultyDisk disk;
    int blocks = 0;
    // By the third call at most two blocks of 64 KiB have gone through, 131072 of 4194304 bytes,
    // so the cancel falls well inside the file. The block that requests it is still transferred.
    disk.onBlock = [&] {
        if (++blocks == 3)
            channel.requestCancel();
    };
    const platform::ScopedFileSystemOverride installed(disk);
    run({"big", "later"});
    EXPECT_TRUE(aborted);
    // A cancel is the user's own wish and not a failure: no box appears, and the log says Skipped
    // where a failed copy says Error.
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(logLines().contains(rightPath() + u"big  ... Skipped"_qs));
    EXPECT_TRUE(QDir(rightPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(markedNames(left), QStringList({"big", "later"}));
}

TEST_F(CCopyTest, AFolderIsNeverCopiedIntoItself)
{
    dir.writeFile("left/d/sub/x", "x");
    // The link leads from right/ back to left/d. Its path does not begin with that of the source
    // folder, so the check has to look at the folder reached and not at the text of the path.
    dir.makeSymlink("../left/d", "right/via-link");
    for (const QString &root : {leftPath() + u"d/sub/"_qs, rightPath() + u"via-link/"_qs}) {
        SCOPED_TRACE(root.toStdString());
        ui.messages.clear();
        run({"d"}, false, root);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first().text, u"Can't copy directory to its sub directory"_qs);
        EXPECT_EQ(ui.messages.first().icon, MessageRequest::Icon::Error);
        EXPECT_FALSE(exists(leftPath() + u"d/sub/d"_qs));
        EXPECT_EQ(markedNames(left), QStringList{"d"});
    }
}

TEST_F(CCopyTest, AMoveWithinAFileSystemRenamesAndAcrossOneCopiesThenRemoves)
{
    dir.writeFile("left/d/x", "x");
    dir.writeFile("left/f", "f");
    // Remembered before the move because a rename keeps the inode number; finding it again on the
    // target shows that the folder was not copied.
    const ino_t folder = statOf(leftPath() + u"d"_qs).st_ino;
    run({"d", "f"}, true);
    // A folder that is renamed goes as a whole, so there is one line for d and none for d/x.
    EXPECT_EQ(logLines(), QStringList({rightPath() + u"d ... Moved directory"_qs, rightPath() + u"f  ... Moved"_qs}));
    EXPECT_EQ(statOf(rightPath() + u"d"_qs).st_ino, folder);
    EXPECT_FALSE(exists(leftPath() + u"d"_qs));
    EXPECT_FALSE(exists(leftPath() + u"f"_qs));

    test::ScratchMount other(32);
    // Skipping here leaves the rename half above already checked; only the move across file
    // systems needs the second mount.
    if (!other.available())
        GTEST_SKIP() << other.whyNot().toStdString();
    dir.writeFile("left/e/keep", "k");
    dir.writeFile("left/e/go", pattern(100000));
    dir.writeFile("left/e/sub/deep", "d");
    // The file already there is kept: the folder cannot go, and says so.
    QFile target(other.path() + u"e/keep"_qs);
    // The folder e must exist before the file in it can be opened. It is also a folder the move
    // has to merge into, since e is already present on the target.
    QDir().mkpath(other.path() + u"e"_qs);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("there");
    target.close();
    ui.sameNameAnswers = {{SameNameChoice::Skip, false, {}}};
    ui.messageAnswers = {MessageAnswer::Ok};
    run({"e"}, true, other.path());
    EXPECT_EQ(contentOf(other.path() + u"e/go"_qs), pattern(100000));
    EXPECT_EQ(contentOf(other.path() + u"e/sub/deep"_qs), "d");
    EXPECT_EQ(contentOf(other.path() + u"e/keep"_qs), "there");
    EXPECT_FALSE(exists(leftPath() + u"e/go"_qs));
    EXPECT_FALSE(exists(leftPath() + u"e/sub"_qs));
    // The skipped file stays at its source, as removing it would lose the only copy of "k".
    EXPECT_EQ(contentOf(leftPath() + u"e/keep"_qs), "k");
    // One box for the whole tree: go and sub were moved and removed, and only e itself, still
    // holding keep, could not be.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().caption, uiText(412));
    EXPECT_EQ(markedNames(left), QStringList{"e"});
}

TEST_F(CCopyTest, ExtendedCopyFiltersFilesButDescendsIntoEveryFolderNotExcluded)
{
    dir.writeFile("left/keep.txt");
    dir.writeFile("left/drop.bin");
    dir.writeFile("left/both.txt");
    dir.writeFile("left/sub/inner.txt");
    dir.writeFile("left/sub/inner.bin");
    dir.writeFile("left/skipme/x.txt");
    include = {"*.txt"};
    // The exclude list applies to folders as well: skipme is not entered, so x.txt inside it is
    // lost although it matches *.txt. sub matches neither list but is entered, and there inner.txt
    // is copied and inner.bin is not.
    exclude = {"skip*", "both*"};
    ui.messageAnswers = {MessageAnswer::No}; // both.txt matches both lists
    run({"keep.txt", "drop.bin", "both.txt", "sub", "skipme"});
    EXPECT_TRUE(exists(rightPath() + u"keep.txt"_qs));
    EXPECT_TRUE(exists(rightPath() + u"sub/inner.txt"_qs));
    EXPECT_FALSE(exists(rightPath() + u"sub/inner.bin"_qs));
    EXPECT_FALSE(exists(rightPath() + u"drop.bin"_qs));
    EXPECT_FALSE(exists(rightPath() + u"both.txt"_qs));
    EXPECT_FALSE(exists(rightPath() + u"skipme"_qs));
    // Only both.txt needs a decision, as the one name in both lists. drop.bin, matching neither,
    // is left out without asking and just logged as Ignored.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().text.startsWith(u"both.txt\n"_qs));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(rightPath() + u"skipme ... Ignored"_qs));
    EXPECT_TRUE(lines.contains(rightPath() + u"drop.bin ... Ignored"_qs));
}
