/*
 * Tests listing, reading, packing, adding to and deleting from archives against real tools and
 * checked-in fixtures. Each test starts from the same small source tree, lets an external archiver
 * or the code under test build an archive from it, and then compares what the two fixture helpers
 * see: one lists a folder inside the archive, the other reads one member into memory. Where the
 * code under test writes, the tests also look at the disk, for leftovers, for a changed inode, or
 * by letting another archiver read the result.
 */
#include "ArchiveTestSupport.h"

#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/VirtualDirectory.h"
#include "archive/VirtualKind.h"
#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vexo {
namespace {

using test::runTool;

// Gives each test a fresh temporary folder with three files under src. Two of them lie below a at
// different depths, so a listing that repeated a folder for each member under it would be noticed.
class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.writeFile("src/a/b/c.txt", "c\n");
        m_dir.writeFile("src/a/d.txt", "dd\n");
        m_dir.writeFile("src/top.txt", "top\n");
    }

    // The names of one folder, sorted, folders with a '/'.
    QStringList list(const QString &archive, int kind, const QString &inner = {})
    {
        CFileInfoArray entries;
        CMultiWildName mask;
        mask.set(QStringLiteral("*"));
        Result<QString> listed = ListVirtualDirectory(m_services, entries, kind, archive, inner, mask, 0x1, false);
        // A failed listing comes back as a single made-up name with the message id and detail, so
        // the comparison in the test fails and prints the reason.
        if (!listed)
            return {QStringLiteral("error %1 %2").arg(listed.error().messageId).arg(listed.error().detail)};
        QStringList names;
        for (int i = 0; i < entries.size(); ++i)
            names.append(entries[i].name() + (entries[i].isDirectory() ? QStringLiteral("/") : QString()));
        // Sorting makes the comparisons independent of the order in which an archiver stored its
        // members.
        names.sort();
        return names;
    }

    // Opens a module of its own for each call, so it reads what is on disk now and not what an
    // earlier module may remember. A failed read returns "error", which no file in these tests
    // contains.
    QByteArray read(const QString &archive, int kind, const QString &member)
    {
        CAllArchive owner(m_services);
        EXPECT_TRUE(owner.OpenModule(archive, kind).ok());
        Result<QByteArray> data = ReadEntryToMemory(m_services, *owner.module(), member);
        return data ? *data : QByteArray("error");
    }

    QString src() const { return m_dir.path() + QStringLiteral("src"); }

    // Declared before the services so that it is destroyed after them: the folder still exists
    // while they shut down.
    test::TempDir m_dir;
    ArchiveServices m_services;
};

