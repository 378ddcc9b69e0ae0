/*
 * Covers the two stages of choosing a destination. completeDestination turns typed text into a
 * full path from the two pane folders, an option value and the drive slots, without any dialog.
 * QueryDestination asks for the destination, completes it, and offers to create a folder that is
 * missing; it yields a choice only when the folder can be used.
 */
#include "fileops/DestinationQuery.h"

#include "support/OperationFixture.h"

#include <QDir>

using namespace vexo;

namespace {

using DestinationQueryTest = test::OperationFixture;

} // namespace

TEST_F(DestinationQueryTest, ATypedDestinationIsMadeWhole)
{
    // The slot is stored as H and typed as "h:", so the lookup ignores case. With no slot for Q,
    // "q:" is an ordinary name and becomes "/a/q:/".
    const DriveSlotTable letters = DriveSlotTable::build({}, {{u'H', u"/home/u/projects/"_qs}});
    struct Row {
        const char *name;
        QString typed;
        std::uint16_t queryDestOpt;
        QString expected;
    };
    // Only bare names get a folder put in front: "sub" becomes "/a/sub/" with option 0 and
    // "/b/sub/" with 0x2. A closing slash is added unless one is there, the text is empty, or it
    // ends in the archive separator, which is two backslashes once the literal is read.
    const Row rows[] = {
        {"bare-name-on-this-pane", "sub", 0, "/a/sub/"},
        {"bare-name-on-the-other-pane", "sub", 0x2, "/b/sub/"},
        {"absolute-is-a-leading-slash", "/x/y", 0, "/x/y/"},
        {"already-ends-in-slash", "/x/", 0, "/x/"},
        {"a-colon-is-part-of-a-name", "backup:", 0, "/a/backup:/"},
        {"drive-form-is-its-slot", "h:", 0, "/home/u/projects/"},
        {"drive-form-without-slot-is-a-name", "q:", 0, "/a/q:/"},
        {"archive-root-keeps-its-separator", "/d/a.zip\\\\", 0, "/d/a.zip\\\\"},
        {"protocol-place-as-typed", "ftp://host/pub", 0, "ftp://host/pub/"},
        {"empty-stays-empty", "", 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DestinationQuery::completeDestination(row.typed, u"/a/"_qs, u"/b/"_qs, row.queryDestOpt, letters),
                  row.expected);
    }
}

TEST_F(DestinationQueryTest, AMissingDestinationIsMadeOnlyWhenTheUserSaysYes)
{
    dir.writeFile("left/file");
    readPanes();
    ui.destinationAnswer = DestinationAnswer{u"made"_qs, {}, {}};
    // Answering No ends the query without a choice and without touching the disk.
    ui.messageAnswers = {MessageAnswer::No};
    EXPECT_FALSE(DestinationQuery::QueryDestination(services, left, DestinationQuery::kCopy, rightPath()));
    // A bare name lies beside the other pane's folder (QueryDestOpt 0x2).
    EXPECT_FALSE(QDir(rightPath() + u"made"_qs).exists());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().text.contains(rightPath() + u"made/"_qs));
    // Both panes' folders are offered in the history of the destination box.
    EXPECT_TRUE(history.texts(HistoryList::Work).contains(leftPath()));
    EXPECT_TRUE(history.texts(HistoryList::Work).contains(rightPath()));

    ui.messageAnswers = {MessageAnswer::Yes};
    const auto choice = DestinationQuery::QueryDestination(services, left, DestinationQuery::kCopy, rightPath());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->destination, rightPath() + u"made/"_qs);
    EXPECT_FALSE(choice->place.isVirtual());
    EXPECT_TRUE(QDir(rightPath() + u"made"_qs).exists());
    // The count covers both calls, the refused one included. The box was offered the folder passed
    // in, not the "made" typed before.
    ASSERT_EQ(ui.destinationRequests.size(), 2);
    EXPECT_EQ(ui.destinationRequests.last().destination, rightPath());

    // A missing parent is not made: the creation fails and says so.
    ui.destinationAnswer = DestinationAnswer{u"no/such/parent"_qs, {}, {}};
    // Two answers are queued because two boxes appear: Yes to creating the folder, then Ok to the
    // warning that it failed.
    ui.messageAnswers = {MessageAnswer::Yes, MessageAnswer::Ok};
    EXPECT_FALSE(DestinationQuery::QueryDestination(services, left, DestinationQuery::kMove, rightPath()));
    EXPECT_FALSE(QDir(rightPath() + u"no"_qs).exists());
    EXPECT_EQ(ui.messages.last().icon, MessageRequest::Icon::Warning);
}
