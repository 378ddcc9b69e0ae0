#include "pane/CMigemoDll.h"

#include "PaneOnFolder.h"
#include "pane/IncrementalSearch.h"
#include "pane/SearchExpression.h"
#include "platform/FileName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>

using namespace vexo;

namespace {

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of a dictionary folder of Debian's cmigemo (the dictionary and its
// conversion tables) under folder.
void copyDictionary(const test::TempDir &dir, const QByteArray &folder, const QString &source)
{
    for (const char *file : {"migemo-dict", "roma2hira.dat", "hira2kata.dat", "han2zen.dat", "zen2han.dat"})
        dir.writeFile(folder + '/' + file, readWhole(source + QString::fromLatin1(file)));
}

class CMigemoDllTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_migemo = new CMigemoDll;
        ASSERT_TRUE(s_migemo->loadLibrary().ok()) << "libmigemo1 is not installed";
        ASSERT_TRUE(s_migemo->loadDictionary(CMigemoDll::defaultDictionaryPath()).ok())
            << "the cmigemo dictionary is not installed";
    }
    static void TearDownTestSuite()
    {
        delete s_migemo;
        s_migemo = nullptr;
    }

    static CMigemoDll *s_migemo;
};

CMigemoDll *CMigemoDllTest::s_migemo = nullptr;

} // namespace