TEST_F(ArchiveFixture, ListsEachFormatMadeByItsTool)
{
    const QString sevenZip = test::sevenZipCommand();
    const QString d = m_dir.path();
    struct Row {
        const char *name;
        QString archive;
        QString program;
        QStringList arguments;
        QString folder; // where the tool runs
    };
    // Packing "." with bsdtar stores names that begin with "./", while naming a and top.txt does
    // not; both must give the same listing. The lzh and cab rows name files only, so the folders a
    // and b have to be derived from the member paths.
    const Row rows[] = {
        {"zip-by-zip", d + "x.zip", "zip", {"-qr", d + "x.zip", "."}, src()},
        {"zip-dot-members", d + "dot.zip", "bsdtar", {"-a", "-cf", d + "dot.zip", "."}, src()},
        {"tar-gz-dot-members", d + "x.tar.gz", "bsdtar", {"-czf", d + "x.tar.gz", "."}, src()},
        {"tar-xz", d + "x.tar.xz", "bsdtar", {"-cJf", d + "x.tar.xz", "a", "top.txt"}, src()},
        {"tar-zstd", d + "x.tar.zst", "bsdtar", {"--zstd", "-cf", d + "x.tar.zst", "a", "top.txt"}, src()},
        {"7z", d + "x.7z", sevenZip, {"a", "-bd", d + "x.7z", "a", "top.txt"}, src()},
        {"lzh", d + "x.lzh", "lha", {"a", d + "x.lzh", "a/b/c.txt", "a/d.txt", "top.txt"}, src()},
        {"cab", d + "x.cab", "gcab", {"-c", d + "x.cab", "a/b/c.txt", "a/d.txt", "top.txt"}, src()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A missing tool is a failure, not a silent skip, but the remaining rows still run. The
        // program is empty when sevenZipCommand found neither command.
        if (row.program.isEmpty() || QStandardPaths::findExecutable(row.program).isEmpty()) {
            ADD_FAILURE() << "tool missing: " << row.program.toStdString();
            continue;
        }
        ASSERT_TRUE(runTool(row.folder, row.program, row.arguments));
        const int kind = m_services.DetectKind(row.archive, 2);
        // Zero counts as not detected; the listing and reading below need a real kind.
        ASSERT_NE(kind, 0);
        // a/b/c.txt and a/d.txt: the root shows one folder a, once.
        EXPECT_EQ(list(row.archive, kind), (QStringList{"a/", "top.txt"}));
        EXPECT_EQ(list(row.archive, kind, "a"), (QStringList{"b/", "d.txt"}));
        EXPECT_EQ(read(row.archive, kind, "a/d.txt"), "dd\n");
    }
}

TEST_F(ArchiveFixture, ListsRarFourAndFive)
{
    for (const char *name : {"stored4.rar", "stored5.rar"}) {
        SCOPED_TRACE(name);
        const QString archive = test::fixturePath(QString::fromLatin1(name));
        // Detection answers SevenZip for both RAR versions, while the calls below ask for the Rar
        // kind by name, so both ways of choosing the kind are covered.
        EXPECT_EQ(m_services.DetectKind(archive, 2), VirtualKind::SevenZip);
        EXPECT_EQ(list(archive, VirtualKind::Rar), (QStringList{"docs/", QString::fromUtf8("表.txt")}));
        EXPECT_EQ(list(archive, VirtualKind::Rar, "docs"), QStringList{"readme.txt"});
        EXPECT_EQ(read(archive, VirtualKind::Rar, QString::fromUtf8("表.txt")), "kanji\n");
    }
}

TEST_F(ArchiveFixture, ShowsCp932NamesOfWindowsArchivers)
{
    for (const char *name : {"cp932.zip", "cp932.lzh"}) {
        SCOPED_TRACE(name);
        const QString archive = test::fixturePath(QString::fromLatin1(name));
        const int kind = m_services.DetectKind(archive, 2);
        // The expected order follows the sort by UTF-16 code unit: ASCII first, then the kanji
        // starting at U+65E5, then the half-width katakana starting at U+FF76.
        EXPECT_EQ(list(archive, kind), (QStringList{"ascii.txt", QString::fromUtf8("日本語フォルダ/"),
                                                    QString::fromUtf8("ｶﾀｶﾅ.txt")}));
        EXPECT_EQ(list(archive, kind, QString::fromUtf8("日本語フォルダ")), QStringList{QString::fromUtf8("表示.txt")});
        // The member is looked up by its decoded name, so reading has to decode names just as
        // listing does. In CP932 the character 表 ends in the byte 0x5C, a backslash, which must
        // not be taken for a folder separator.
        EXPECT_EQ(read(archive, kind, QString::fromUtf8("日本語フォルダ/表示.txt")), "hyouji\n");
    }
}

TEST_F(ArchiveFixture, PacksAndReadsBackEachWritableFormat)
{
    struct Row {
        const char *name;
        int kind;
        const char *file;
        QString option;
    };
    // The kind alone does not fix the format: the two SevenZip rows write a 7z and a zip file
    // according to the -t switch. The last row gives no option, which leaves the compression to be
    // found from the .txz extension.
    const Row rows[] = {
        {"zip", VirtualKind::Zip, "p.zip", "-9"},
        {"7z", VirtualKind::SevenZip, "p.7z", " -t7z -mx=5"},
        {"zip-by-7zip", VirtualKind::SevenZip, "q.zip", " -tzip -mx=0"},
        {"tar-gz", VirtualKind::Tar, "p.tgz", "z6"},
        {"tar-xz-from-extension", VirtualKind::Tar, "p.txz", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString archive = m_dir.path() + QString::fromLatin1(row.file);
        CAllArchive owner(m_services);
        // Opening has to succeed although the archive does not exist yet; PackFromList creates it.
        ASSERT_TRUE(owner.OpenModule(archive, row.kind).ok());
        Result<void> packed = owner.module()->PackFromList(src(), {"a", "top.txt"}, {}, PackOptions{}, row.option);
        ASSERT_TRUE(packed.ok()) << packed.error().messageId << " " << packed.error().detail.toStdString();
        // Only the folder a was named, so finding b/ and d.txt in it shows that packing went down
        // into the folder.
        EXPECT_EQ(list(archive, row.kind, "a"), (QStringList{"b/", "d.txt"}));
        EXPECT_EQ(read(archive, row.kind, "a/b/c.txt"), "c\n");
        // A reader independent of the code under test must accept the file too; otherwise an
        // archive that only this code understands would pass.
        ASSERT_TRUE(runTool(m_dir.path(), "bsdtar", {"-tf", archive}));
    }
}

TEST_F(ArchiveFixture, RefusesWhatItCannotDoByName)
{
    const QString zip = m_dir.path() + QStringLiteral("x.zip");
    ASSERT_TRUE(runTool(src(), "zip", {"-qr", zip, "."}));
    const QString tar = m_dir.path() + QStringLiteral("x.tar");
    ASSERT_TRUE(runTool(src(), "bsdtar", {"-cf", tar, "top.txt"}));
    struct Row {
        const char *name;
        int kind;
        QString archive;
        QString option;
        int messageId;
        QString detail;
    };
    // Each row must be refused with its own message id. In the first row -t7z is a known switch,
    // so the detail has to name -mmt=on alone. An empty detail means that the detail is not
    // compared.
    const Row rows[] = {
        {"unknown-7zip-switch", VirtualKind::SevenZip, m_dir.path() + "new.7z", " -t7z -mmt=on", 61600, "-mmt=on"},
        {"unknown-tar-switch", VirtualKind::Tar, m_dir.path() + "new.tar", "q5", 61600, "q5"},
        {"header-encryption", VirtualKind::SevenZip, m_dir.path() + "new2.7z", " -t7z -p -mhe", 61609, ""},
        {"lzh-cannot-be-written", VirtualKind::Lha32, m_dir.path() + "new.lzh", "jm2", 136, ""},
        {"adding-to-existing-tar", VirtualKind::Tar, tar, "", 143, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CAllArchive owner(m_services);
        // Opening succeeds even for the rows that can never be written; the refusal comes from
        // PackItems, where the option is known.
        ASSERT_TRUE(owner.OpenModule(row.archive, row.kind).ok());
        Result<void> packed = owner.module()->PackItems(src(), "top.txt", {}, PackOptions{}, row.option);
        ASSERT_FALSE(packed.ok());
        EXPECT_EQ(packed.error().messageId, row.messageId);
        if (!row.detail.isEmpty()) {
            EXPECT_EQ(packed.error().detail, row.detail);
        }
        // The tar was there before the call and may stay. The other rows name new files, and a
        // refused call must not leave even an empty one.
        EXPECT_FALSE(QFile::exists(row.archive) && row.archive != tar) << "nothing is left behind";
    }
}

TEST_F(ArchiveFixture, DeletingRewritesAndRenamesOnlyWhenWhole)
{
    const QString zip = m_dir.path() + QStringLiteral("x.zip");
    ASSERT_TRUE(runTool(src(), "zip", {"-qr", zip, "."}));
    CAllArchive owner(m_services);
    ASSERT_TRUE(owner.OpenModule(zip, VirtualKind::Zip).ok());
    // Status is taken before and after the deletion to compare inodes. Rewriting in place would
    // keep the inode; a second file renamed over the first brings its own, because both exist at
    // the same time until the rename.
    const Result<platform::FileStatus> before = platform::fileSystem().status(zip, platform::FileSystem::Links::Follow);
    // The selection with true takes the folder together with what lies under it: a/b/c.txt and
    // a/d.txt are gone as well, and only top.txt remains.
    ASSERT_TRUE(owner.module()->DeleteMember({"a", true}).ok());
    const Result<platform::FileStatus> after = platform::fileSystem().status(zip, platform::FileSystem::Links::Follow);
    EXPECT_NE(before->inode, after->inode) << "a new file took the old one's name";
    EXPECT_EQ(list(zip, VirtualKind::Zip), QStringList{"top.txt"});

    // A member that is not there fails and keeps the archive as it was.
    const QByteArray kept = [&] { QFile f(zip); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    Result<void> missing = owner.module()->DeleteMember({"a*.txt", false});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().messageId, 61607);
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    // Hidden is included so that a temporary file with a leading dot is seen as well. The src
    // folder does not appear because only files are asked for.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files), (QStringList{"x.zip"}))
        << "no temporary file stays";
}

TEST_F(ArchiveFixture, AddingNeverDropsMembersThatWereNotNamed)
{
    const QString zip = m_dir.path() + QStringLiteral("x.zip");
    ASSERT_TRUE(runTool(src(), "zip", {"-qr", zip, "."}));
    m_dir.writeFile("other/top.txt", "newer\n");
    m_dir.writeFile("other/extra.txt", "extra\n");
    CAllArchive owner(m_services);
    // The zip is changed through the SevenZip kind and checked through the Zip kind, so the result
    // has to be readable by both.
    ASSERT_TRUE(owner.OpenModule(zip, VirtualKind::SevenZip).ok());
    PackOptions keep;
    // Without overwrite a name that already exists is passed over and the call still succeeds:
    // extra.txt is added, while top.txt keeps its old content "top\n".
    keep.overwrite = false;
    ASSERT_TRUE(owner.module()->PackFromList(m_dir.path() + "other", {"top.txt", "extra.txt"}, {}, keep, "").ok());
    EXPECT_EQ(list(zip, VirtualKind::Zip), (QStringList{"a/", "extra.txt", "top.txt"}));
    EXPECT_EQ(read(zip, VirtualKind::Zip, "top.txt"), "top\n");
    PackOptions replace;
    replace.overwrite = true;
    ASSERT_TRUE(owner.module()->PackItems(m_dir.path() + "other", "top.txt", {}, replace, "").ok());
    EXPECT_EQ(read(zip, VirtualKind::Zip, "top.txt"), "newer\n");
    // The folder a was named in neither call, so it must have survived both rewrites of the
    // archive.
    EXPECT_EQ(list(zip, VirtualKind::Zip, "a"), (QStringList{"b/", "d.txt"}));
}

} // namespace
} // namespace vexo
