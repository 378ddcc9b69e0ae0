/*
 * Exercises how a pane steps through the directory history, and how history, work and registered
 * entries open and appear in the drive list. One rule carries the tests: a folder entered by
 * changeDirectory goes to the front of the history, whereas stepHistory moves a position over it,
 * +1 towards older folders and -1 towards newer ones, and leaves the order alone. visit() builds
 * that history, so the order of its calls decides what each step must reach.
 */
#include "PaneFixture.h"

#include <QDir>

using namespace vexo;

namespace {

class CDirViewHistoryTest : public test::PaneFixture {
protected:
    void SetUp() override
    {
        // Two files per folder let the cursor rest on x in one and y in another, so a remembered
        // cursor can be told from a fixed one.
        for (const char *folder : {"one", "two", "three"}) {
            dir.writeFile(QByteArray(folder) + "/x");
            dir.writeFile(QByteArray(folder) + "/y");
        }
    }
    QString folder(const char *name) const { return dir.path() + QString::fromLatin1(name) + u'/'; }
    // Enters a folder and leaves the cursor on entry.
    void visit(const char *name, const QString &entry)
    {
        ASSERT_TRUE(pane.changeDirectory(folder(name)).changed);
        ASSERT_TRUE(pane.setCursorToName(entry));
    }
};

} // namespace

TEST_F(CDirViewHistoryTest, StepsBackAndForwardWithTheCursorRemembered)
{
    // The history ends up as three, two, one, with the pane on three, so the first step back has
    // to reach two.
    visit("one", u"x"_qs);
    visit("two", u"y"_qs);
    visit("three", u"x"_qs);

    // Previous twice from a fresh pane goes back two folders...
    ASSERT_TRUE(pane.stepHistory(+1).changed);
    EXPECT_EQ(pane.path(), folder("two"));
    EXPECT_EQ(cursorName(), u"y");
    ASSERT_TRUE(pane.setCursorToName(u"x"_qs)); // moved while stepping: kept for the way back
    ASSERT_TRUE(pane.stepHistory(+1).changed);
    EXPECT_EQ(pane.path(), folder("one"));
    EXPECT_EQ(cursorName(), u"x");
    // A failed step must not move the position either: it stays on one, and the next -1 therefore
    // reaches two.
    EXPECT_FALSE(pane.stepHistory(+1).changed); // nothing older
    EXPECT_EQ(pane.path(), folder("one"));

    // ...next returns one step, and the history kept its order meanwhile.
    ASSERT_TRUE(pane.stepHistory(-1).changed);
    EXPECT_EQ(pane.path(), folder("two"));
    EXPECT_EQ(cursorName(), u"x");
    EXPECT_EQ(history.directoryPaths(), (QStringList{folder("three"), folder("two"), folder("one")}));
    ASSERT_TRUE(pane.stepHistory(-1).changed);
    EXPECT_EQ(pane.path(), folder("three"));
    // Positions count from 1 while stepping (three is 1, two is 2, one is 3), and 0 means that the
    // pane is not stepping. Back on the newest folder the position is therefore 1, not 0.
    EXPECT_EQ(pane.historyPosition(), 1);

    // Entering a folder any other way ends the stepping.
    ASSERT_TRUE(pane.changeDirectory(folder("one")).changed);
    EXPECT_EQ(pane.historyPosition(), 0);
    EXPECT_FALSE(pane.stepHistory(-1).changed);
    ASSERT_TRUE(pane.stepHistory(+1).changed);
    // Entering one moved it to the front, which made the history one, three, two; the next older
    // folder is now three.
    EXPECT_EQ(pane.path(), folder("three"));
}

TEST_F(CDirViewHistoryTest, AFolderThatWentIsSteppedOver)
{
    visit("one", u"x"_qs);
    visit("two", u"x"_qs);
    visit("three", u"x"_qs);
    ASSERT_TRUE(QDir(folder("two")).removeRecursively());
    const ChangeDirectoryResult gone = pane.stepHistory(+1);
    EXPECT_FALSE(gone.changed);
    ASSERT_TRUE(gone.error);
    EXPECT_EQ(pane.path(), folder("three"));
    // The failed step left the pane on three but does not block the way: this step reaches one
    // instead of trying two again.
    ASSERT_TRUE(pane.stepHistory(+1).changed);
    EXPECT_EQ(pane.path(), folder("one"));
}

