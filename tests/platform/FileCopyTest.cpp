/*
 * Runs copyItem, moveItem and isWithinFolder of PosixFileSystem on real files in a temporary
 * folder and checks what is left on disk. Faults come from FaultyFileSystem, which overrides the
 * block transfer and the step before the commit, so the copy logic under test stays the real one.
 * CancelAfter stops a copy through its progress reports instead. After a failure the tests look at
 * the source, the old target and the folder listing, since a correct error code alone would not
 * show lost data or a leftover file.
 */
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::platform;

namespace {

// A file that can't be opened gives a marker text, so a missing file can't pass for an empty one
// in a comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Uses lstat, so a link is described itself and not what it points to. A failed call is reported
// against the running test and returns a zeroed struct.
struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(encodeFileName(path).constData(), &st), 0) << qPrintable(path);
    return st;
}

// A link counts as existing even when its target is gone, because lstat does not follow it.
bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(encodeFileName(path).constData(), &st) == 0;
}

// The names in a folder: a failed copy must leave no temporary behind.
QStringList namesIn(const QString &folder)
{
    // Qt leaves out FIFOs and dangling links unless System is given, and dot files unless Hidden
    // is given. Sorting by name lets the tests compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Fills the data so that a misplaced block shows. The first term repeats every 256 bytes, and i /
// 4096 shifts each 4096-byte block by one more: byte 0 is 0 and byte 4096 is 1. Blocks repeat only
// after 256 * 4096 bytes, which is 1 MiB, the largest size used here.
QByteArray pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 4096) & 0xFF);
    return data;
}

// The real file system, made to fail the way a full or dying disk, a
// racing program or a crash would.
class FaultyFileSystem : public PosixFileSystem {
public:
    // A negative value switches this fault off, and so does one in readErrorAt.
    std::int64_t noSpaceAfter = -1; // ENOSPC once this many bytes are written
    std::int64_t readErrorAt = -1;  // EIO on the block that reaches this offset
    QString removeSourceOnFirstBlock;
    int commitError = 0;
    std::function<void()> atCommit;
    // Counts over the life of the object and is not reset between copies, so a second copy on the
    // same object starts with the space already used.
    std::int64_t written = 0;

protected:
    // Reports a failure as a negative errno, unlike beforeCommit, which returns a positive one.
    // The injected faults are checked before the real transfer, so a failing call moves nothing.
    long transferData(int in, int out, std::int64_t offset, std::size_t length, TransferState &state) override
    {
        // The name goes away before the first block is moved. Clearing the path makes this happen
        // once, so a file made later under the same name is left alone.
        if (!removeSourceOnFirstBlock.isEmpty()) {
            ::unlink(encodeFileName(removeSourceOnFirstBlock).constData());
            removeSourceOnFirstBlock.clear();
        }
        // The whole request is judged, not the 64 KiB piece moved below. With readErrorAt at
        // 300000, a request ending exactly there passes, and one ending a byte later fails without
        // moving any of its bytes.
        if (readErrorAt >= 0 && offset + std::int64_t(length) > readErrorAt)
            return -EIO;
        if (noSpaceAfter >= 0) {
            if (written >= noSpaceAfter)
                return -ENOSPC;
            // Cuts the block so that the limit is hit exactly. With noSpaceAfter at 200000 and
            // full 64 KiB pieces, three pieces make 196608 bytes, the next is cut to 3392, and the
            // call after that gets ENOSPC.
            length = std::min<std::size_t>(length, std::size_t(noSpaceAfter - written));
        }
        // Small blocks, so that a fault can strike in the middle.
        const long moved = PosixFileSystem::transferData(in, out, offset, std::min<std::size_t>(length, 64 * 1024), state);
        if (moved > 0)
            written += moved;
        // This can be less than was asked for, so the caller has to go on from the bytes really
        // moved.
        return moved;
    }
    int beforeCommit(const QString &target) override
    {
        // The hook runs before the error is returned, so a test can look at the disk at this point
        // and still have the commit fail afterwards.
        if (atCommit)
            atCommit();
        return commitError ? commitError : PosixFileSystem::beforeCommit(target);
    }
};

