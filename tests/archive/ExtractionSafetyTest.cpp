/*
 * Tests that extraction stays inside its destination, keeps to its limits, obeys a cancel and
 * takes member names literally. Archives are built with real tools, some of them with members that
 * point outside, and are unpacked through one helper that opens a fresh module for each call. The
 * tests then judge both the returned outcome and the files on disk, because an extraction can fail
 * as a whole and still have written the harmless members.
 */
#include "ArchiveTestSupport.h"

#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/VirtualDirectory.h"
#include "archive/VirtualKind.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vexo {
namespace {

using test::runTool;

class ExtractionFixture : public ::testing::Test {
protected:
    // Opens tar files with the SevenZip kind as well, and creates the destination first. A failed
    // open is reported but does not stop the helper.
    ExtractOutcome extract(const QString &archive, const QList<MemberSelection> &selections, const QString &to,
                           ExtractOptions options = {})
    {
        CAllArchive owner(m_services);
        EXPECT_TRUE(owner.OpenModule(archive, VirtualKind::SevenZip).ok());
        QDir().mkpath(to);
        return owner.module()->ExtractFromList(selections, to, options);
    }

    test::TempDir m_dir;
    ArchiveServices m_services;
};

// Hostile members made by bsdtar itself (-P keeps "..", "/" and links).
TEST_F(ExtractionFixture, NeverWritesOutsideTheDestination)
{
    const QString d = m_dir.path();
    m_dir.writeFile("make/payload", "evil\n");
    m_dir.writeFile("make/good.txt", "good\n");
    m_dir.makeSymlink(d.toUtf8() + "outside", "make/link");
    struct Row {
        const char *name;
        QStringList arguments; // after "-cf archive"
        QString escaped;       // must not appear
    };
    // The -s argument renames a member while packing. Commas delimit it because the paths contain
    // slashes, and ^payload$ leaves the other members alone. In the first row payload is stored as
    // ../escaped, which from to-dot-dot-escape/ would land in the temporary folder itself. In the
    // third row the link is stored before the member that goes through it.
    const Row rows[] = {
        {"dot-dot-escape", {"-P", "-s", ",^payload$,../escaped,", "payload", "good.txt"}, d + "escaped"},
        {"absolute", {"-P", "-s", ",^payload$," + d + "absolute,", "payload", "good.txt"}, d + "absolute"},
        {"through-an-earlier-link", {"-P", "-s", ",^payload$,link/evil,", "link", "payload", "good.txt"},
         d + "outside/evil"},
    };
    // The target of the link has to exist. Otherwise a write through the link would fail for lack
    // of a folder, and the check for outside/evil would prove nothing.
    QDir().mkpath(d + "outside");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString archive = d + QString::fromLatin1(row.name) + ".tar";
        ASSERT_TRUE(runTool(d + "make", "bsdtar", QStringList{"-cf", archive} + row.arguments));
        const QString to = d + "to-" + QString::fromLatin1(row.name) + "/";
        const ExtractOutcome outcome = extract(archive, {MemberSelection::wholeArchive()}, to);
        EXPECT_EQ(outcome.status, ExtractOutcome::Status::Failed) << "a refused member is not success";
        EXPECT_EQ(outcome.error.messageId, 61610);
        // One member is refused in each row, even in the third, which packs three.
        EXPECT_EQ(outcome.refused.size(), 1);
        EXPECT_FALSE(QFile::exists(row.escaped));
        EXPECT_TRUE(QFile::exists(to + "good.txt")) << "the safe members are extracted";
    }
}

TEST_F(ExtractionFixture, StopsAtTheLimitsAndOnCancel)
{
    m_dir.writeFile("src/a.bin", QByteArray(300000, 'a'));
    m_dir.writeFile("src/b.bin", QByteArray(300000, 'b'));
    const QString archive = m_dir.path() + "x.zip";
    ASSERT_TRUE(runTool(m_dir.path() + "src", "zip", {"-q", archive, "a.bin", "b.bin"}));

    // Each file has 300,000 bytes, so one fits below 400,000 but both together, 600,000, do not:
    // the limit has to be applied to the sum.
    m_services.context().limits.maxExpandedBytes = 400000;
    ExtractOutcome bomb = extract(archive, {MemberSelection::wholeArchive()}, m_dir.path() + "bomb/");
    EXPECT_EQ(bomb.status, ExtractOutcome::Status::Failed);
    EXPECT_EQ(bomb.error.messageId, 61604);

    // Back to the defaults, so that only the member count can stop the next extraction: two
    // members against a limit of one.
    m_services.context().limits = ArchiveLimits();
    m_services.context().limits.maxMembers = 1;
    ExtractOutcome many = extract(archive, {MemberSelection::wholeArchive()}, m_dir.path() + "many/");
    EXPECT_EQ(many.error.messageId, 61604);

    m_services.context().limits = ArchiveLimits();
    struct Cancel : ArchiveProgress {
        // Cancels from the very first question on.
        bool isCancelled() override { return true; }
    } cancel;
    ExtractOptions options;
    options.progress = &cancel;
    ExtractOutcome stopped = extract(archive, {MemberSelection::wholeArchive()}, m_dir.path() + "stop/", options);
    EXPECT_EQ(stopped.status, ExtractOutcome::Status::Cancelled);
    // A cancelled extraction is not ok either, so a caller that checks only ok() does not take it
    // for complete.
    EXPECT_FALSE(stopped.ok());
}

TEST_F(ExtractionFixture, NamesAreExactAndHardLinksTakeTheirData)
{
    m_dir.writeFile("src/[1].txt", "one\n");
    m_dir.writeFile("src/1.txt", "plain\n");
    m_dir.writeFile("src/what?.txt", "q\n");
    ASSERT_TRUE(runTool(m_dir.path() + "src", "ln", {"1.txt", "hard.txt"}));
    const QString archive = m_dir.path() + "x.tar";
    // The order matters: 1.txt comes first and carries the data, and hard.txt is then stored as a
    // link to it without data of its own.
    ASSERT_TRUE(runTool(m_dir.path() + "src", "bsdtar", {"-cf", archive, "1.txt", "[1].txt", "what?.txt", "hard.txt"}));

    const QString to = m_dir.path() + "out/";
    // 1.txt is deliberately not selected. The extraction has to fetch its data for hard.txt
    // without writing 1.txt itself.
    const ExtractOutcome outcome = extract(archive, {{"[1].txt", false}, {"hard.txt", false}}, to);
    ASSERT_TRUE(outcome.ok()) << outcome.error.messageId;
    // Read as a wildcard pattern, [1].txt would match 1.txt; the exact list shows that the
    // brackets were taken literally.
    EXPECT_EQ(QDir(to).entryList(QDir::Files), (QStringList{"[1].txt", "hard.txt"}));
    QFile hard(to + "hard.txt");
    ASSERT_TRUE(hard.open(QIODevice::ReadOnly));
    EXPECT_EQ(hard.readAll(), "plain\n");

    CAllArchive owner(m_services);
    ASSERT_TRUE(owner.OpenModule(archive, VirtualKind::Tar).ok());
    // Reading into memory through the Tar kind has to follow the hard link as well, not return an
    // empty member.
    Result<QByteArray> linked = ReadEntryToMemory(m_services, *owner.module(), "hard.txt");
    ASSERT_TRUE(linked.ok());
    EXPECT_EQ(*linked, "plain\n");
}

} // namespace
} // namespace vexo
