/*
 * Checks deletion for good and to the trash on real files, from the order in which a tree is taken
 * apart to what stays marked after a failure or a cancel. Most tests mark entries and call CDelete
 * directly, then compare the disk, the log and the pane; the last one goes through DeleteDriver,
 * which asks its questions first. FaultyRemoval makes chosen removals fail, lets a file appear in
 * a folder about to go, or takes the trash away. The fixture points the trash at a temporary
 * folder for each test.
 */
#include "fileops/CDelete.h"
#include "fileops/DeleteDriver.h"
#include "fileops/DestinationQuery.h"
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "settings/StringTable.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchMount.h"

#include "support/OperationFixture.h"

#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

// The real file system, with removals that fail or race as the named
// items ask (relative to the pane's folder).
class FaultyRemoval : public platform::PosixFileSystem {
public:
    // Maps a relative path such as "d/bad" to the errno its removal reports.
    QHash<QString, int> failing;
    QString racingFolder; // its first removal finds a file that came meanwhile
    // Makes trashFor fail with kNoTrashMessage, which is the condition that leads to the question
    // about deleting for good.
    bool noTrash = false;

    Result<void> removeBelow(const QString &root, const QString &relative, bool directory) override
    {
        // Returns before anything is touched, so the item is still on disk and its folder cannot
        // become empty.
        if (failing.contains(relative))
            return Error::fromErrno(failing.value(relative), root + relative);
        if (directory && relative == racingFolder) {
            // Cleared first so that the race happens once. If it stayed set, every new attempt to
            // remove the folder would find another late file and the folder could never go.
            racingFolder.clear();
            // Opening for writing creates an empty file, which makes the real removal that follows
            // fail because the folder is not empty.
            QFile late(root + relative + QStringLiteral("/late"));
            (void)late.open(QIODevice::WriteOnly);
        }
        return PosixFileSystem::removeBelow(root, relative, directory);
    }
    Result<QString> trashFor(const QString &path) override
    {
        if (noTrash)
            return Error::withMessage(kNoTrashMessage, path);
        return PosixFileSystem::trashFor(path);
    }
};

class CDeleteTest : public test::OperationFixture {
protected:
    // With QueryFlag at 0 the tests start without confirmation questions; the table of questions
    // sets its own value for each row.
    CDeleteTest() { settings.Option.QueryFlag = 0; }

    // The log lines in the order they came, each a path and its outcome.
    QStringList deleted() { return logLines(); }

    // Must be declared before dataHome, whose initializer uses its path: members are constructed
    // in the order of their declaration.
    test::TempDir home;
    // Sends the trash to home/data/Trash, so a test never fills the trash of the user who runs it.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", platform::encodeFileName(home.path() + "data")};
};

} // namespace