TEST_F(CDirViewHistoryTest, HistoryAndRegisteredEntriesOpenTheirPlaces)
{
    visit("one", u"x"_qs);
    visit("two", u"x"_qs);
    history.addWork(folder("three"));
    ASSERT_TRUE(pane.goToDirectoryHistory(1).changed);
    EXPECT_EQ(pane.path(), folder("one"));
    // Opening an entry by its index is an ordinary entry into the folder: one moves to the front
    // and pushes two from index 0 to 1.
    EXPECT_EQ(history.directoryAt(1)->path, folder("two"));
    ASSERT_TRUE(pane.goToWorkHistory(0).changed);
    EXPECT_EQ(pane.path(), folder("three"));
    EXPECT_FALSE(pane.goToWorkHistory(1).changed);

    // The environment belongs to the whole process, so the variable is removed again at the end of
    // the test.
    qputenv("VEXO_TEST_PLACE", folder("two").toUtf8());
    RegisteredDirectoryList &registered = history.registered();
    const int byVariable = *registered.add(u"Two"_qs, u"%VEXO_TEST_PLACE%"_qs, -1, false);
    const int group = *registered.add(u"Group"_qs, {}, -1, true);
    const int empty = *registered.add(u"Empty"_qs, {}, -1, false);
    ASSERT_TRUE(pane.goToRegistered(byVariable).changed);
    EXPECT_EQ(pane.path(), folder("two"));
    // A group has no folder to show. The result carries its name in angle brackets instead, and
    // the pane stays where it is.
    const ChangeDirectoryResult groupResult = pane.goToRegistered(group);
    EXPECT_EQ(groupResult.registeredGroup, u"<Group>");
    EXPECT_EQ(pane.path(), folder("two"));
    EXPECT_FALSE(pane.goToRegistered(empty).changed);
    EXPECT_FALSE(pane.goToRegistered(200).changed);
    qunsetenv("VEXO_TEST_PLACE");
}

TEST_F(CDirViewHistoryTest, TheDriveListShowsHistoryRootsAndRegisteredDirectories)
{
    visit("one", u"x"_qs);
    // Recorded directly rather than visited, so no server has to answer.
    history.recordDirectory(u"ftp://host/pub/"_qs, {}, -1);
    history.recordDirectory(u"/"_qs, {}, -1);
    RegisteredDirectoryList &registered = history.registered();
    registered.load(IniFile());
    registered.add(u"Docs"_qs, {}, -1, true);
    ASSERT_TRUE(pane.changeDirectory(QString()).changed);

    int ftpRows = 0;
    for (int i = 0; i < pane.entries().size(); ++i) {
        const CFileInfo &row = pane.entries()[i];
        EXPECT_TRUE(row.isSpecial());
        EXPECT_FALSE(row.name().endsWith(u":"_qs)) << row.name().toStdString(); // "/" never becomes "/:"
        ftpRows += row.name() == u"ftp://host/";
    }
    EXPECT_EQ(ftpRows, 1);
    const QStringList rows = names();
    EXPECT_EQ(rows.count(u"/"_qs), 1); // the C: row only
    EXPECT_TRUE(rows.contains(u"<>"_qs));
    EXPECT_TRUE(rows.contains(u"<Docs>"_qs));
    EXPECT_TRUE(rows.contains(QDir::homePath())); // "%HOME%", expanded
    EXPECT_TRUE(rows.contains(u"/etc/"_qs));

    // The option takes out registered directories such as /etc/, while the "<>" row stays. It
    // takes effect with the next read, hence the refresh.
    settings.Option.FilerOpt |= FilerOptBit::NoRegisteredDirsInDriveList;
    ASSERT_TRUE(pane.refresh().changed);
    EXPECT_FALSE(names().contains(u"/etc/"_qs));
    EXPECT_TRUE(names().contains(u"<>"_qs));
}