// Returning false asks the copy to stop. With a limit of 400000, a report of 393216 bytes lets it
// go on and one of 458752 stops it. The first argument is not used.
struct CancelAfter : CopyObserver {
    std::uint64_t limit;
    explicit CancelAfter(std::uint64_t bytes) : limit(bytes) {}
    bool onProgress(std::uint64_t, std::uint64_t done) override { return done < limit; }
};

} // namespace

TEST(FileCopyTest, CopiesEachKindOfItemWithItsTimesAndPermissions)
{
    test::TempDir dir;
    dir.writeFile("src/plain", pattern(300000));
    dir.writeFile("src/empty");
    // Neither link leads to a file: one dangles and the other points to itself. A copy that
    // followed them would fail with ENOENT or ELOOP.
    dir.makeSymlink("../somewhere/else", "src/link");
    dir.makeSymlink("loop", "src/loop");
    dir.makeFifo("src/pipe");
    dir.makeFolder("dst");
    const QString src = dir.path() + "src/";
    const QString dst = dir.path() + "dst/";
    ::chmod(encodeFileName(src + "plain").constData(), 04751);
    // The first entry is the access time and the second the write time. The odd nanoseconds reveal
    // a copy that keeps only whole seconds.
    const struct timespec times[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
    ::utimensat(AT_FDCWD, encodeFileName(src + "plain").constData(), times, 0);

    PosixFileSystem fs;
    for (const char *name : {"plain", "empty", "link", "loop", "pipe"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs.copyItem(src + name, dst + name, {}, nullptr).ok());
        const struct stat from = statOf(src + name);
        const struct stat to = statOf(dst + name);
        // The whole mode is compared, so the file type must match as well as the permissions. The
        // access time is not compared.
        EXPECT_EQ(from.st_mode, to.st_mode);
        EXPECT_EQ(from.st_mtim.tv_sec, to.st_mtim.tv_sec);
        EXPECT_EQ(from.st_mtim.tv_nsec, to.st_mtim.tv_nsec);
        EXPECT_EQ(from.st_size, to.st_size);
    }
    EXPECT_EQ(contentOf(dst + "plain"), pattern(300000));
    // The leading 4 is the set-user-ID bit, which Linux can clear when a file is written or
    // changes owner. The copy therefore has to set the mode after those steps.
    EXPECT_EQ(statOf(dst + "plain").st_mode & 07777, 04751u);
    // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is kept out
    // of the call.
    char text[64] = {};
    ASSERT_GT(::readlink(encodeFileName(dst + "link").constData(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "../somewhere/else");
    EXPECT_TRUE(S_ISFIFO(statOf(dst + "pipe").st_mode));
    EXPECT_EQ(namesIn(dst), QStringList({"empty", "link", "loop", "pipe", "plain"}));
}

TEST(FileCopyTest, SparseFilesStaySparse)
{
    test::TempDir dir;
    const QString source = dir.path() + "sparse";
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("head");
        // Seeking past the end and writing there leaves a hole of nearly 64 MiB that takes no disk
        // blocks.
        file.seek(64LL << 20);
        file.write("middle");
        file.resize(128LL << 20); // a hole at the end as well
    }
    PosixFileSystem fs;
    ASSERT_TRUE(fs.copyItem(source, dir.path() + "copy", {}, nullptr).ok());
    const struct stat copy = statOf(dir.path() + "copy");
    EXPECT_EQ(copy.st_size, 128LL << 20);
    // st_blocks counts units of 512 bytes. A copy that wrote out the zeros would take 262144 of
    // them for 128 MiB, while the limit here is below 2048.
    EXPECT_LT(copy.st_blocks * 512, 1LL << 20);
    QFile file(dir.path() + "copy");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), "head");
    file.seek(64LL << 20);
    EXPECT_EQ(file.read(6), "middle");
}

