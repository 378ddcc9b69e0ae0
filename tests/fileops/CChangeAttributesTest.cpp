/*
 * Tests changing attributes and times of the entries in a pane, together with the date fields the
 * dialog uses. A canned answer stands in for the dialog: the fixture stores it, runs the operation
 * on the left pane, and the tests then compare the recorded dialog requests and messages with the
 * real modes, times and names on disk. Operations act on the marked entries, or on the entry under
 * the cursor when nothing is marked, so tests set both before each run.
 */
#include "fileops/AttributeDetails.h"
#include "fileops/CChangeAttributes.h"
#include "fileops/DateFields.h"
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "settings/StringTable.h"
#include "support/ScopedEnvironment.h"

#include "support/OperationFixture.h"

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

// Uses lstat, so a symbolic link is described itself and not its target. The struct starts zeroed,
// so a failed call yields zeros and not random values.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(platform::encodeFileName(path).constData(), &st);
    return st;
}

// Setting the times fails once with EIO, as a dying disk would.
class FlakyTimes : public platform::PosixFileSystem {
public:
    int failures = 0;
    Result<void> setTimes(const QString &path, const platform::ItemTimes &times) override
    {
        // Counts down: with failures at 1 the first call returns EIO and the second reaches the
        // real file system.
        if (failures > 0) {
            --failures;
            return Error::fromErrno(EIO, path);
        }
        return PosixFileSystem::setTimes(path, times);
    }
};

class CChangeAttributesTest : public test::OperationFixture {
protected:
    // Masks off the file type and keeps the permission bits with setuid, setgid and sticky.
    unsigned modeOf(const QString &name) const { return statOf(inLeft(name)).st_mode & 07777; }
    void setMode(const char *name, unsigned mode) const
    {
        ASSERT_EQ(::chmod(platform::encodeFileName(inLeft(QString::fromLatin1(name))).constData(), mode), 0);
    }
    // Runs the function with the dialog answering answer.
    bool run(const AttributeAnswer &answer, std::uint16_t code = 18)
    {
        ui.attributeAnswer = answer;
        return CChangeAttributes::ChangeAttributes(services, left, code);
    }
    // Answers for the attribute group only. Mixed leaves that attribute as each entry has it.
    static AttributeAnswer attributes(TriState readOnly, TriState hidden)
    {
        AttributeAnswer answer;
        answer.changeAttributes = true;
        answer.readOnly = readOnly;
        answer.hidden = hidden;
        return answer;
    }
    // Answers for the time group with a write time only; the access time stays unset unless the
    // test adds one.
    static AttributeAnswer time(const DateFields &written)
    {
        AttributeAnswer answer;
        answer.changeTime = true;
        answer.written = written;
        return answer;
    }
};

} // namespace

