/*
 * Moves items into trash folders and checks where they land, what they are called there and what
 * their info files say. The fixture points the home trash at a temporary folder, so moves from the
 * test's own folder end up there. Naming rules are also tested alone through
 * TrashCan::nameInTrash, and trashes on other file systems need a scratch mount, without which
 * that test is skipped.
 */
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "platform/detail/TrashCan.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::platform;
using detail::TrashCan;

namespace {

bool exists(const QString &path)
{
    // lstat looks at the link itself, so a dangling link still exists here.
    struct stat st;
    return ::lstat(encodeFileName(path).constData(), &st) == 0;
}

// Read by its bytes: the names here need not be UTF-8.
QByteArray contentOf(const QString &path)
{
    Result<QByteArray> data = PosixFileSystem().readFile(path, 1 << 20);
    return data ? *data : QByteArray("<missing>");
}

// The Path line of an info file ("" when there is none).
QByteArray infoPath(const QString &infoFile)
{
    for (const QByteArray &line : contentOf(infoFile).split('\n')) {
        if (line.startsWith("Path="))
            return line.mid(5);
    }
    return {};
}

// The home trash in a temporary data folder for the test's lifetime, on a
// fresh account: not even the data folder's parent is there yet.
class TrashCanTest : public ::testing::Test {
protected:
    QString homeTrash() const { return home.path() + ".local/share/Trash/"; }

    // Order matters: members are built from top to bottom, and dataHome uses home.path(). They are
    // destroyed in reverse, so the folder outlives the variable's scope.
    test::TempDir home;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", encodeFileName(home.path() + ".local/share")};
    test::TempDir dir;
    PosixFileSystem fs;
};

} // namespace

TEST_F(TrashCanTest, ItemsGoToTheHomeTrashBesideInfoFilesThatRestoreThem)
{
    dir.writeFile("a b%.txt", "first");
    dir.writeFile("folder/inner", "x");
    dir.writeFile(".hidden", "h");
    dir.writeFile("caf\xE9", "latin-1");
    dir.makeSymlink("/nowhere", "dangling");
    ASSERT_EQ(fs.trashFor(dir.path() + "a b%.txt").value(), homeTrash());
    for (const char *name : {"a b%.txt", "folder", ".hidden", "caf\xE9", "dangling"}) {
        SCOPED_TRACE(name);
        const QString original = dir.path() + decodeFileName(QByteArray(name));
        const Result<TrashedItem> moved = fs.moveToTrash(original);
        ASSERT_TRUE(moved.ok()) << qPrintable(moved.error().systemText());
        EXPECT_EQ(moved->trashFolder, homeTrash());
        EXPECT_EQ(moved->nameInTrash, decodeFileName(QByteArray(name)));
        EXPECT_FALSE(exists(original));
        EXPECT_TRUE(exists(homeTrash() + "files/" + moved->nameInTrash));
        // The info file takes the full name in the trash plus ".trashinfo", extension included,
        // and its Path holds the original location in escaped form.
        EXPECT_EQ(infoPath(homeTrash() + "info/" + moved->nameInTrash + ".trashinfo"),
                  TrashCan::escapePath(encodeFileName(original)));
    }
    EXPECT_EQ(contentOf(homeTrash() + "files/folder/inner"), "x");
    const QByteArray info = contentOf(homeTrash() + "info/a b%.txt.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info.constData();
    // A space is escaped as %20 and the percent sign itself as %25, so the name can be decoded
    // without doubt.
    EXPECT_TRUE(info.contains("a%20b%25.txt\nDeletionDate=")) << info.constData();
    // 13 is the length of "DeletionDate=", 19 that of a date and time like 2000-01-31T12:00:00,
    // and 1 the final newline, so nothing may follow the date.
    EXPECT_EQ(info.size(), info.indexOf("DeletionDate=") + 13 + 19 + 1) << info.constData();
    EXPECT_EQ(QFile::permissions(homeTrash()) & 0077, 0);

    // A name taken in files/ or in info/ (what another program left there)
    // is never replaced: the next number is.
    dir.writeFile("a b%.txt", "second");
    // Name 1 is taken by the first move, name 2 by this info file without an item, and name 3 by
    // the item without an info file made next. The second move must therefore end at 4.
    QFile orphanInfo(homeTrash() + "info/a b%.2.txt.trashinfo");
    ASSERT_TRUE(orphanInfo.open(QIODevice::WriteOnly));
    orphanInfo.close();
    QFile orphanFile(homeTrash() + "files/a b%.3.txt");
    ASSERT_TRUE(orphanFile.open(QIODevice::WriteOnly));
    orphanFile.close();
    const Result<TrashedItem> again = fs.moveToTrash(dir.path() + "a b%.txt");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->nameInTrash, "a b%.4.txt");
    EXPECT_EQ(contentOf(homeTrash() + "files/a b%.txt"), "first");
    EXPECT_EQ(contentOf(homeTrash() + "files/a b%.4.txt"), "second");
    EXPECT_EQ(contentOf(homeTrash() + "info/a b%.2.txt.trashinfo"), "");
    // The info name for number 3 was free and only the item name was taken, so no info file may
    // remain from trying it.
    EXPECT_FALSE(exists(homeTrash() + "info/a b%.3.txt.trashinfo"));

    // The trash does not take itself or what is in it.
    EXPECT_EQ(fs.moveToTrash(homeTrash() + "files/folder").error().messageId, FileSystem::kNoTrashMessage);
    EXPECT_TRUE(exists(homeTrash() + "files/folder/inner"));
}