TEST_F(CDeleteTest, ATreeGoesDepthFirstAndLinksAreRemovedNotFollowed)
{
    // 250 bytes, close to the 255 that common Linux file systems allow for one name, so code that
    // appends to a name or uses a short buffer would be noticed.
    const QByteArray longName(250, 'n');
    dir.writeFile("outside/keep.txt", "keep");
    dir.writeFile("left/tree/sub/deep.txt");
    dir.writeFile("left/tree/.hidden");
    dir.writeFile("left/tree/" + longName);
    // Resolved from left/tree, the two steps up lead to the folder that holds outside/. If the
    // delete followed this link, keep.txt would be gone.
    dir.makeSymlink("../../outside", "left/tree/to-folder");
    dir.makeSymlink("../../outside/keep.txt", "left/tree/to-file");
    dir.writeFile("left/plain.txt");
    // Removing a file needs write permission on its folder and not on the file, so mode 0444 set
    // below is no obstacle.
    dir.writeFile("left/read-only.txt");
    dir.writeFile("left/unmarked.txt");
    ::chmod(platform::encodeFileName(inLeft("read-only.txt")).constData(), 0444);
    readPanes();
    markOnly(left, {"tree", "plain.txt", "read-only.txt"});

    CDelete(services, false).Run(left);

    const QStringList lines = deleted();
    const QString tree = inLeft("tree");
    QStringList expected{tree + "/sub/deep.txt  ... Deleted", tree + "/sub  ... Deleted Directory",
                         tree + "/.hidden  ... Deleted",      tree + "/" + QString::fromLatin1(longName) + "  ... Deleted",
                         tree + "/to-folder  ... Deleted",    tree + "/to-file  ... Deleted",
                         tree + "  ... Deleted Directory",    inLeft("plain.txt") + "  ... Deleted",
                         inLeft("read-only.txt") + "  ... Deleted"};
    // Inside a folder its subfolders come first; its files come in the
    // order the folder lists them.
    ASSERT_EQ(lines.size(), expected.size()) << qPrintable(lines.join(u'\n'));
    // The first two lines have a fixed order: deep.txt has to go before sub can.
    EXPECT_EQ(lines.mid(0, 2), expected.mid(0, 2));
    // Elements 2 to 5, the four files and links directly in tree, are compared as a set because
    // their order depends on the listing. The size check above keeps these iterators within the
    // list.
    EXPECT_EQ(QSet<QString>(lines.begin() + 2, lines.begin() + 6), QSet<QString>(expected.begin() + 2, expected.begin() + 6));
    // The order is fixed again from here: tree itself, which is empty by now, and then the two
    // marked files beside it.
    EXPECT_EQ(lines.mid(6), expected.mid(6));
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ(contentOf(dir.path() + "outside/keep.txt"), "keep");
    EXPECT_TRUE(exists(inLeft("unmarked.txt")));
    EXPECT_EQ(left.markCount(), 0);
    // Looked up without rereading the panes first, so the delete itself has to leave the pane up
    // to date.
    EXPECT_EQ(left.entries().indexOfName(QStringLiteral("tree")), -1);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CDeleteTest, AMountPointInTheTreeIsRefusedAndItsFolderStays)
{
    dir.writeFile("left/tree/a.txt");
    dir.makeFolder("left/tree/mnt");
    test::ScratchMount mount(inLeft("tree/mnt"), 4);
    if (!mount.available())
        GTEST_SKIP() << qPrintable(mount.whyNot());
    QFile onMount(mount.path() + "on-the-mount");
    ASSERT_TRUE(onMount.open(QIODevice::WriteOnly));
    onMount.close();
    readPanes();
    markOnly(left, {"tree"});
    // One OK for the refused mount point and one for tree, which cannot be removed while mnt is in
    // it.
    ui.messageAnswers = {MessageAnswer::Ok, MessageAnswer::Ok};

    CDelete(services, false).Run(left);

    EXPECT_TRUE(exists(mount.path() + "on-the-mount"));
    EXPECT_FALSE(exists(inLeft("tree/a.txt")));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].text.contains(uiText(CDelete::kMountPointMessage))) << qPrintable(ui.messages[0].text);
    EXPECT_TRUE(ui.messages[0].text.startsWith(inLeft("tree/mnt")));
    EXPECT_EQ(ui.messages[1].caption, uiText(412));
    // A refusal does not end the run: mnt is tried first, being a subfolder, then a.txt still
    // goes, and tree fails last.
    EXPECT_EQ(deleted(), QStringList({inLeft("tree/mnt") + "  ... Error", inLeft("tree/a.txt") + "  ... Deleted",
                                      inLeft("tree") + "  ... Error"}));
    // As tree is still marked, the trash run below takes it without marking it again.
    EXPECT_EQ(markedNames(left), QStringList{"tree"});

    // To the trash neither: the mount would go along.
    CDelete(services, true).Run(left);
    EXPECT_TRUE(exists(mount.path() + "on-the-mount"));
    EXPECT_TRUE(exists(inLeft("tree")));
}