TEST(DateFieldsTest, OnlyTimesThatExistAreTaken)
{
    // The zone is fixed because two rows below depend on the clock changes in Berlin. tzset makes
    // the C library take up the new TZ value.
    const test::ScopedEnvironment zone("TZ", "Europe/Berlin");
    ::tzset();
    struct Row {
        const char *name;
        DateFields fields;
        bool valid;
    };
    // On 31 March 2024 the clocks go from 02:00 to 03:00, so 02:30 does not exist and is refused.
    // On 27 October 02:30 comes twice; it is accepted, and whichever of the two is chosen must
    // convert back to the same fields.
    const Row rows[] = {
        {"leap-day", {2024, 2, 29, 12, 34, 56}, true},
        {"first-day", {1970, 1, 2, 0, 0, 0}, true},
        {"not-a-leap-year", {2023, 2, 29, 0, 0, 0}, false},
        {"thirty-first-of-february", {2024, 2, 31, 0, 0, 0}, false},
        {"thirty-first-of-april", {2024, 4, 31, 0, 0, 0}, false},
        {"day-zero", {2024, 5, 0, 0, 0, 0}, false},
        {"month-thirteen", {2024, 13, 1, 0, 0, 0}, false},
        {"hour-twenty-four", {2024, 5, 1, 24, 0, 0}, false},
        {"minute-sixty", {2024, 5, 1, 0, 60, 0}, false},
        {"second-sixty", {2024, 5, 1, 0, 0, 60}, false},
        {"before-1970", {1969, 12, 31, 23, 59, 59}, false},
        {"after-9999", {10000, 1, 1, 0, 0, 0}, false},
        {"skipped-by-the-clocks", {2024, 3, 31, 2, 30, 0}, false},
        {"repeated-by-the-clocks", {2024, 10, 27, 2, 30, 0}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::int64_t> seconds = row.fields.toSeconds();
        // An ASSERT, so the conversion back below runs only for rows that are expected to be
        // valid.
        ASSERT_EQ(seconds.has_value(), row.valid);
        if (seconds) {
            EXPECT_EQ(DateFields::fromSeconds(*seconds), row.fields);
        }
    }
    // A fixed value besides the round trip, which alone would miss an error made in both
    // directions. Berlin is one hour ahead of UTC in February, so this is 11:34:56 UTC.
    EXPECT_EQ(DateFields({2024, 2, 29, 12, 34, 56}).toSeconds(), 1709206496);
}

TEST_F(CChangeAttributesTest, TheDialogStartsFromTheSelection)
{
    dir.writeFile("left/a", QByteArray(1234567, 'x'));
    dir.writeFile("left/b");
    dir.writeFile("left/sparse");
    dir.makeSymlink("a", "left/link");
    dir.setWriteTime("left/a", 1'700'000'000);
    setMode("a", 0644);
    setMode("b", 0444);
    // Lengthens the empty file to 10 << 20 = 10,485,760 bytes without writing any, so it has a
    // size but no allocated blocks.
    ASSERT_EQ(::truncate(platform::encodeFileName(inLeft("sparse")).constData(), 10 << 20), 0);
    readPanes();

    markOnly(left, {"a", "b"});
    // The flag 0x100 opens the dialog with the attribute group checked, and 0x200 further down
    // with the time group. The empty answer checks neither, so run returns false.
    EXPECT_FALSE(run({}, 18 | 0x100));
    ASSERT_EQ(ui.attributeRequests.size(), 1);
    const AttributeRequest &two = ui.attributeRequests.back();
    EXPECT_TRUE(two.changeAttributes);
    EXPECT_FALSE(two.changeTime);
    // Mode 0644 is writable and 0444 is not, so the two marked files disagree. The hidden state is
    // the same for both and therefore Off.
    EXPECT_EQ(two.readOnly, TriState::Mixed);
    EXPECT_EQ(two.hidden, TriState::Off);
    EXPECT_EQ(two.written, DateFields::fromSeconds(1'700'000'000));
    // Details describe a single entry; with two marked there are none.
    EXPECT_TRUE(two.details.isEmpty());

    struct Row {
        const char *name;
        const char *entry;
        QStringList lines;
    };
    // Each row lists only lines whose content is known beforehand. The access time depends on the
    // run, so the test checks only that it comes last.
    const Row rows[] = {
        {"file", "a", {"FileAttributes:\t00000000 ()", "FileSize:\t\t1,234,567 byte(s)", "Mode:\t\t0644"}},
        {"read-only", "b", {"FileAttributes:\t00000001 (ReadOnly)", "Mode:\t\t0444"}},
        {"link", "link",
         {"FileAttributes:\t00000400 (ReparsePoint)", "ReparseTag:\tA000000C (SYMLINK)", "ReparseTarget:\ta"}},
        {"sparse", "sparse",
         {"FileAttributes:\t00000200 (SparseFile)", "FileSize:\t\t10,485,760 byte(s)",
          "CompressedFileSize:\t0 byte(s)"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without marks the operation falls back to the entry under the cursor.
        left.clearMarks();
        cursorTo(left, QString::fromLatin1(row.entry));
        EXPECT_FALSE(run({}, 18 | 0x200));
        const AttributeRequest &one = ui.attributeRequests.back();
        EXPECT_TRUE(one.changeTime);
        EXPECT_EQ(one.singleName, QString::fromLatin1(row.entry));
        const QStringList lines = one.details.split(u'\n');
        for (const QString &line : row.lines)
            EXPECT_TRUE(lines.contains(line)) << qPrintable(one.details);
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Access Time:\t")));
    }
}

TEST_F(CChangeAttributesTest, OnlyWhatWasChangedChangesOnEachEntryItself)
{
    dir.writeFile("left/a");
    dir.writeFile("left/b");
    dir.writeFile("left/d/inner");
    dir.makeFolder("left/taken");
    dir.writeFile("left/.h");
    dir.writeFile("left/h");
    // Writable for the group as well, so that the step below can tell the owner bit from the
    // others: 0664 without 0200 is 0464, while clearing all write bits would give 0444.
    setMode("a", 0664);
    setMode("b", 0444);
    dir.setWriteTime("left/d/inner", 1'000'000'000);
    readPanes();

    // Read-only on both: the owner write bit alone, b stays as it was.
    markOnly(left, {"a", "b"});
    ASSERT_TRUE(run(attributes(TriState::On, TriState::Mixed)));
    EXPECT_EQ(modeOf("a"), 0464u);
    EXPECT_EQ(modeOf("b"), 0444u);
    // Entries that were handled lose their mark, so what stays marked is what was not done.
    EXPECT_EQ(left.markCount(), 0);

    // The time of a read-only file: it stays read-only; the access time
    // stays too.
    const struct stat before = statOf(inLeft("b"));
    markOnly(left, {"b", "d"});
    const DateFields leapDay{2024, 2, 29, 12, 34, 56};
    ASSERT_TRUE(run(time(leapDay)));
    EXPECT_EQ(statOf(inLeft("b")).st_mtim.tv_sec, *leapDay.toSeconds());
    EXPECT_EQ(statOf(inLeft("b")).st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(modeOf("b"), 0444u);
    // A folder is changed itself, not what it holds.
    EXPECT_EQ(statOf(inLeft("d")).st_mtim.tv_sec, *leapDay.toSeconds());
    EXPECT_EQ(statOf(inLeft("d/inner")).st_mtim.tv_sec, 1'000'000'000);

    // The access time when asked for.
    AttributeAnswer both = time(leapDay);
    both.accessed = DateFields{2020, 1, 2, 3, 4, 5};
    cursorTo(left, QStringLiteral("a"));
    left.clearMarks();
    ASSERT_TRUE(run(both));
    EXPECT_EQ(statOf(inLeft("a")).st_atim.tv_sec, *both.accessed->toSeconds());

    // Hidden renames: a leading dot on, the dots off; a name that is taken
    // is not replaced (Cancel skips, the rest goes on).
    markOnly(left, {"a", "d", ".h"});
    ui.messageAnswers = {MessageAnswer::Cancel};
    ASSERT_TRUE(run(attributes(TriState::Mixed, TriState::Off)));
    // The skipped entry keeps its mark, although the run as a whole returns true.
    EXPECT_EQ(markedNames(left), QStringList{".h"});
    markOnly(left, {"a", "d"});
    ASSERT_TRUE(run(attributes(TriState::Mixed, TriState::On)));
    EXPECT_TRUE(exists(inLeft(".a")));
    EXPECT_TRUE(exists(inLeft(".d/inner")));
    EXPECT_TRUE(exists(inLeft(".h")));
    EXPECT_FALSE(exists(inLeft("a")));
    // One message for both runs: it came from the name that was taken, and hiding a and d raised
    // none.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, uiText(415));
    EXPECT_EQ(ui.messages[0].buttons, MessageRequest::Buttons::RetryCancel);
    EXPECT_TRUE(ui.messages[0].text.contains(uiText(213))) << qPrintable(ui.messages[0].text);
    EXPECT_EQ(contentOf(inLeft("h")), "");
}

TEST_F(CChangeAttributesTest, RefusalsAndRetries)
{
    dir.writeFile("left/a");
    dir.makeSymlink("a", "left/link");
    setMode("a", 0644);
    dir.setWriteTime("left/a", 1'000'000'000);
    readPanes();

    // No read-only through a link: said so, the target keeps its mode.
    cursorTo(left, QStringLiteral("link"));
    // The run counts as done although the only entry was refused, so the message is the only sign
    // of the refusal.
    ASSERT_TRUE(run(attributes(TriState::On, TriState::Mixed)));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(uiText(platform::FileSystem::kLinkModeMessage)));
    EXPECT_EQ(modeOf("a"), 0644u);

    // A date that does not exist changes nothing.
    ui.messages.clear();
    cursorTo(left, QStringLiteral("a"));
    // 31 February is caught when the fields are converted, before any entry is touched, so the
    // write time set above must still be there.
    EXPECT_FALSE(run(time({2024, 2, 31, 0, 0, 0})));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, uiText(416));
    EXPECT_EQ(ui.messages[0].icon, MessageRequest::Icon::Error);
    EXPECT_EQ(statOf(inLeft("a")).st_mtim.tv_sec, 1'000'000'000);

    // Retry after a failure does it again.
    FlakyTimes flaky;
    flaky.failures = 1;
    // Declared after flaky, so it is destroyed first and the override never outlives the file
    // system it points to.
    const platform::ScopedFileSystemOverride seam(flaky);
    ui.messages.clear();
    ui.messageAnswers = {MessageAnswer::Retry};
    ASSERT_TRUE(run(time({2001, 2, 3, 4, 5, 6})));
    // Only the failed first attempt raises a message; the retry succeeds because the counter has
    // reached 0.
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(statOf(inLeft("a")).st_mtim.tv_sec, *DateFields({2001, 2, 3, 4, 5, 6}).toSeconds());

    // Cancel in the dialog, or no group checked: nothing.
    EXPECT_FALSE(run(AttributeAnswer{}));
    // An empty optional stands for a cancelled dialog, in contrast to the answer above, which was
    // confirmed with neither group checked.
    ui.attributeAnswer.reset();
    EXPECT_FALSE(CChangeAttributes::ChangeAttributes(services, left, 18));
}
