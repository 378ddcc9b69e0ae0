/*
 * Runs the POSIX file system against temporary folders holding links, pipes and oddly named files,
 * and checks listings, whole-file reads, replacement and header reads. Listings reach the tests
 * through a visitor that stores each status by name. Errors that a healthy disk won't produce come
 * from a subclass that overrides the two low-level calls and otherwise passes them on to the real
 * ones, so the listing code under test is the real one.
 */
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cerrno>
#include <cstring>

using namespace vexo;
using namespace vexo::platform;

namespace {

// Names are the keys, so a second status for the same name replaces the first, and size() counts
// distinct names, including "." and "..". Nothing clears the table between listings.
struct Collected : DirectoryVisitor {
    QHash<QString, FileStatus> items;
    void onItem(const DirectoryItem &item) override { items.insert(item.name, item.status); }
};

// The real file system, made to fail the way a dying disk or a racing
// program would.
class FaultyFileSystem : public PosixFileSystem {
public:
    // The default of -1 never matches, because recordCalls starts at 0 and counts up.
    int failRecordsAfterCalls = -1; // getdents fails with EIO on this call
    QByteArray vanishingName;       // statx of this name says ENOENT
    int recordCalls = 0;

protected:
    long readDirectoryRecords(int handle, char *buffer, unsigned long size) override
    {
        // The old count is compared, so 0 fails the first call and 2 lets two calls through and
        // fails the third. The error goes back as a negative errno, whereas statusAt below returns
        // a positive one.
        if (recordCalls++ == failRecordsAfterCalls)
            return -EIO;
        // Small reads so that a listing takes several calls.
        return PosixFileSystem::readDirectoryRecords(handle, buffer, std::min(size, 512UL));
    }
    int statusAt(int handle, const char *name, FileStatus &status) override
    {
        // An empty vanishingName switches the fault off.
        if (!vanishingName.isEmpty() && vanishingName == name)
            return ENOENT;
        return PosixFileSystem::statusAt(handle, name, status);
    }
};

} // namespace