TEST_F(CDeleteTest, AFailureKeepsItsFolderAndMarkAndCancelStopsTheRest)
{
    dir.writeFile("left/d/bad");
    dir.writeFile("left/d/good");
    dir.writeFile("left/e");
    dir.writeFile("left/busy");
    readPanes();
    FaultyRemoval faulty;
    // Two different errors for two runs: d/bad is reached through its folder, busy is an entry of
    // the pane itself.
    faulty.failing = {{QStringLiteral("d/bad"), EIO}, {QStringLiteral("busy"), EBUSY}};
    const platform::ScopedFileSystemOverride seam(faulty);

    // OK goes on: the folder then cannot go either; the other file goes.
    markOnly(left, {"d", "e"});
    ui.messageAnswers = {MessageAnswer::Ok, MessageAnswer::Ok};
    CDelete(services, false).Run(left);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, uiText(413));
    EXPECT_TRUE(ui.messages[0].text.contains(Error::fromErrno(EIO).systemText()));
    EXPECT_EQ(ui.messages[1].caption, uiText(412));
    // d is not in the failing table. Its error follows from d/bad still being inside when the
    // folder's turn comes.
    EXPECT_TRUE(ui.messages[1].text.contains(Error::fromErrno(ENOTEMPTY).systemText()));
    EXPECT_FALSE(exists(inLeft("d/good")));
    EXPECT_TRUE(exists(inLeft("d/bad")));
    EXPECT_FALSE(exists(inLeft("e")));
    // e was deleted, so only d, with its failed file, is left marked for another attempt.
    EXPECT_EQ(markedNames(left), QStringList{"d"});

    // Cancel stops: what was not reached stays, marked, and the log and a
    // box say so.
    dir.writeFile("left/f");
    // f was created after the last read, so the pane has to learn of it before it can be marked.
    readPanes();
    markOnly(left, {"busy", "f"});
    ui.messages.clear();
    ui.messageAnswers = {MessageAnswer::Cancel};
    CDelete(services, false).Run(left);
    // One answer gives two boxes: the first reports busy and is answered with Cancel, the second
    // states that the run was stopped.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, Error::fromErrno(ECANCELED).systemText());
    EXPECT_EQ(ui.messages[1].icon, MessageRequest::Icon::Error);
    EXPECT_TRUE(exists(inLeft("busy")));
    EXPECT_TRUE(exists(inLeft("f")));
    EXPECT_EQ(markedNames(left), QStringList({"busy", "f"}));
    const QStringList lines = deleted();
    // Only the last two lines are compared, because the log of the first run was not read and its
    // lines may still come before them.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({inLeft("busy") + "  ... Error", uiText(CDelete::kStoppedMessage)}));
}

TEST_F(CDeleteTest, AFileThatArrivesWhileItsFolderIsEmptiedGoesToo)
{
    dir.writeFile("left/racing/early");
    readPanes();
    FaultyRemoval faulty;
    faulty.racingFolder = QStringLiteral("racing");
    const platform::ScopedFileSystemOverride seam(faulty);
    // Nothing is marked here, so the entry under the cursor is the one deleted.
    cursorTo(left, QStringLiteral("racing"));
    CDelete(services, false).Run(left);
    EXPECT_FALSE(exists(inLeft("racing")));
    EXPECT_TRUE(ui.messages.isEmpty());
    // The late file stands between early and the folder: the first removal failed, the folder was
    // emptied once more, and the second removal succeeded. The user sees no message about it.
    EXPECT_EQ(deleted(), QStringList({inLeft("racing/early") + "  ... Deleted", inLeft("racing/late") + "  ... Deleted",
                                      inLeft("racing") + "  ... Deleted Directory"}));
}