TEST(FileCopyTest, ReplacingLeavesOtherLinksOfTheOldTargetAlone)
{
    test::TempDir dir;
    dir.writeFile("new", "new content");
    dir.writeFile("target", "old content");
    const QString target = dir.path() + "target";
    // Both names now share one inode, so writing into the target in place would change other-link
    // too. Only putting a new file under the name keeps them apart.
    ASSERT_EQ(::link(encodeFileName(target).constData(), encodeFileName(dir.path() + "other-link").constData()), 0);
    ::chmod(encodeFileName(target).constData(), 0444);

    PosixFileSystem fs;
    // Without the replace option a taken name is refused, and the target has to survive this for
    // the next step.
    EXPECT_EQ(fs.copyItem(dir.path() + "new", target, {}, nullptr).error().errorCode, EEXIST);
    CopyOptions replace;
    replace.replace = true;
    ASSERT_TRUE(fs.copyItem(dir.path() + "new", target, replace, nullptr).ok());
    EXPECT_EQ(contentOf(target), "new content");
    // The old file lives on under its other name, mode and content unchanged.
    EXPECT_EQ(contentOf(dir.path() + "other-link"), "old content");
    EXPECT_EQ(statOf(dir.path() + "other-link").st_mode & 0777, 0444u);
}

TEST(FileCopyTest, AnItemIsNeverCopiedOrMovedOntoItself)
{
    test::TempDir dir;
    dir.writeFile("file", "precious");
    // The second name has a different path but the same inode, so comparing paths would not be
    // enough to spot it.
    ASSERT_EQ(::link(encodeFileName(dir.path() + "file").constData(), encodeFileName(dir.path() + "hard").constData()),
              0);
    PosixFileSystem fs;
    CopyOptions replace;
    replace.replace = true;
    for (const char *target : {"file", "hard"}) {
        SCOPED_TRACE(target);
        const Result<void> copied = fs.copyItem(dir.path() + "file", dir.path() + target, replace, nullptr);
        ASSERT_FALSE(copied.ok());
        EXPECT_EQ(copied.error().messageId, FileSystem::kSameFileMessage);
        // A plain rename between two links of one file does nothing and reports success, so a move
        // needs its own check to return this error.
        const Result<void> moved = fs.moveItem(dir.path() + "file", dir.path() + target, replace, nullptr);
        ASSERT_FALSE(moved.ok());
        EXPECT_EQ(moved.error().messageId, FileSystem::kSameFileMessage);
    }
    EXPECT_EQ(contentOf(dir.path() + "file"), "precious");
    EXPECT_EQ(contentOf(dir.path() + "hard"), "precious");
}

// Every fault ends in an error (or the cancel), with the source and an
// existing target untouched and nothing else left in the folder.
TEST(FileCopyTest, AFailedOrCancelledCopyKeepsTheOldTargetAndLeavesNoTemporary)
{
    struct Row {
        const char *name;
        std::function<void(FaultyFileSystem &)> arrange;
        bool cancel;
        int errorCode;
    };
    const Row rows[] = {
        {"disk-full-part-way", [](FaultyFileSystem &fs) { fs.noSpaceAfter = 200000; }, false, ENOSPC},
        {"read-error-part-way", [](FaultyFileSystem &fs) { fs.readErrorAt = 300000; }, false, EIO},
        {"failure-just-before-the-rename", [](FaultyFileSystem &fs) { fs.commitError = EIO; }, false, EIO},
        {"cancelled-part-way", [](FaultyFileSystem &) {}, true, Error::kCancelled},
    };
    for (const Row &row : rows) {
        for (const bool targetExists : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (targetExists ? " over-old-target" : " new-target"));
            test::TempDir dir;
            dir.writeFile("src/big", pattern(1 << 20));
            dir.makeFolder("dst");
            if (targetExists)
                dir.writeFile("dst/big", "the old target");
            // Each run gets a fresh object, because the written count and the faults stay set on
            // it.
            FaultyFileSystem fs;
            row.arrange(fs);
            // The limit lies below the file's 1048576 bytes, so the cancel comes before the copy
            // is complete.
            CancelAfter cancel(400000);
            CopyOptions options;
            options.replace = true;
            const Result<void> copied =
                fs.copyItem(dir.path() + "src/big", dir.path() + "dst/big", options, row.cancel ? &cancel : nullptr);
            ASSERT_FALSE(copied.ok());
            EXPECT_EQ(copied.error().errorCode, row.errorCode);
            EXPECT_EQ(contentOf(dir.path() + "src/big"), pattern(1 << 20));
            // The listing includes hidden names, so a temporary file left under a dot name would
            // fail here.
            EXPECT_EQ(namesIn(dir.path() + "dst"), targetExists ? QStringList{"big"} : QStringList{});
            if (targetExists) {
                EXPECT_EQ(contentOf(dir.path() + "dst/big"), "the old target");
            }
        }
    }
}