TEST_F(CMigemoDllTest, RomajiFindsJapaneseNamesInARealFolder)
{
    test::PaneOnFolder folder({"README.md", "検索結果.txt", "夜桜.jpg", "さくら日記.txt", "notes.txt"});
    EXPECT_EQ(s_migemo->encoding(), CMigemoDll::Encoding::Utf8);
    IncrementalSearch search;
    search.setMigemo(s_migemo);
    search.setUseMigemo(true);
    search.setFromTop(false);
    struct Row {
        const char *text;
        QStringList found; // the names the text must find, one per step
    };
    const Row rows[] = {
        {"kensaku", {u"検索結果.txt"_qs}},
        {"sakura", {u"夜桜.jpg"_qs, u"さくら日記.txt"_qs}},
        {"Kensaku", {u"検索結果.txt"_qs}}, // a capital starts a new phrase; case is ignored
        {"notes", {u"notes.txt"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        search.setText(QString::fromUtf8(row.text));
        ASSERT_TRUE(search.usesExpression());
        QStringList found;
        int at = -1;
        for (int step = 0; step < row.found.size(); ++step) {
            at = search.search(folder.pane.entries(), at + 1, 1);
            found.append(folder.nameAt(at));
        }
        std::sort(found.begin(), found.end());
        QStringList expected = row.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << search.expression().pattern().left(200).toStdString();
        EXPECT_TRUE(search.expression().hasQuickMatcher());
    }

    search.setText(u"zzqx"_qs);
    EXPECT_EQ(search.search(folder.pane.entries(), 0, 1), -1);
}

// Punctuation from the query or from dictionary words is escaped in the
// expression: the library alone would write "c++" and "a(b" bare, which an
// engine reads as operators (or refuses).
TEST_F(CMigemoDllTest, PunctuationInTheQueryStaysLiteral)
{
    const struct {
        const char *text;
        const char *matching;
        const char *other;
    } rows[] = {
        {"c++", "c++ primer.pdf", "cc.txt"},
        {"a(b", "a(b).txt", "ab.txt"},
        {"x[1]", "x[1].log", "x1.log"},
        {"a+-b", "a+-b", "a,b"}, // a bare '-' between '+' and 'b' would be a range
        {"v1.2?", "v1.2?", "v1x2"},
        {"{x}|y", "{x}|y", "y"},
        {"^$.*\\", "^$.*\\", "^$a"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const QString pattern = s_migemo->query(QString::fromUtf8(row.text));
        SearchExpression expression;
        expression.setPattern(pattern);
        ASSERT_TRUE(expression.isValid()) << pattern.toStdString();
        EXPECT_TRUE(expression.matches(QString::fromUtf8(row.matching))) << pattern.toStdString();
        EXPECT_FALSE(expression.matches(QString::fromUtf8(row.other))) << pattern.toStdString();
    }
}

// The query and the answer go in the dictionary's own encoding: the
// Shift_JIS and EUC-JP dictionaries give the same kanji, and a dictionary
// in a folder whose name is not ASCII (or not even UTF-8) opens by its bytes.
TEST(CMigemoDllEncodingTest, DictionariesOpenInTheirEncodingByTheirBytes)
{
    test::TempDir dir;
    copyDictionary(dir, "辞書", u"/usr/share/cmigemo/utf-8/"_qs);
    copyDictionary(dir, "dict\xE9\xFF", u"/usr/share/cmigemo/utf-8/"_qs);
    const struct {
        const char *name;
        QString path;
        CMigemoDll::Encoding encoding;
    } rows[] = {
        {"shift-jis", u"/usr/share/cmigemo/cp932/migemo-dict"_qs, CMigemoDll::Encoding::ShiftJis},
        {"euc-jp", u"/usr/share/cmigemo/euc-jp/migemo-dict"_qs, CMigemoDll::Encoding::EucJp},
        {"japanese-folder", dir.path() + u"辞書/migemo-dict"_qs, CMigemoDll::Encoding::Utf8},
        {"non-utf8-folder", platform::decodeFileName(dir.encodedPath() + "dict\xE9\xFF/migemo-dict"),
         CMigemoDll::Encoding::Utf8},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CMigemoDll migemo;
        ASSERT_TRUE(migemo.loadLibrary().ok());
        ASSERT_TRUE(migemo.loadDictionary(row.path).ok());
        EXPECT_EQ(migemo.encoding(), row.encoding);
        SearchExpression expression;
        expression.setPattern(migemo.query(u"kensaku"_qs));
        EXPECT_TRUE(expression.matches(u"検索結果.txt"_qs)) << expression.pattern().toStdString();
        expression.setPattern(migemo.query(u"sakura"_qs));
        EXPECT_TRUE(expression.matches(u"夜桜.jpg"_qs)) << expression.pattern().toStdString();
    }
}

TEST(CMigemoDllFailureTest, LibraryFailuresAreReported)
{
    CMigemoDll missing("libmigemo-absent.so.9");
    const Result<void> notFound = missing.loadLibrary();
    ASSERT_FALSE(notFound.ok());
    EXPECT_EQ(notFound.error().messageId, 0);
    EXPECT_EQ(notFound.error().errorCode, ELIBACC); // the loader keeps no errno of its search
    EXPECT_EQ(notFound.error().path, u"libmigemo-absent.so.9"_qs);
    EXPECT_FALSE(missing.loadDictionary(CMigemoDll::defaultDictionaryPath()).ok());
    EXPECT_FALSE(missing.isReady());
    EXPECT_EQ(missing.query(u"kensaku"_qs), QString());

    // A library without Migemo's entry points.
    CMigemoDll other("libc.so.6");
    const Result<void> wrong = other.loadLibrary();
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().messageId, CMigemoDll::kTextCantUseMigemo);
}

TEST(CMigemoDllFailureTest, UnusableDictionariesAreRefusedWithoutHarm)
{
    test::TempDir dir;
    dir.writeFile("empty/migemo-dict");
    dir.makeFifo("fifo");
    dir.makeFolder("folder");
    // Beyond the library's fixed buffers for the names of the tables
    // beside the dictionary: it would overrun them and end the process.
    QByteArray deep;
    while (dir.encodedPath().size() + deep.size() < 1100)
        deep += QByteArray(200, 'd') + '/';
    copyDictionary(dir, deep + "x", u"/usr/share/cmigemo/utf-8/"_qs);
    const struct {
        const char *name;
        QString path;
    } rows[] = {
        {"missing", dir.path() + u"none/migemo-dict"_qs},
        {"fifo", dir.path() + u"fifo"_qs}, // the library's reader would block on it
        {"folder", dir.path() + u"folder"_qs},
        {"overlong-folder", dir.path() + QString::fromLatin1(deep) + u"x/migemo-dict"_qs},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CMigemoDll migemo;
        ASSERT_TRUE(migemo.loadLibrary().ok());
        const Result<void> loaded = migemo.loadDictionary(row.path);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().messageId, CMigemoDll::kTextCantLoadDictionary);
        EXPECT_FALSE(migemo.isReady());
        EXPECT_EQ(migemo.query(u"kensaku"_qs), QString());
    }
}

TEST(CMigemoDllLoadTest, BackgroundLoadIsWaitedForAndDictionaryOpensOnce)
{
    CMigemoDll migemo;
    migemo.loadInBackground(CMigemoDll::defaultDictionaryPath());
    // The first call waits for the worker instead of racing it.
    ASSERT_TRUE(migemo.isReady());
    EXPECT_TRUE(migemo.loadDictionary(u"/nonexistent/migemo-dict"_qs).ok()); // kept: once per process
    EXPECT_FALSE(migemo.query(u"kensaku"_qs).isEmpty());
    migemo.closeDictionary();
    EXPECT_FALSE(migemo.isReady());
    EXPECT_FALSE(migemo.loadDictionary(u"/nonexistent/migemo-dict"_qs).ok());
}

// Without the library's character writer its own escaping leaves operator
// characters bare; the conversion makes them literal.
TEST(CMigemoDllSyntaxTest, BareOperatorsOfTheLibraryBecomeLiteral)
{
    const struct {
        const char *name;
        const char *library;
        const char *expected;
    } rows[] = {
        {"plain", "(ア|あ|a)", "(ア|あ|a)"},
        {"quantifiers", "(ｃ＋＋|c++)", "(ｃ＋＋|c\\+\\+)"},
        {"braces-and-question", "x{2}?", "x\\{2\\}\\?"},
        {"dash-in-set", "[+-0]", "[+\\-0]"},
        {"escapes-kept", "a\\.b\\\\", "a\\.b\\\\"},
        {"bracket-first-in-set", "[]a]", "[\\]a]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CMigemoDll::toRegularExpressionSyntax(QString::fromUtf8(row.library), false),
                  QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(CMigemoDll::toRegularExpressionSyntax(u"c\\+\\+"_qs, true), u"c\\+\\+"_qs);
}
