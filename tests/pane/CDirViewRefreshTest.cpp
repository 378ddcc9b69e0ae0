/*
 * Checks what CDirView::refresh carries over when it rereads the place a pane already shows. The
 * tests change files on disk without telling the pane, refresh, and compare marks, cursor, scroll
 * position and history with the state before. Marks and cursor follow exact names; if the cursor's
 * entry is gone, its index counts instead. A refresh that fails must leave the pane untouched, and
 * a list of found files is checked entry by entry rather than read anew.
 */
#include "PaneFixture.h"

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace vexo;

namespace {

class CDirViewRefreshTest : public test::PaneFixture {
protected:
    void SetUp() override
    {
        // Four bytes each, so that a marked total shows how many files it covers. Readme and
        // README differ only in case, which catches a match by name that ignores it.
        for (const char *name : {"a", "b", "c", "d", "e", "Readme", "README"})
            dir.writeFile(name, "1234");
        ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    }
    void remove(const QString &name) { ASSERT_TRUE(QFile::remove(dir.path() + name)); }
};

} // namespace

TEST_F(CDirViewRefreshTest, MarksCursorAndHistoryPositionSurviveByExactName)
{
    // Stepped back into the folder, so that the position is not 0.
    ASSERT_TRUE(pane.changeDirectory(u"/usr/"_qs).changed);
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    ASSERT_TRUE(pane.changeDirectory(u"/"_qs).changed);
    ASSERT_TRUE(pane.stepHistory(+1).changed);
    ASSERT_EQ(pane.path(), dir.path());
    // The history is now "/", the test folder, "/usr/". Positions count from 1 while stepping, so
    // the test folder is at 2.
    ASSERT_EQ(pane.historyPosition(), 2);
    // Kept to show that a refresh, unlike entering a folder, records nothing and does not reorder
    // the history.
    const QStringList historyBefore = history.directoryPaths();

    for (const char *name : {"b", "c", "d", "Readme"})
        mark(QString::fromLatin1(name));
    ASSERT_TRUE(pane.setCursorToName(u"d"_qs));
    dir.writeFile("0new");                                      // sorts above the cursor
    remove(u"b"_qs);                                            // a marked file goes
    ASSERT_TRUE(QFile::rename(dir.path() + u"c"_qs, dir.path() + u"c2"_qs)); // renamed: loses its mark

    const ChangeDirectoryResult result = pane.refresh();
    ASSERT_TRUE(result.changed);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(markedNames(), (QStringList{u"d"_qs, u"Readme"_qs})); // README stays unmarked
    EXPECT_EQ(pane.markCount(), 2);
    // Two marked files of 4 bytes are left, d and Readme; the marks of b and c must not leave
    // their sizes in the total.
    EXPECT_EQ(pane.markedTotal(), 8u);
    EXPECT_EQ(cursorName(), u"d");
    EXPECT_TRUE(names().contains(u"0new"_qs));
    EXPECT_EQ(pane.historyPosition(), 2);
    EXPECT_EQ(history.directoryPaths(), historyBefore);
}

TEST_F(CDirViewRefreshTest, TheCursorKeepsItsIndexWhenItsEntryGoes)
{
    struct Row {
        const char *name;
        QString mask;
        QStringList removed;
        QString cursorBefore;
        int expectedCursor;
    };
    // The mask "?" accepts one-character names only, so the list is a to e without Readme. That
    // makes e the last entry, at index 4, and its removal must bring the cursor to 3, on d. It
    // also lets the third row empty the list altogether.
    const Row rows[] = {
        {"middle-entry", u"*.*"_qs, {u"c"_qs}, u"c"_qs, -1},
        {"last-entry", u"?"_qs, {u"e"_qs}, u"e"_qs, -2},
        {"emptied", u"?"_qs, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}, u"b"_qs, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row removed some of these files, so each row makes them again.
        for (const char *name : {"a", "b", "c", "d", "e"})
            dir.writeFile(name);
        ASSERT_TRUE(pane.changeDirectory(dir.path(), row.mask).changed);
        ASSERT_TRUE(pane.setCursorToName(row.cursorBefore));
        const int before = pane.cursor();
        for (const QString &name : row.removed)
            remove(name);
        ASSERT_TRUE(pane.refresh().changed);
        // -1: the same index; -2: the last entry.
        const int expected = row.expectedCursor == -1 ? before
            : row.expectedCursor == -2                ? pane.entries().size() - 1
                                                      : row.expectedCursor;
        EXPECT_EQ(pane.cursor(), expected);
        // In an empty list the cursor is 0 although there is no entry 0, so cursorEntry() returns
        // null and callers have to check it.
        if (pane.entries().isEmpty()) {
            EXPECT_EQ(pane.cursorEntry(), nullptr);
        }
    }
}

TEST_F(CDirViewRefreshTest, TheScrollPositionStaysWhileTheCursorWasInView)
{
    // Padding to two digits, f00 to f49, keeps the order by name the same as the order by number.
    for (int i = 0; i < 50; ++i)
        dir.writeFile(QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0')).toUtf8());
    ASSERT_TRUE(pane.refresh().changed);
    pane.setTopLine(20);
    pane.setCursor(25);
    ASSERT_TRUE(pane.refresh(10).changed);
    EXPECT_EQ(pane.topLine(), 20);
    EXPECT_EQ(pane.cursor(), 25);

    pane.setCursor(45); // out of view: the view brings it back, from the top
    ASSERT_TRUE(pane.refresh(10).changed);
    EXPECT_EQ(pane.topLine(), 0);
}

TEST_F(CDirViewRefreshTest, AFolderThatIsGoneFailsAndKeepsThePane)
{
    test::TempDir other;
    other.writeFile("x");
    ASSERT_TRUE(pane.changeDirectory(other.path()).changed);
    mark(u"x"_qs);
    // rmdir removes empty folders only, so the file has to go first.
    ASSERT_TRUE(QFile::remove(other.path() + u"x"_qs) && QDir().rmdir(other.path()));
    const ChangeDirectoryResult result = pane.refresh();
    EXPECT_FALSE(result.changed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->errorCode, ENOENT);
    EXPECT_EQ(pane.path(), other.path());
    // The mark survives although its file is gone, because the failed read replaced nothing.
    EXPECT_EQ(markedNames(), QStringList{u"x"_qs});
    QDir().mkpath(other.path()); // for the folder's own clean-up
}

TEST_F(CDirViewRefreshTest, AListOnlyLosesTheEntriesThatAreGone)
{
    dir.writeFile("sub/found.c");
    CFileInfoArray found;
    for (const char *name : {"a", "sub/found.c", "e"}) {
        auto entry = std::make_unique<CFileInfo>();
        entry->setName(QString::fromLatin1(name), false, false);
        found.append(std::move(entry));
    }
    pane.enterListMode(dir.path(), found);
    ASSERT_TRUE(pane.isListMode());
    mark(u"e"_qs);
    ASSERT_TRUE(pane.setCursorToName(u"e"_qs));
    remove(u"a"_qs);
    ASSERT_TRUE(pane.refresh().changed);
    // Only a is dropped. b, c and d exist in the folder but were never part of the list, so the
    // refresh must not bring them in.
    EXPECT_EQ(names(), (QStringList{u"e"_qs, u"sub/found.c"_qs}));
    EXPECT_EQ(cursorName(), u"e");
    EXPECT_EQ(markedNames(), QStringList{u"e"_qs});
    EXPECT_TRUE(pane.isListMode());
}