TEST(FileCopyTest, AStopBetweenWriteAndRenameShowsOnlyTheOldTarget)
{
    test::TempDir dir;
    dir.writeFile("new", pattern(100000));
    dir.writeFile("target", "old");
    FaultyFileSystem fs;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    bool resume = false;
    // The worker stops where a crash would hurt most: data written, not yet
    // renamed. Then it dies there (the commit fails).
    fs.atCommit = [&] {
        // Runs on the worker thread, inside copyItem. Waiting releases the mutex, which lets the
        // test thread in to look at the folder.
        std::unique_lock lock(mutex);
        stopped = true;
        wake.notify_all();
        wake.wait(lock, [&] { return resume; });
    };
    // Set before the worker starts, as the worker reads it without a lock.
    fs.commitError = EIO;
    CopyOptions options;
    options.replace = true;
    std::thread worker([&] { (void)fs.copyItem(dir.path() + "new", dir.path() + "target", options, nullptr); });
    {
        std::unique_lock lock(mutex);
        // The flag makes the order of the threads unimportant: if the worker has already stopped,
        // the wait returns at once.
        wake.wait(lock, [&] { return stopped; });
        // These checks must not return early as an ASSERT would. Leaving with the worker still
        // joinable would end the program through std::terminate.
        EXPECT_EQ(contentOf(dir.path() + "target"), "old");
        // The new data is fully written by now, yet it must not show in the folder under any name.
        EXPECT_EQ(namesIn(dir.path()), QStringList({"new", "target"}));
        resume = true;
        wake.notify_all();
    }
    // The worker uses the locals of this test by reference, so it has to end before they go away.
    worker.join();
    EXPECT_EQ(contentOf(dir.path() + "target"), "old");
    EXPECT_EQ(namesIn(dir.path()), QStringList({"new", "target"}));
}

TEST(FileCopyTest, ASourceRemovedMidCopyIsStillCopiedWhole)
{
    test::TempDir dir;
    dir.writeFile("source", pattern(1 << 20));
    FaultyFileSystem fs;
    // Unlinking removes only the name. The data stays readable through the open descriptor until
    // that is closed, so all of the 1 MiB can still be copied.
    fs.removeSourceOnFirstBlock = dir.path() + "source";
    ASSERT_TRUE(fs.copyItem(dir.path() + "source", dir.path() + "copy", {}, nullptr).ok());
    EXPECT_EQ(contentOf(dir.path() + "copy"), pattern(1 << 20));
    // Gone before the copy started: an error, never a copy.
    const Result<void> again = fs.copyItem(dir.path() + "source", dir.path() + "copy2", {}, nullptr);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().errorCode, ENOENT);
}

TEST(FileCopyTest, MovesRenameWithinAFileSystem)
{
    test::TempDir dir;
    dir.writeFile("a/file", "data");
    dir.writeFile("a/sub/inner", "inner");
    dir.writeFile("taken", "keep me");
    PosixFileSystem fs;
    const ino_t inode = statOf(dir.path() + "a/file").st_ino;
    ASSERT_TRUE(fs.moveItem(dir.path() + "a/file", dir.path() + "moved", {}, nullptr).ok());
    // The same inode number shows that the file was renamed and not copied and deleted.
    EXPECT_EQ(statOf(dir.path() + "moved").st_ino, inode);
    EXPECT_FALSE(exists(dir.path() + "a/file"));
    ASSERT_TRUE(fs.moveItem(dir.path() + "a/sub", dir.path() + "sub", {}, nullptr).ok());
    EXPECT_EQ(contentOf(dir.path() + "sub/inner"), "inner");
    // Without replace a taken name stays as it is.
    EXPECT_EQ(fs.moveItem(dir.path() + "moved", dir.path() + "taken", {}, nullptr).error().errorCode, EEXIST);
    EXPECT_EQ(contentOf(dir.path() + "taken"), "keep me");
    CopyOptions replace;
    replace.replace = true;
    ASSERT_TRUE(fs.moveItem(dir.path() + "moved", dir.path() + "taken", replace, nullptr).ok());
    EXPECT_EQ(contentOf(dir.path() + "taken"), "data");
}

