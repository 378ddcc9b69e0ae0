/*
 * Checks the walk over a pane's entries that the file operations build on: which entries a
 * selection yields, in what order folders and files are visited, and which marks are removed
 * afterwards. RecordingWalk turns each callback into a text step, so a test compares one list to
 * verify the whole route. Its return values, 0 for failed and 1 for handled, are what the walk
 * uses to decide about marks. The last test uses CResponseFile, which writes the selected names to
 * a list file.
 */
#include "fileops/CFileBox.h"
#include "fileops/CMarkFile.h"
#include "fileops/CResponseFile.h"
#include "pane/CFileInfoArray.h"
#include "platform/PosixFileSystem.h"

#include "support/OperationFixture.h"

#include <QThread>

#include <cerrno>

using namespace vexo;

namespace {

// Records every step of a walk as "dir:", "begin:", "file:" and "end:"
// with the relative path; names in failing are not handled.
class RecordingWalk : public CFileBox {
public:
    using CFileBox::CFileBox;
    QStringList steps;
    // Relative paths with their folders, as in "d1/s/g". A folder listed here has an effect only
    // while descend is false.
    QStringList failing;
    // When false, a folder is recorded and answered for like a file, and its contents are not
    // visited.
    bool descend = true;
    QString cancelAt;      // a file whose handling presses Cancel
    // Set from OnFile and OnDirectory only; the begin and end callbacks do not look at the thread.
    bool offUiThread = false;
    QList<int> walkErrors; // the errno (or message) of each folder the walk could not read

    int OnFile(const QString &name, const QString &, const QString &relative, const CFileInfo &) override
    {
        note();
        steps.append(u"file:"_qs + relative + name);
        // The cancel is requested while this file is being handled, and the file still reports its
        // normal result. The walk has to finish the entry and stop before the next.
        if (name == cancelAt)
            services().channel->requestCancel();
        return failing.contains(relative + name) ? 0 : 1;
    }
    int OnDirectory(const QString &name, const QString &source, const QString &relative,
                    const CFileInfo &entry) override
    {
        note();
        // Recorded before descending, so "dir:" comes ahead of everything inside the folder.
        steps.append(u"dir:"_qs + relative + name);
        if (!descend)
            return failing.contains(relative + name) ? 0 : 1;
        // The result of the descent becomes the folder's own, which is how a failure deep inside
        // reaches the marked entry at the top.
        return DescendDirectory(name, source, relative, entry);
    }
    int OnBeginFiles(const QString &, const QString &relative) override
    {
        // The relative path is empty for the pane itself, giving a bare "begin:", and ends in a
        // slash for a folder, as in "begin:d1/".
        steps.append(u"begin:"_qs + relative);
        return 1;
    }
    int OnEndFiles(const QString &, const QString &relative) override
    {
        steps.append(u"end:"_qs + relative);
        return 1;
    }

protected:
    // An error made from a message has an errorCode of 0, so its message id is kept instead and
    // both kinds fit in one list.
    void OnWalkError(const QString &, const Error &error) override { walkErrors.append(error.errorCode ? error.errorCode : error.messageId); }

private:
    void note()
    {
        // The application object lives in the UI thread, so its thread is the one to compare with.
        // The flag is never reset, and a single call from elsewhere is enough to set it.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offUiThread = true;
    }
};

class CMarkFileTest : public test::OperationFixture {
protected:
    // left/: folders d1 (s/g and f inside) and d2 (empty), files a and b,
    // and ld, a link to d1.
    void makeTree()
    {
        dir.writeFile("left/d1/s/g");
        dir.writeFile("left/d1/f");
        dir.makeFolder("left/d2");
        dir.writeFile("left/a");
        dir.writeFile("left/b");
        dir.makeSymlink("d1", "left/ld");
        readPanes();
    }
};

// A file system whose listing of one folder fails.
class UnreadableFolder : public platform::PosixFileSystem {
public:
    // Compared as exact text with the path given to listDirectory, so it has to end in a slash as
    // that path does.
    QString folder;
    Result<platform::ListingSummary> listDirectory(const QString &path, platform::DirectoryVisitor &visitor,
                                                   platform::ListingControl *control) override
    {
        if (path == folder)
            return Error::fromErrno(EIO, path);
        return PosixFileSystem::listDirectory(path, visitor, control);
    }
};

} // namespace