TEST_F(CDeleteTest, TheTrashTakesEachEntryWholeWithItsInfoFile)
{
    dir.writeFile("left/folder/inner", "inner");
    dir.writeFile("left/.hidden");
    dir.makeSymlink("folder", "left/link");
    readPanes();
    markOnly(left, {"folder", ".hidden", "link"});
    CDelete(services, true).Run(left);
    const QString trash = home.path() + "data/Trash/";
    // The content travels with its folder, which is moved in one piece.
    EXPECT_EQ(contentOf(trash + "files/folder/inner"), "inner");
    for (const char *name : {"folder", ".hidden", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(exists(inLeft(QString::fromLatin1(name))));
        EXPECT_TRUE(exists(trash + "files/" + name));
        // The newlines on both sides make sure a whole line matches. The path is compared
        // unencoded, which works as long as it holds no characters that the trash format writes as
        // percent codes.
        EXPECT_TRUE(contentOf(trash + "info/" + name + ".trashinfo").contains("\nPath=" + platform::encodeFileName(inLeft(name)) + '\n'));
    }
    // The link to the folder is a leaf: it comes with the files.
    EXPECT_EQ(deleted(), QStringList({inLeft("folder") + "  ... Deleted Directory", inLeft("link") + "  ... Deleted",
                                      inLeft(".hidden") + "  ... Deleted"}));
    EXPECT_EQ(left.markCount(), 0);
}

// Which questions come before a delete, and what their answers do.
TEST_F(CDeleteTest, QuestionsBeforeADelete)
{
    FaultyRemoval faulty;
    const platform::ScopedFileSystemOverride seam(faulty);
    struct Row {
        const char *name;
        // The rows differ in two bits: 0x4 alone brings the first question, and 0x24, which is
        // 0x20 and 0x4, adds question 205 when the trash is not used. With the trash, 0x24 still
        // asks once.
        std::uint16_t queryFlag;
        bool useTrash;
        bool noTrash;
        std::deque<MessageAnswer> answers;
        QList<int> questions; // 0: the delete question, else the string id
        // At most one of deleted and trashed is true; when both are false the victim must still be
        // in left/.
        bool deleted;
        bool trashed;
    };
    const Row rows[] = {
        {"no-questions", 0, false, false, {}, {}, true, false},
        {"asked-twice-without-trash", 0x24, false, false, {MessageAnswer::Yes, MessageAnswer::Yes}, {0, 205}, true,
         false},
        {"second-answer-no-keeps", 0x24, false, false, {MessageAnswer::Yes, MessageAnswer::No}, {0, 205}, false, false},
        {"cancel-keeps", 0x24, false, false, {MessageAnswer::Cancel}, {0}, false, false},
        {"asked-once-with-trash", 0x24, true, false, {MessageAnswer::Yes}, {0}, false, true},
        {"without-trash-unasked", 0x4, false, false, {MessageAnswer::Yes}, {0}, true, false},
        // Nothing goes for good unasked, whatever QueryFlag says.
        {"no-trash-asks", 0, true, true, {MessageAnswer::Yes}, {DeleteDriver::kNoTrashQuestion}, true, false},
        {"no-trash-no-keeps", 0, true, true, {MessageAnswer::No}, {DeleteDriver::kNoTrashQuestion}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row because the row before may have removed it.
        dir.writeFile("left/victim");
        readPanes();
        cursorTo(left, QStringLiteral("victim"));
        // Worked out before the delete, since the text is made from the pane's current selection
        // and the victim may be gone afterwards.
        const QString asked = DestinationQuery::questionText(DestinationQuery::kDelete, left);
        settings.Option.QueryFlag = row.queryFlag;
        faulty.noTrash = row.noTrash;
        ui.messages.clear();
        ui.messageAnswers = row.answers;
        DeleteDriver::DeleteSelection(services, left, row.useTrash);
        QList<int> questions;
        // A text that is neither the delete question nor string 205 is entered as 62303, the value
        // the rows without a trash expect under the name kNoTrashQuestion.
        for (const MessageRequest &message : ui.messages)
            questions.append(message.text == asked ? 0 : (message.text == uiText(205) ? 205 : 62303));
        // Compares number and order, so an extra question fails as well as a missing one.
        EXPECT_EQ(questions, row.questions);
        // A Yes that cannot be undone is not the default.
        for (const MessageRequest &message : ui.messages)
            EXPECT_EQ(message.noByDefault, message.text != asked);
        EXPECT_EQ(exists(inLeft("victim")), !row.deleted && !row.trashed);
        // The two unlink calls after this check empty the trash again. Otherwise the victim
        // trashed in one row would still be found in the next, which expects none.
        EXPECT_EQ(exists(home.path() + "data/Trash/files/victim"), row.trashed);
        ::unlink(platform::encodeFileName(home.path() + "data/Trash/files/victim").constData());
        ::unlink(platform::encodeFileName(home.path() + "data/Trash/info/victim.trashinfo").constData());
    }
}