TEST(FileCopyTest, MovesAcrossFileSystemsCopyFirstAndDeleteTheSourceLast)
{
    // A real second file system is needed, because rename fails with EXDEV only between two of
    // them. Where none can be mounted the test is skipped, not failed.
    test::ScratchMount other(32);
    if (!other.available())
        GTEST_SKIP() << qPrintable(other.whyNot());
    test::TempDir dir;
    dir.writeFile("file", pattern(1 << 20));
    dir.writeFile("folder/inner", "x");
    dir.makeSymlink("file", "link");
    PosixFileSystem fs;
    ASSERT_TRUE(fs.moveItem(dir.path() + "file", other.path() + "file", {}, nullptr).ok());
    EXPECT_EQ(contentOf(other.path() + "file"), pattern(1 << 20));
    EXPECT_FALSE(exists(dir.path() + "file"));
    // The link's target has already been moved away, so this works only if the link itself is
    // carried over.
    ASSERT_TRUE(fs.moveItem(dir.path() + "link", other.path() + "link", {}, nullptr).ok());
    EXPECT_TRUE(S_ISLNK(statOf(other.path() + "link").st_mode));
    // A folder's content moves item by item, by the caller.
    EXPECT_EQ(fs.moveItem(dir.path() + "folder", other.path() + "folder", {}, nullptr).error().errorCode, EXDEV);
    // The refused folder move must leave the source folder as it was.
    EXPECT_EQ(contentOf(dir.path() + "folder/inner"), "x");

    // The copy fails: the source stays, no part of it shows at the target.
    dir.writeFile("second", pattern(1 << 20));
    FaultyFileSystem faulty;
    // Less than the 1048576 bytes of the file, so the disk fills up during the copy and before the
    // source may be deleted.
    faulty.noSpaceAfter = 300000;
    EXPECT_EQ(faulty.moveItem(dir.path() + "second", other.path() + "second", {}, nullptr).error().errorCode, ENOSPC);
    EXPECT_EQ(contentOf(dir.path() + "second"), pattern(1 << 20));
    EXPECT_EQ(namesIn(other.path()), QStringList({"file", "link"}));
}

TEST(FileCopyTest, WithinFolderComparesResolvedComponents)
{
    test::TempDir dir;
    dir.makeFolder("a/b/c");
    dir.makeFolder("ab");
    dir.makeSymlink("a/b", "to-b");
    PosixFileSystem fs;
    struct Row {
        const char *name;
        QString path;
        QString folder;
        bool inside;
    };
    const QString base = dir.path();
    // Comparing path text would get several rows wrong. "ab" starts with "a" but is its sibling,
    // and a/b/new/../../../ab climbs out of new, b and a and ends at ab. The folder new does not
    // exist, so missing components must be resolved too.
    const Row rows[] = {
        {"itself", base + "a", base + "a/", true},
        {"below", base + "a/b/c/", base + "a", true},
        {"not-yet-made-below", base + "a/b/new/deeper", base + "a/b", true},
        {"name-prefix-is-not-inside", base + "ab", base + "a", false},
        {"through-a-link", base + "to-b/c", base + "a/b", true},
        {"dot-dot-leaves", base + "a/b/new/../../../ab", base + "a", false},
        {"parent-is-not-inside-child", base + "a", base + "a/b", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<bool> inside = fs.isWithinFolder(row.path, row.folder);
        ASSERT_TRUE(inside.ok());
        EXPECT_EQ(*inside, row.inside);
    }
}