TEST_F(CMarkFileTest, FoldersGoFirstDepthFirstAndOnlyWhatWasHandledLosesItsMark)
{
    makeTree();
    markOnly(left, {"a", "b", "d1", "d2", "ld"});
    RecordingWalk walk(services);
    // The failing file lies two levels down. Its 0 makes d1/s fail and then d1, so d1 stays marked
    // although d1/f was handled.
    walk.failing = {"d1/s/g"};
    // The walk returns 1 even though one file failed: the result does not tell whether everything
    // was handled.
    ASSERT_EQ(walk.RunOnPane(left, true, MarkSelection::MarkedOrCursor), 1);
    // The link to a folder is a leaf: it comes with the files.
    const QStringList expected{"dir:d1",      "dir:d1/s", "begin:d1/s/", "file:d1/s/g", "end:d1/s/",
                               "begin:d1/",   "file:d1/f", "end:d1/",    "dir:d2",      "begin:d2/",
                               "end:d2/",     "begin:",   "file:ld",     "file:a",      "file:b",
                               "end:"};
    EXPECT_EQ(walk.steps, expected);
    // d1 holds a file that failed: it keeps its mark, so does nothing else.
    EXPECT_EQ(markedNames(left), QStringList{"d1"});
    EXPECT_EQ(left.markCount(), 1);
}