TEST(PosixFileSystemTest, ListsEveryKindOfItemWithItsAttributes)
{
    test::TempDir dir;
    dir.writeFile("plain.txt", "12345");
    dir.writeFile(".hidden");
    dir.makeFolder("folder");
    dir.writeFile("caf\xE9");
    dir.makeSymlink("folder", "link-to-folder");
    dir.makeSymlink("plain.txt", "link-to-file");
    dir.makeSymlink("nowhere", "dangling");
    dir.makeSymlink("loop", "loop");
    dir.makeFifo("pipe");

    Collected collected;
    Result<ListingSummary> summary = realFileSystem().listDirectory(dir.path(), collected, nullptr);
    ASSERT_TRUE(summary.ok());
    // The dangling link and the link to itself can't be followed, yet they count as readable
    // items.
    EXPECT_EQ(summary->unreadableItems, 0);

    struct Row {
        QString name;
        std::uint32_t attributes;
        FileType type;
        std::uint64_t size;
    };
    using namespace FileAttribute;
    // A link that resolves takes the size of its target: link-to-file has 5, the length of
    // "12345", not 9 for the text "plain.txt". One that doesn't resolve keeps the length of its
    // own text, 7 for "nowhere" and 4 for "loop". A link to a folder carries the Directory bit
    // too, but its type stays Symlink.
    const Row rows[] = {
        {u"plain.txt"_qs, 0, FileType::Regular, 5},
        {u".hidden"_qs, Hidden, FileType::Regular, 0},
        {u"folder"_qs, Directory, FileType::Directory, 0},
        {decodeFileName("caf\xE9"), 0, FileType::Regular, 0},
        {u"link-to-folder"_qs, ReparsePoint | Directory, FileType::Symlink, 0},
        {u"link-to-file"_qs, ReparsePoint, FileType::Symlink, 5},
        {u"dangling"_qs, ReparsePoint, FileType::Symlink, 7},
        {u"loop"_qs, ReparsePoint, FileType::Symlink, 4},
        {u"pipe"_qs, System, FileType::Fifo, 0},
        {u".."_qs, Directory, FileType::Directory, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Checked first because value() would give a default status for a missing name, and the
        // comparisons would then fail for a misleading reason.
        ASSERT_TRUE(collected.items.contains(row.name));
        // value() returns a copy; binding it to a const reference keeps that copy alive to the end
        // of the loop body.
        const FileStatus &status = collected.items.value(row.name);
        // Archive is masked out, so a row passes with or without that bit.
        EXPECT_EQ(status.attributes & ~Archive, row.attributes);
        EXPECT_EQ(status.type, row.type);
        // The size reported for a folder depends on the file system underneath, so it isn't
        // compared.
        if (row.type != FileType::Directory) {
            EXPECT_EQ(status.size, row.size);
        }
        if (row.type == FileType::Symlink) {
            EXPECT_EQ(status.reparseTag, kReparseTagSymlink);
        }
    }
}

TEST(PosixFileSystemTest, ItemsThatCannotBeReadAreCountedAndTheRestKept)
{
    test::TempDir dir;
    // Enough entries that reads of at most 512 bytes can't fetch them all in two calls, which the
    // fault on the third call below relies on.
    for (int i = 0; i < 200; ++i)
        dir.writeFile("file-" + QByteArray::number(i));

    {
        SCOPED_TRACE("vanished between listing and status");
        FaultyFileSystem fs;
        fs.vanishingName = "file-7";
        Collected collected;
        Result<ListingSummary> summary = fs.listDirectory(dir.path(), collected, nullptr);
        ASSERT_TRUE(summary.ok());
        EXPECT_EQ(summary->unreadableItems, 1);
        EXPECT_EQ(summary->lastItemError, ENOENT);
        EXPECT_FALSE(collected.items.contains(u"file-7"_qs));
        EXPECT_EQ(collected.items.size(), 201); // 199 files, "." and ".."
    }
    {
        SCOPED_TRACE("EIO in the middle of the listing");
        FaultyFileSystem fs;
        fs.failRecordsAfterCalls = 2;
        Collected collected;
        Result<ListingSummary> summary = fs.listDirectory(dir.path(), collected, nullptr);
        ASSERT_TRUE(summary.ok());
        // The broken read adds one to the count however many entries were lost behind it. What the
        // first two reads delivered is kept, and the listing still succeeds.
        EXPECT_EQ(summary->unreadableItems, 1);
        EXPECT_EQ(summary->lastItemError, EIO);
        EXPECT_GT(collected.items.size(), 0);
        EXPECT_LT(collected.items.size(), 202);
    }
    {
        SCOPED_TRACE("EIO before anything was read");
        FaultyFileSystem fs;
        fs.failRecordsAfterCalls = 0;
        Collected collected;
        Result<ListingSummary> summary = fs.listDirectory(dir.path(), collected, nullptr);
        // With no entry delivered there is nothing to keep, so the same EIO now fails the whole
        // call.
        ASSERT_FALSE(summary.ok());
        EXPECT_EQ(summary.error().errorCode, EIO);
    }
}

TEST(PosixFileSystemTest, ListingFailsOnWhatIsNoFolderAndStopsWhenCancelled)
{
    test::TempDir dir;
    dir.writeFile("file");
    dir.makeFifo("pipe");
    Collected collected;
    EXPECT_EQ(realFileSystem().listDirectory(dir.path() + u"missing/"_qs, collected, nullptr).error().errorCode, ENOENT);
    EXPECT_EQ(realFileSystem().listDirectory(dir.path() + u"file"_qs, collected, nullptr).error().errorCode, ENOTDIR);
    // A FIFO is refused at once, never opened so that it blocks.
    EXPECT_EQ(realFileSystem().listDirectory(dir.path() + u"pipe"_qs, collected, nullptr).error().errorCode, ENOTDIR);

    // Cancelled before the start, so the listing has to notice the flag even though the folder
    // itself is readable.
    ListingControl control;
    control.cancelled = true;
    EXPECT_TRUE(realFileSystem().listDirectory(dir.path(), collected, &control).error().isCancelled());
}

TEST(PosixFileSystemTest, ReadsOnlyRegularFilesAndReplacesThemWhole)
{
    test::TempDir dir;
    dir.makeFifo("pipe");
    FileSystem &fs = realFileSystem();
    EXPECT_EQ(fs.readFile(dir.path() + u"pipe"_qs, 100).error().errorCode, EINVAL);
    EXPECT_EQ(fs.readFile(dir.path(), 100).error().errorCode, EISDIR);
    // This device never runs out of data. EINVAL, not EFBIG, shows that it is turned away for its
    // type and not for reaching the limit.
    EXPECT_EQ(fs.readFile(u"/dev/zero"_qs, 100).error().errorCode, EINVAL);

    const QString file = dir.path() + u"settings.ini"_qs;
    ASSERT_TRUE(fs.replaceFile(file, "first").ok());
    ASSERT_TRUE(fs.replaceFile(file, "second").ok());
    EXPECT_EQ(*fs.readFile(file, 100), "second");
    // "second" has 6 bytes, over the limit of 3: the read fails and doesn't return a shortened
    // text.
    EXPECT_EQ(fs.readFile(file, 3).error().errorCode, EFBIG);

    // A link to the settings file stays a link; its target is replaced.
    dir.makeSymlink("settings.ini", "linked.ini");
    ASSERT_TRUE(fs.replaceFile(dir.path() + u"linked.ini"_qs, "third").ok());
    // NoFollow is needed here, since following the link would report the type of settings.ini.
    EXPECT_EQ(fs.status(dir.path() + u"linked.ini"_qs, FileSystem::Links::NoFollow)->type, FileType::Symlink);
    EXPECT_EQ(*fs.readFile(file, 100), "third");

    // No temporary file is left behind.
    Collected collected;
    ASSERT_TRUE(fs.listDirectory(dir.path(), collected, nullptr).ok());
    // The five are pipe, settings.ini, linked.ini, "." and "..".
    EXPECT_EQ(collected.items.size(), 5);

    EXPECT_FALSE(fs.replaceFile(dir.path() + u"no-such-folder/x"_qs, "x").ok());
}

TEST(PosixFileSystemTest, HeadersComeOnlyFromRegularFilesAndNeverBlock)
{
    test::TempDir dir;
    dir.makeFifo("pipe");
    dir.writeFile("file.bin", "0123456789");
    dir.makeSymlink("file.bin", "link.bin");
    FileSystem &fs = realFileSystem();
    EXPECT_EQ(*fs.readFileHead(dir.path() + u"file.bin"_qs, 4), "0123");
    // Unlike readFile, the limit here is a cut and not a condition: 4 gives the first four bytes,
    // and 100 gives all ten without an error.
    EXPECT_EQ(*fs.readFileHead(dir.path() + u"file.bin"_qs, 100), "0123456789");
    struct Row {
        const char *name;
        QString path;
        int errorCode;
    };
    // The link is refused although its target is a regular file that was read just above.
    const Row refused[] = {
        {"fifo", dir.path() + u"pipe"_qs, EINVAL},
        {"character-device", u"/dev/null"_qs, EINVAL},
        {"symbolic-link", dir.path() + u"link.bin"_qs, EINVAL},
        {"folder", dir.path(), EISDIR},
        {"missing", dir.path() + u"gone"_qs, ENOENT},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.name);
        Result<QByteArray> head = fs.readFileHead(row.path, 16);
        ASSERT_FALSE(head.ok());
        EXPECT_EQ(head.error().errorCode, row.errorCode);
    }
}
