/*
 * Runs CopyDriver between a folder and a zip in both directions and checks the files, questions,
 * marks and log lines that come out. The fixture packs a small tree with bsdtar and plugs the
 * archive classes into the pane and operation services. Both tests read the panes, enter the zip
 * in the left one, mark names, queue an answer for the one name conflict and then copy.
 */
#include "app/ArchiveTransfer.h"

#include "archive/ArchiveServices.h"
#include "archive/ArchiveVirtualFolders.h"
#include "fileops/CopyDriver.h"
#include "pane/CFileInfoArray.h"
#include "pane/PlacePath.h"
#include "settings/StringTable.h"

#include "../archive/ArchiveTestSupport.h"
#include "support/OperationFixture.h"

#include <QDir>

using namespace vexo;

namespace {

// Copies between real folders and a real zip, through the program's own
// archive modules, as Copy runs them from the panes.
class ArchiveTransferTest : public test::OperationFixture {
protected:
    ArchiveTransferTest() : folders(archives), transfer(archives)
    {
        paneServices.virtualFolders = &folders;
        services.virtualTransfer = &transfer;
        settings.Option.QueryFlag = 0; // no destination dialog
        dir.writeFile("src/docs/readme.txt", "hello");
        dir.writeFile("src/docs/sub/deep.txt", "deep");
        dir.writeFile("src/top.txt", "top");
        // The tool runs inside src, so docs and top.txt are stored at the root of the archive.
        EXPECT_TRUE(test::runTool(dir.path() + u"src"_qs, u"bsdtar"_qs,
                                  {u"--format"_qs, u"zip"_qs, u"-cf"_qs, zipPath(), u"docs"_qs, u"top.txt"_qs}));
    }

    QString zipPath() const { return dir.path() + u"left/a.zip"_qs; }
    void enterZip()
    {
        // The separator after the zip's path names the root inside it. A failed assertion leaves
        // this helper, not the test that called it.
        ASSERT_TRUE(left.changeDirectory(zipPath() + PlacePath::kArchiveSeparator.toString(), u"*.*"_qs,
                                         {.force = true})
                        .changed);
    }
    QStringList zipMembers()
    {
        CFileInfoArray list;
        EXPECT_TRUE(transfer.listFolder(list, zipPath() + PlacePath::kArchiveSeparator.toString(), 0).ok());
        QStringList names;
        for (int i = 0; i < list.size(); ++i)
            names.append(list.at(i).name());
        names.sort();
        return names;
    }

    // Declared before folders and transfer, which are built from it: members are initialised in
    // the order of declaration.
    ArchiveServices archives;
    ArchiveVirtualFolders folders;
    ArchiveTransfer transfer;
};

} // namespace

TEST_F(ArchiveTransferTest, CopyingOutOfAnArchiveExtractsTheSelectionFolderAndAll)
{
    readPanes();
    enterZip();
    // Takes the name of a member, so the copy meets one conflict; "mine" differs from the member's
    // "top" and shows which of the two survived.
    dir.writeFile("right/top.txt", "mine");
    markOnly(left, {"docs", "top.txt"});
    ui.sameNameAnswers = {{SameNameChoice::Skip, false, {}}};
    CopyDriver(services).CopyOrMove(left, right, false, MarkSelection::MarkedOrCursor, false);
    EXPECT_EQ(contentOf(rightPath() + u"docs/readme.txt"_qs), "hello");
    EXPECT_EQ(contentOf(rightPath() + u"docs/sub/deep.txt"_qs), "deep");
    EXPECT_EQ(contentOf(rightPath() + u"top.txt"_qs), "mine");
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_FALSE(ui.questions.first().renameAllowed);
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(rightPath() + u"docs/readme.txt  ... Copied"_qs));
    EXPECT_TRUE(lines.contains(rightPath() + u"top.txt  ... Skipped"_qs));
    // Nothing of the work is left beside the targets.
    EXPECT_EQ(QDir(rightPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"docs", "top.txt"}));
    // The copied folder lost its mark, while the skipped file keeps it.
    EXPECT_EQ(markedNames(left), QStringList{"top.txt"});

    // Moving out of an archive is refused before anything moves.
    markOnly(left, {"top.txt"});
    CopyDriver(services).CopyOrMove(left, right, true, MarkSelection::MarkedOrCursor, false);
    EXPECT_EQ(ui.messages.last().text, uiText(200));
    EXPECT_EQ(contentOf(rightPath() + u"top.txt"_qs), "mine");
}

TEST_F(ArchiveTransferTest, CopyingIntoAnArchiveRootPacksAndAsksAboutATakenName)
{
    dir.writeFile("right/new.txt", "new");
    // The zip holds top.txt with "top", so reading "replaced" back later proves that the member
    // was overwritten.
    dir.writeFile("right/top.txt", "replaced");
    readPanes();
    enterZip();
    markOnly(right, {"new.txt", "top.txt"});
    ui.sameNameAnswers = {{SameNameChoice::Overwrite, false, {}}};
    CopyDriver(services).CopyOrMove(right, left, false, MarkSelection::MarkedOrCursor, false);
    ASSERT_EQ(ui.questions.size(), 1);
    // top.txt is listed once: the new file took the place of the old member and was not added
    // beside it.
    EXPECT_EQ(zipMembers(), QStringList({"docs", "new.txt", "top.txt"}));
    const Result<QByteArray> top =
        transfer.readMember(zipPath() + PlacePath::kArchiveSeparator.toString() + u"top.txt"_qs, 0, 1000);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(*top, "replaced");
    EXPECT_TRUE(markedNames(right).isEmpty());
    EXPECT_TRUE(logLines().contains(zipPath() + PlacePath::kArchiveSeparator.toString() + u"new.txt  ... Copied"_qs));
}