TEST_F(CMarkFileTest, TheSelectionFollowsTheMarksAndTheCursor)
{
    dir.writeFile("left/a");
    dir.writeFile("left/b");
    dir.writeFile("left/c");
    readPanes();
    struct Row {
        const char *name;
        MarkSelection selection;
        QStringList marked;
        QString cursor;
        // 0 stands for a selection that yields nothing to visit, as with MarkedOnly without marks
        // or the cursor on "..".
        int result;
        QStringList visited;
        // Only the marks of visited entries may go: with a marked and the cursor on b,
        // MarkedIfCursorMarked visits b and leaves a marked. CursorOnly keeps even the mark of the
        // entry it visits.
        QStringList marksAfter;
    };
    const Row rows[] = {
        {"nothing-marked-takes-the-cursor", MarkSelection::MarkedOrCursor, {}, "b", 1, {"file:b"}, {}},
        {"marks-win-over-the-cursor", MarkSelection::MarkedOrCursor, {"a", "c"}, "b", 1, {"file:a", "file:c"}, {}},
        {"cursor-not-marked-takes-the-cursor", MarkSelection::MarkedIfCursorMarked, {"a"}, "b", 1, {"file:b"}, {"a"}},
        {"cursor-marked-takes-the-marks", MarkSelection::MarkedIfCursorMarked, {"a", "b"}, "b", 1,
         {"file:a", "file:b"}, {}},
        {"marked-only-without-marks-does-nothing", MarkSelection::MarkedOnly, {}, "b", 0, {}, {}},
        {"cursor-only-keeps-the-marks", MarkSelection::CursorOnly, {"a"}, "a", 1, {"file:a"}, {"a"}},
        {"all-entries", MarkSelection::AllEntries, {"b"}, "a", 1, {"file:a", "file:b", "file:c"}, {}},
        {"parent-entry-is-never-visited", MarkSelection::MarkedOrCursor, {}, "..", 0, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty list clears the marks left by the row before. The files themselves are not
        // changed by a walk, so one reading of the panes serves all rows.
        markOnly(left, row.marked);
        cursorTo(left, row.cursor);
        RecordingWalk walk(services);
        EXPECT_EQ(walk.RunOnPane(left, true, row.selection), row.result);
        // These are flat files, so the only begin and end steps are those of the pane itself.
        // Dropping them leaves just the entries, and an empty list where nothing was visited.
        walk.steps.removeAll(u"begin:"_qs);
        walk.steps.removeAll(u"end:"_qs);
        EXPECT_EQ(walk.steps, row.visited);
        EXPECT_EQ(markedNames(left), row.marksAfter);
    }
}

TEST_F(CMarkFileTest, TheCurrentDirectoryIsVisitedAsAnEntryOfItsParentExceptAtTheRoot)
{
    dir.writeFile("left/inner");
    readPanes();
    RecordingWalk walk(services);
    // Keeps the walk from entering left, where it would also record the file inner.
    walk.descend = false;
    ASSERT_EQ(walk.RunOnPane(left, false, MarkSelection::CurrentDirectory), 1);
    // The current folder appears under its own name, left, as if it had been chosen from the
    // folder above it.
    EXPECT_EQ(walk.steps, QStringList({"dir:left", "begin:", "end:"}));

    ASSERT_TRUE(right.changeDirectory(u"/"_qs, QStringLiteral("*.*"), {.force = true}).changed);
    RecordingWalk atRoot(services);
    // The root has no parent in which it could be an entry, so the walk returns 0 without a single
    // callback.
    EXPECT_EQ(atRoot.RunOnPane(right, false, MarkSelection::CurrentDirectory), 0);
    EXPECT_TRUE(atRoot.steps.isEmpty());
}

TEST_F(CMarkFileTest, AFolderThatCannotBeReadOrIsTooDeepIsReportedAndKeepsItsMark)
{
    dir.writeFile("left/broken/x");
    QByteArray deep = "left/deep";
    // The loop includes the limit, so it adds kDeepestWalk + 1 levels below deep. With a limit of
    // 3 that would be four, enough to go past it.
    for (int i = 0; i <= CMarkFile::kDeepestWalk; ++i)
        deep += "/d";
    dir.makeFolder(deep);
    dir.writeFile("left/fine/y");
    readPanes();
    UnreadableFolder faulty;
    faulty.folder = leftPath() + u"broken/"_qs;
    const platform::ScopedFileSystemOverride installed(faulty);
    markOnly(left, {"broken", "deep", "fine"});
    RecordingWalk walk(services);
    walk.RunOnPane(left, true, MarkSelection::MarkedOrCursor);
    // One list shows both sorts of failure: an errno for the folder that could not be listed, and
    // a message id for the one that is too deep.
    EXPECT_EQ(walk.walkErrors, QList<int>({EIO, CMarkFile::kTooDeepMessage}));
    EXPECT_EQ(markedNames(left), QStringList({"broken", "deep"}));
    // fine comes after both failures and is still walked, so an unreadable folder does not end the
    // run.
    EXPECT_TRUE(walk.steps.contains(u"file:fine/y"_qs));
}

TEST_F(CMarkFileTest, APumpingWalkRunsOffTheUiThreadAndStopsAfterTheEntryCancelled)
{
    for (const char *name : {"a", "b", "c", "d"})
        dir.writeFile(QByteArray("left/") + name);
    readPanes();
    markOnly(left, {"a", "b", "c", "d"});
    RecordingWalk walk(services);
    // Has to be set before the run starts; it is what moves the callbacks to another thread, as
    // offUiThread confirms below.
    walk.SetPumping(true);
    walk.cancelAt = u"b"_qs;
    channel.beginLogSession();
    walk.RunOnPane(left, true, MarkSelection::MarkedOrCursor);
    EXPECT_TRUE(walk.offUiThread);
    EXPECT_TRUE(walk.isAborted());
    walk.steps.removeAll(u"begin:"_qs);
    walk.steps.removeAll(u"end:"_qs);
    EXPECT_EQ(walk.steps, QStringList({"file:a", "file:b"}));
    // b was handled before the cancel was seen; c and d were never started.
    EXPECT_EQ(markedNames(left), QStringList({"c", "d"}));
    EXPECT_EQ(left.markCount(), 2);
}

TEST_F(CMarkFileTest, TheListFileNamesEachItemExactly)
{
    // ?, [ and ] are wildcard characters, yet in the list file these names must stand exactly as
    // they are on disk.
    dir.writeFile("left/what?.txt");
    dir.writeFile("left/[1].txt");
    dir.writeFile("left/folder/inner.txt");
    dir.writeFile("left/folder/sub/deep.txt");
    readPanes();
    markOnly(left, {"what?.txt", "[1].txt", "folder"});
    struct Row {
        const char *name;
        std::uint32_t options;
        QByteArray content;
    };
    const Row rows[] = {
        {"folders-as-whole-folder-form", CResponseFile::kQuoted | CResponseFile::kRelativePath,
         "\"folder/*.*\"\n\"[1].txt\"\n\"what?.txt\"\n"},
        {"folders-by-name", CResponseFile::kFolderByName, "folder\n[1].txt\nwhat?.txt\n"},
        {"folders-walked", CResponseFile::kFolderContents | CResponseFile::kRelativePath,
         "folder/sub/deep.txt\nfolder/inner.txt\n[1].txt\nwhat?.txt\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Kept outside the inner block so that the name can still be tested after the list object
        // is gone.
        QString fileName;
        {
            // The list file lives as long as this object and is removed with it, so its content
            // has to be read within the block.
            CResponseFile list(services, row.options);
            ASSERT_TRUE(list.write(left, MarkSelection::MarkedOrCursor));
            fileName = list.fileName();
            EXPECT_TRUE(fileName.section(u'/', -1).startsWith(u"$$$"_qs));
            EXPECT_EQ(contentOf(fileName), row.content);
        }
        EXPECT_FALSE(QFile::exists(fileName));
        // Nothing is unmarked by writing a list.
        EXPECT_EQ(left.markCount(), 3);
    }
}
