/*
 * Checks removeBelow, renameItem, setReadOnly and setTimes of PosixFileSystem, each on the item
 * named and on the neighbours it must not touch. Links, hard links and a mounted file system serve
 * as the traps, because a plain system call would follow or replace them. The table rows share one
 * folder and run in order, with refusals first and successes last, so a row added in the wrong
 * place can change what later rows find.
 */
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::platform;

namespace {

// A failed lstat leaves the struct zeroed, and no error is reported here. A mode check on a
// missing item then fails because it sees 0.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(encodeFileName(path).constData(), &st);
    return st;
}

// Looks at the name itself, so a link with no target still exists.
bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(encodeFileName(path).constData(), &st) == 0;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Success becomes 0, so one number in a table row can stand for both outcomes.
int errorOf(const Result<void> &result)
{
    return result ? 0 : result.error().errorCode;
}

} // namespace

// Removing below a folder takes the item itself and never anything a link
// or a mount on the way leads to.
TEST(ItemChangesTest, RemovalBelowAFolderStaysInItsTree)
{
    test::TempDir dir;
    dir.writeFile("outside/keep", "k");
    dir.writeFile("root/a/f", "f");
    dir.makeFolder("root/empty");
    dir.makeSymlink("../outside", "root/link");
    dir.makeSymlink("../outside", "root/a/deeper-link");
    const QString root = dir.path() + "root";
    PosixFileSystem fs;
    struct Row {
        const char *name;
        const char *relative;
        bool directory;
        int error;
    };
    // The refusals come first, while the tree is complete. Then a/f and a/deeper-link are removed,
    // which leaves "a" empty, and the same call that gave ENOTEMPTY now succeeds.
    const Row rows[] = {
        {"through-a-link", "link/keep", false, ELOOP},
        {"through-a-deeper-link", "a/deeper-link/keep", false, ELOOP},
        {"out-by-dot-dot", "../outside/keep", false, EXDEV},
        {"folder-not-empty", "a", true, ENOTEMPTY},
        {"file-as-folder", "a/f", true, ENOTDIR},
        {"folder-as-file", "a", false, EISDIR},
        {"missing", "a/none", false, ENOENT},
        {"dot-dot", "a/..", true, EINVAL},
        {"file", "a/f", false, 0},
        {"deeper-link-itself", "a/deeper-link", false, 0},
        {"emptied-folder", "a", true, 0},
        {"link-itself", "link", false, 0},
        {"empty-folder", "empty", true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(errorOf(fs.removeBelow(root, QString::fromUtf8(row.relative), row.directory)), row.error);
    }
    // The links to this folder were removed, but what they pointed to must stay.
    EXPECT_EQ(contentOf(dir.path() + "outside/keep"), "k");
    EXPECT_FALSE(exists(root + "/a"));
    EXPECT_FALSE(exists(root + "/link"));

    dir.makeFolder("root/mnt");
    // Mounted inside the root, so the path has no link and no dot-dot in it, and only the change
    // of file system can give the item away. A skip here comes after the checks above have run.
    test::ScratchMount mount(dir.path() + "root/mnt", 4);
    if (!mount.available())
        GTEST_SKIP() << qPrintable(mount.whyNot());
    QFile inside(mount.path() + "on-the-mount");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    EXPECT_EQ(errorOf(fs.removeBelow(root, QStringLiteral("mnt/on-the-mount"), false)), EXDEV);
    EXPECT_TRUE(exists(mount.path() + "on-the-mount"));
    EXPECT_TRUE(fs.isMountPoint(root + "/mnt").value());
}

TEST(ItemChangesTest, RenamingNeverReplacesAnotherItem)
{
    test::TempDir dir;
    dir.writeFile("a", "a");
    dir.writeFile("b", "b");
    dir.makeFolder("folder");
    dir.makeFolder("empty");
    dir.writeFile("readme.TXT", "r");
    dir.writeFile("one", "1");
    // Needs a file system that tells upper and lower case apart, otherwise the second name would
    // already be taken.
    ASSERT_EQ(::link(encodeFileName(dir.path() + "one").constData(), encodeFileName(dir.path() + "ONE").constData()),
              0);
    PosixFileSystem fs;
    struct Row {
        const char *name;
        const char *from;
        const char *to;
        int error;
    };
    // The system's plain rename would silently replace a file or an empty folder, and between two
    // links of one file it would do nothing and report success. These rows ask for EEXIST in all
    // of those cases. "a" is the source of several refusals, so the row that really moves it is
    // last.
    const Row rows[] = {
        {"onto-a-file", "a", "b", EEXIST},
        {"folder-onto-an-empty-folder", "folder", "empty", EEXIST},
        {"file-onto-a-folder", "a", "folder", EEXIST},
        // Two hard links differing in case are two names, not one item.
        {"onto-another-link-of-the-file", "one", "ONE", EEXIST},
        {"missing-source", "none", "c", ENOENT},
        {"to-dot-dot", "a", "..", EINVAL},
        {"case-only", "readme.TXT", "README.txt", 0},
        {"free-name", "a", "c", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(errorOf(fs.renameItem(dir.path() + row.from, dir.path() + row.to)), row.error);
    }
    EXPECT_EQ(contentOf(dir.path() + "b"), "b");
    EXPECT_EQ(contentOf(dir.path() + "c"), "a");
    EXPECT_EQ(contentOf(dir.path() + "README.txt"), "r");
    EXPECT_FALSE(exists(dir.path() + "readme.TXT"));
    // Both names must survive, since dropping one as a duplicate would lose a name.
    EXPECT_TRUE(exists(dir.path() + "one") && exists(dir.path() + "ONE"));
    EXPECT_TRUE(S_ISDIR(statOf(dir.path() + "empty").st_mode));
}

TEST(ItemChangesTest, ReadOnlyIsTheOwnerWriteBitAloneAndNeverThroughALink)
{
    test::TempDir dir;
    dir.writeFile("file");
    dir.makeFolder("folder");
    dir.makeFifo("pipe");
    dir.makeSymlink("file", "link");
    for (const char *name : {"file", "folder", "pipe"})
        ASSERT_EQ(::chmod(encodeFileName(dir.path() + name).constData(), 02775), 0);
    PosixFileSystem fs;
    for (const char *name : {"file", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        const QString path = dir.path() + name;
        ASSERT_TRUE(fs.setReadOnly(path, true).ok());
        // Only the owner's write bit, 0200, goes: 02775 becomes 02575. The group's write bit and
        // the set-group-ID bit stay.
        EXPECT_EQ(statOf(path).st_mode & 07777, 02575u);
        // Asking again must change nothing, so the bit has to be cleared and not toggled.
        ASSERT_TRUE(fs.setReadOnly(path, true).ok());
        EXPECT_EQ(statOf(path).st_mode & 07777, 02575u);
        ASSERT_TRUE(fs.setReadOnly(path, false).ok());
        EXPECT_EQ(statOf(path).st_mode & 07777, 02775u);
    }
    // chmod follows links and would change "file" instead, so the request is refused. The last
    // check shows that the mode of "file" stayed the same.
    const Result<void> link = fs.setReadOnly(dir.path() + "link", true);
    ASSERT_FALSE(link.ok());
    EXPECT_EQ(link.error().messageId, FileSystem::kLinkModeMessage);
    EXPECT_EQ(statOf(dir.path() + "file").st_mode & 07777, 02775u);
}

TEST(ItemChangesTest, TimesAreSetOnTheItemItself)
{
    test::TempDir dir;
    dir.writeFile("file");
    dir.makeSymlink("file", "link");
    dir.setWriteTime("file", 1'000'000'000);
    PosixFileSystem fs;
    const struct stat before = statOf(dir.path() + "file");
    // The first field is the access time and the second the write time. An empty one must leave
    // the time on disk alone.
    ASSERT_TRUE(fs.setTimes(dir.path() + "file", ItemTimes{std::nullopt, 1'600'000'000}).ok());
    struct stat after = statOf(dir.path() + "file");
    EXPECT_EQ(after.st_mtim.tv_sec, 1'600'000'000);
    // Times are given in whole seconds, so the fraction is set to zero and not kept from before.
    EXPECT_EQ(after.st_mtim.tv_nsec, 0);
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    ASSERT_TRUE(fs.setTimes(dir.path() + "file", ItemTimes{1'500'000'000, std::nullopt}).ok());
    EXPECT_EQ(statOf(dir.path() + "file").st_atim.tv_sec, 1'500'000'000);
    EXPECT_EQ(statOf(dir.path() + "file").st_mtim.tv_sec, 1'600'000'000);

    // A link gets its own time; its target keeps its own.
    ASSERT_TRUE(fs.setTimes(dir.path() + "link", ItemTimes{std::nullopt, 1'200'000'000}).ok());
    EXPECT_EQ(statOf(dir.path() + "link").st_mtim.tv_sec, 1'200'000'000);
    EXPECT_EQ(statOf(dir.path() + "file").st_mtim.tv_sec, 1'600'000'000);
    // The stored text is returned as it is, not resolved to a full path.
    EXPECT_EQ(fs.readLink(dir.path() + "link").value(), "file");
    EXPECT_EQ(fs.isMountPoint(dir.path() + "link").value(), false);
    EXPECT_EQ(fs.isMountPoint(dir.path()).value(), false);
    // The root is its own parent, so comparing a folder's device with its parent's would not find
    // this mount point.
    EXPECT_EQ(fs.isMountPoint(QStringLiteral("/")).value(), true);
}
