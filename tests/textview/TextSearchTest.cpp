#include "textview/TextSearch.h"

#include "support/TempDir.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextData.h"
#include "textview/CTextPosHistory.h"
#include "textview/TextTranscoder.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>

namespace vexo {
namespace {

class TextSearchTest : public ::testing::Test {
protected:
    TextSearchTest() { settings.read(IniFile()); }

    // Opens content in code (a text of this test: UTF-16 source) and waits
    // for the layout.
    void open(const QByteArray &bytes, TextCode code, int width = 10000)
    {
        dir.writeFile("text", bytes);
        TextOpenRequest request;
        request.textCode = int(code);
        request.width = width;
        request.viewerMode = 1;
        ASSERT_TRUE(data.open(dir.path() + "text", request).ok());
        data.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {});
    }

    // The offset of the match, or -1 for none.
    qint64 search(const QString &text, bool caseSensitive, std::uint64_t from, bool forward = true,
                  bool expression = false, qint64 *length = nullptr)
    {
        Result<TextSearchPattern> pattern =
            TextSearch::makePattern(text, caseSensitive, expression, data.textCode(), data.transcodeOptions());
        EXPECT_TRUE(pattern.ok());
        if (!pattern)
            return -2;
        const TextSearch search(data, *pattern);
        std::atomic<bool> cancel{false};
        const TextSearch::SearchResult result = forward ? search.findForward(from, cancel)
                                                        : search.findBackward(from, cancel);
        if (result.outcome != TextSearch::Outcome::Found)
            return -1;
        if (length)
            *length = qint64(result.match.length);
        return qint64(result.match.offset);
    }