TEST_F(TrashCanTest, ALongNameIsShortenedInTheTrashAndKeptWholeInItsInfo)
{
    // 84 three-byte characters: 252 bytes, too long with ".trashinfo".
    QString longName;
    // All these characters lie in the range that UTF-8 encodes in three bytes.
    for (int i = 0; i < 84; ++i)
        longName += QChar(0x3042 + i % 40);
    dir.writeFile(encodeFileName(longName), "long");
    const Result<TrashedItem> moved = fs.moveToTrash(dir.path() + longName);
    ASSERT_TRUE(moved.ok()) << qPrintable(moved.error().systemText());
    EXPECT_TRUE(longName.startsWith(moved->nameInTrash));
    // 10 is the length of ".trashinfo", which must fit with the name into the 255 bytes a file
    // name may have.
    EXPECT_LE(encodeFileName(moved->nameInTrash).size() + 10, 255);
    EXPECT_EQ(contentOf(homeTrash() + "files/" + moved->nameInTrash), "long");
    // Only the name in the trash is cut; the decoded Path still has all 84 characters, so the item
    // can be restored under its full name.
    EXPECT_EQ(QByteArray::fromPercentEncoding(infoPath(homeTrash() + "info/" + moved->nameInTrash + ".trashinfo")),
              encodeFileName(dir.path() + longName));
}

TEST(TrashCanNames, NumberedAndShortenedNames)
{
    const QByteArray japanese = QString(QChar(0x3042)).toUtf8().repeated(85); // 255 bytes
    struct Row {
        const char *name;
        QByteArray input;
        int attempt;
        QByteArray expected;
    };
    // Names get 255 - 10 = 245 bytes. The Japanese one is cut to 81 characters, 243 bytes, because
    // an 82nd would need 246. In the .pdf row, ".12.pdf" takes 7 bytes and leaves 238 for the
    // stem. The 250-letter ending is treated as part of the name, so the number goes last: 2 + 241
    // + 2 = 245. The leading dot of .bashrc starts no extension either.
    const Row rows[] = {
        {"as-it-is", "a.txt", 1, "a.txt"},
        {"number-before-extension", "a.txt", 2, "a.2.txt"},
        {"no-extension", "README", 3, "README.3"},
        {"hidden-name", ".bashrc", 2, ".bashrc.2"},
        {"cut-at-a-character", japanese, 1, japanese.left(243)},
        {"cut-keeps-extension", QByteArray(250, 'x') + ".pdf", 12, QByteArray(238, 'x') + ".12.pdf"},
        {"long-extension-is-no-extension", "a." + QByteArray(250, 'e'), 2,
         "a." + QByteArray(241, 'e') + ".2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray name = TrashCan::nameInTrash(row.input, row.attempt);
        EXPECT_EQ(name, row.expected);
        EXPECT_LE(name.size() + 10, 255);
    }
}

TEST_F(TrashCanTest, OtherFileSystemsUseTheirOwnTrashOrNone)
{
    test::ScratchMount mount(8);
    if (!mount.available())
        GTEST_SKIP() << qPrintable(mount.whyNot());
    const QByteArray uid = QByteArray::number(::getuid());
    const QString root = mount.path();
    // The temporary QFile closes at the end of the statement and leaves an empty file.
    QFile(root + "plain").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(root + "sub"));
    QFile(root + "sub/inner").open(QIODevice::WriteOnly);

    // Without a shared trash: the user's own at the mount's root, with
    // paths relative to it.
    Result<TrashedItem> moved = fs.moveToTrash(root + "sub/inner");
    ASSERT_TRUE(moved.ok()) << qPrintable(moved.error().systemText());
    EXPECT_EQ(moved->trashFolder, root + ".Trash-" + uid + "/");
    EXPECT_EQ(infoPath(moved->trashFolder + "info/inner.trashinfo"), "sub/inner");

    // A shared trash that is a link, or not sticky, is passed over.
    ASSERT_EQ(::symlink("/tmp", encodeFileName(root + ".Trash").constData()), 0);
    EXPECT_EQ(fs.trashFor(root + "plain").value(), root + ".Trash-" + uid + "/");
    ASSERT_EQ(::unlink(encodeFileName(root + ".Trash").constData()), 0);
    ASSERT_EQ(::mkdir(encodeFileName(root + ".Trash").constData(), 0777), 0);
    EXPECT_EQ(fs.trashFor(root + "plain").value(), root + ".Trash-" + uid + "/");
    // chmod sets the sticky bit on the folder that was just passed over, so this bit alone makes
    // the difference. Inside a shared trash each user has a folder named by uid.
    ASSERT_EQ(::chmod(encodeFileName(root + ".Trash").constData(), 01777), 0);
    moved = fs.moveToTrash(root + "plain");
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved->trashFolder, root + ".Trash/" + uid + "/");
    EXPECT_EQ(infoPath(moved->trashFolder + "info/plain.trashinfo"), "plain");

    // A read-only medium has no trash that could be made: said so, and the
    // item stays.
    QFile(root + "stays").open(QIODevice::WriteOnly);
    // Both trashes are moved aside while the mount is still writable. With either in place, the
    // refusal below would not show that a new trash can't be made.
    ASSERT_EQ(::rename(encodeFileName(root + ".Trash").constData(), encodeFileName(root + "old-trash").constData()), 0);
    ASSERT_EQ(::rename(encodeFileName(root + ".Trash-" + uid).constData(),
                       encodeFileName(root + "old-own-trash").constData()),
              0);
    ASSERT_TRUE(mount.remountReadOnly());
    const Result<TrashedItem> refused = fs.moveToTrash(root + "stays");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().messageId, FileSystem::kNoTrashMessage);
    // The message says there is no trash, while the errno keeps the cause.
    EXPECT_EQ(refused.error().errorCode, EROFS);
    EXPECT_TRUE(exists(root + "stays"));
}
