/*
 * Runs CopyDriver on real files in the fixture's left and right folders, with scripted answers in
 * place of the dialogs. Each test writes files, reads the panes so that the entries exist, sets
 * the cursor and starts the operation. It then checks the disk, the messages, and what the pane or
 * the log shows.
 */
#include "fileops/CopyDriver.h"

#include "settings/StringTable.h"
#include "support/OperationFixture.h"

#include <QDir>

using namespace vexo;

namespace {

using CopyDriverTest = test::OperationFixture;

} // namespace

TEST_F(CopyDriverTest, DuplicateAsksAgainForATakenNameOrAPathAndCopiesBesideTheEntry)
{
    dir.writeFile("left/a.txt", "a");
    dir.writeFile("left/taken.txt", "t");
    dir.writeFile("left/folder/inner/x", "x");
    readPanes();
    cursorTo(left, u"a.txt"_qs);
    // The dialog keeps offering what was typed; each refusal shows why.
    struct Script : test::ScriptedUi {
        // The first name is taken and the second holds a separator, so each costs one message; the
        // third is accepted. Three answers thus give two messages.
        QStringList names{"taken.txt", "sub/b.txt", "b.txt"};
        std::optional<QString> askNewName(const NameRequest &) override
        {
            // Guards takeFirst, which must not be called on an empty list, should the driver ask
            // once more than scripted.
            if (names.isEmpty())
                return std::nullopt;
            return names.takeFirst();
        }
    } script;
    services.ui = &script;
    CopyDriver(services).Duplicate(left);
    ASSERT_EQ(script.messages.size(), 2);
    EXPECT_EQ(script.messages[0].text, uiText(213));
    EXPECT_EQ(script.messages[1].text, uiText(62109));
    EXPECT_EQ(contentOf(leftPath() + u"b.txt"_qs), "a");
    EXPECT_EQ(contentOf(leftPath() + u"taken.txt"_qs), "t");
    // A refused path must not leave its folder behind.
    EXPECT_FALSE(QDir(leftPath() + u"sub"_qs).exists());
    EXPECT_TRUE(logLines().contains(leftPath() + u"b.txt  ... Copied"_qs));

    cursorTo(left, u"folder"_qs);
    script.names = {"twin"};
    CopyDriver(services).Duplicate(left);
    EXPECT_EQ(contentOf(leftPath() + u"twin/inner/x"_qs), "x");
    // After duplicating, the cursor stands on the copy, not on the source folder.
    EXPECT_EQ(left.cursorEntry()->name(), u"twin"_qs);
}

TEST_F(CopyDriverTest, CopyAsksForTheDestinationAndRereadsThePaneShowingIt)
{
    dir.writeFile("left/a.txt", "a");
    readPanes();
    cursorTo(left, u"a.txt"_qs);
    ui.destinationAnswer = DestinationAnswer{rightPath(), {}, {}};
    CopyDriver(services).CopyOrMove(left, right, false, MarkSelection::MarkedOrCursor, false);
    ASSERT_EQ(ui.destinationRequests.size(), 1);
    EXPECT_EQ(ui.destinationRequests.first().destination, rightPath());
    EXPECT_EQ(contentOf(rightPath() + u"a.txt"_qs), "a");
    // The pane showing the destination was read again.
    EXPECT_GE(right.entries().indexOfName(u"a.txt"_qs), 0);

    // No: nothing is copied.
    ui.destinationAnswer.reset();
    // The new file is unknown to the pane until readPanes runs, so that comes before cursorTo.
    dir.writeFile("left/b.txt", "b");
    readPanes();
    cursorTo(left, u"b.txt"_qs);
    CopyDriver(services).CopyOrMove(left, right, false, MarkSelection::MarkedOrCursor, false);
    EXPECT_FALSE(QFile::exists(rightPath() + u"b.txt"_qs));
}