    test::TempDir dir;
    AppSettings settings;
    CTextPosHistory history;
    CTextData data{settings, history};
};

// Plain strings in each code: case folding on one-byte letters only, the
// trail byte of a double-byte character never starts a match, and JIS kanji
// only matches in kanji mode.
TEST_F(TextSearchTest, FindsStringsInTheDocumentsOwnCode)
{
    struct Row {
        const char *name;
        TextCode code;
        QString text;
        QString pattern;
        bool caseSensitive;
        qint64 expectedUnit; // of the UTF-16 text; -1 none
    };
    // In Shift-JIS "ア" is 83 41: its trail byte is 'A'.
    const Row rows[] = {
        {"ascii-folds", TextCode::Utf8, u"one Two three"_qs, u"two"_qs, false, 4},
        {"ascii-case-sensitive", TextCode::Utf8, u"one Two two"_qs, u"two"_qs, true, 8},
        {"utf8-japanese", TextCode::Utf8, u"abc日本語def"_qs, u"本語d"_qs, false, 4},
        {"sjis-trail-byte-skipped", TextCode::ShiftJis, u"アA"_qs, u"A"_qs, true, 1},
        {"sjis-trail-not-folded", TextCode::ShiftJis, u"ア"_qs, u"a"_qs, false, -1},
        {"sjis-fullwidth-exact", TextCode::ShiftJis, u"ａＡ"_qs, u"Ａ"_qs, false, 1},
        {"euc-kana", TextCode::Euc, u"x かな y"_qs, u"な y"_qs, false, 3},
        {"utf16le-folds", TextCode::Utf16Le, u"Hello World"_qs, u"WORLD"_qs, false, 6},
        {"utf16be", TextCode::Utf16Be, u"漢字 kanji"_qs, u"字 K"_qs, false, 1},
        {"jis-kanji-only-in-kanji-mode", TextCode::Jis, u"F|K\\ 日本"_qs, u"日本"_qs, false, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = encodeText(row.text, row.code);
        open(bytes, row.code);
        const qint64 found = search(row.pattern, row.caseSensitive, 0);
        if (row.expectedUnit < 0) {
            EXPECT_EQ(found, -1);
            continue;
        }
        ASSERT_GE(found, 0);
        EXPECT_EQ(decodeText(bytes.left(found), row.code).size(), row.expectedUnit);
    }
}

// A character cut short takes none of the bytes after it: text right after
// it is found.
TEST_F(TextSearchTest, FindsTextRightAfterABrokenCharacter)
{
    const struct {
        TextCode code;
        QByteArray bytes;
    } rows[] = {
        {TextCode::ShiftJis, "x\x82" "1y"},
        {TextCode::Euc, "x\xa4" "1y"},
        {TextCode::Utf8, "x\xe3\x81" "1y"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.bytes.toHex().toStdString());
        open(row.bytes, row.code);
        EXPECT_EQ(search(u"1y"_qs, true, 0), row.bytes.indexOf('1'));
    }
}

// Forward from s finds matches at s or later; backward from s only matches
// that start before s, so Find Previous right after a Find Next does not
// find the same match again.
TEST_F(TextSearchTest, DirectionsAndStartOffsets)
{
    open("abc abc abc\nabc", TextCode::Utf8, 5);
    EXPECT_EQ(search("abc", false, 0), 0);
    EXPECT_EQ(search("abc", false, 1), 4);
    EXPECT_EQ(search("abc", false, 12), 12);
    EXPECT_EQ(search("abc", false, 13), -1);
    EXPECT_EQ(search("abc", false, 8, false), 4);
    EXPECT_EQ(search("abc", false, 9, false), 8);
    EXPECT_EQ(search("abc", false, 0, false), -1);
    EXPECT_EQ(search("abc", false, 100, false), 12);
}

// A match that crosses the boundary of the 16 MB reading windows, found
// both ways.
TEST_F(TextSearchTest, MatchesAcrossReadingWindows)
{
    const qint64 at = qint64(TextSearch::kWindowSize) - 3;
    QByteArray bytes(qint64(TextSearch::kWindowSize) + 4096, 'x');
    for (qint64 i = 1000; i < bytes.size(); i += 1000)
        bytes[i] = '\n';
    bytes.replace(at, 7, "NEEDLE!");
    open(bytes, TextCode::Utf8, 200);
    EXPECT_EQ(search("needle", false, 0), at);
    EXPECT_EQ(search("needle", false, qint64(bytes.size()), false), at);
    EXPECT_EQ(search("needle", false, at + 1), -1);
}

// Expressions run over the decoded text: offsets map back to bytes of the
// document's code, breaks and tabs are themselves.
TEST_F(TextSearchTest, RegularExpressions)
{
    const QString text = u"第1章 はじめに\n第22章\tおわりに\n"_qs;
    const QByteArray bytes = encodeText(text, TextCode::ShiftJis);
    open(bytes, TextCode::ShiftJis);
    qint64 length = 0;
    qint64 found = search(u"第\\d+章\\t"_qs, false, 0, true, true, &length);
    ASSERT_GE(found, 0);
    EXPECT_EQ(decodeText(bytes.mid(found, length), TextCode::ShiftJis), u"第22章\t"_qs);
    found = search(u"^第"_qs, false, std::uint64_t(bytes.size()), false, true, &length);
    EXPECT_EQ(decodeText(bytes.left(found), TextCode::ShiftJis).size(), 9);
    EXPECT_EQ(search(u"おわりに$"_qs, true, 0, true, true), bytes.indexOf(encodeText(u"おわりに"_qs, TextCode::ShiftJis)));
}

// What is refused before any byte is read.
TEST_F(TextSearchTest, RefusedPatterns)
{
    struct Row {
        const char *name;
        QString text;
        bool expression;
        TextCode code;
        int messageId; // 0: accepted
    };
    const Row rows[] = {
        {"empty", {}, false, TextCode::Utf8, TextSearchTextId::Empty},
        {"emoji-in-sjis", u"a😀"_qs, false, TextCode::ShiftJis, TextSearchTextId::NotEncodable},
        {"hangul-in-euc", u"한"_qs, false, TextCode::Euc, TextSearchTextId::NotEncodable},
        {"latin-accent-in-jis", u"é"_qs, false, TextCode::Jis, TextSearchTextId::NotEncodable},
        {"question-mark-itself", u"?"_qs, false, TextCode::ShiftJis, 0},
        {"emoji-in-utf8", u"😀"_qs, false, TextCode::Utf8, 0},
        {"bad-expression", u"(ab"_qs, true, TextCode::Utf8, TextSearchTextId::BadExpression},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Result<TextSearchPattern> pattern = TextSearch::makePattern(row.text, false, row.expression, row.code, {});
        if (row.messageId == 0) {
            EXPECT_TRUE(pattern.ok());
            continue;
        }
        ASSERT_FALSE(pattern.ok());
        EXPECT_EQ(pattern.error().messageId, row.messageId);
    }
    Result<TextSearchPattern> bad = TextSearch::makePattern(u"(ab"_qs, false, true, TextCode::Utf8, {});
    ASSERT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().detail.isEmpty()) << "the engine's reason is shown";
}

// A search over a file without line breaks waits for the layout as it goes;
// a cancel ends it.
TEST_F(TextSearchTest, CancelStopsTheSearch)
{
    open(QByteArray(3 << 20, 'a'), TextCode::Utf8, 80);
    Result<TextSearchPattern> pattern = TextSearch::makePattern(u"b"_qs, false, false, TextCode::Utf8, {});
    ASSERT_TRUE(pattern.ok());
    std::atomic<bool> cancel{true};
    EXPECT_EQ(TextSearch(data, *pattern).findForward(0, cancel).outcome, TextSearch::Outcome::Cancelled);
    cancel = false;
    EXPECT_EQ(TextSearch(data, *pattern).findForward(0, cancel).outcome, TextSearch::Outcome::NotFound);
}

} // namespace
} // namespace vexo
