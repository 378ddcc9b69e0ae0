/*
 * Checks the tests that judge whether bytes could be Shift-JIS, EUC or UTF-8, and those that find
 * a byte-order mark. A table names the check for each row, and run() passes the bytes to it from
 * an exactly sized buffer. The rows show that a check looks only at the start of the data, up to a
 * line end, and tolerates a sequence cut off by the end.
 */
#include "textview/TextValidity.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

// Lets a row of the table choose its function as plain data.
enum class Check { ShiftJis, Euc, Utf8 };

bool run(Check check, const QByteArray &bytes)
{
    // Exactly the row's bytes on the heap: a read past them is caught.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    switch (check) {
    case Check::ShiftJis: return looksLikeShiftJis(data.data(), data.size());
    case Check::Euc: return looksLikeEuc(data.data(), data.size());
    case Check::Utf8: return looksLikeUtf8(data.data(), data.size());
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return false;
}

TEST(TextValidityTest, ChecksFailOnlyOnSequencesWrongForTheirCode)
{
    struct Case {
        const char *name;
        Check check;
        QByteArray bytes;
        bool expected;
    };
    // The xx after a bad sequence keeps it away from the end, where checks are lenient: 61 80 78
    // 78 fails as Shift-JIS, but 61 62 80 passes because its last byte is not judged. UTF-8 leaves
    // the last five bytes unjudged, so the six stray continuation bytes are just enough to fail.
    const Case cases[] = {
        {"sjis-text", Check::ShiftJis, "\x82\xa0\x82\xa2 \x88\x9f", true},
        {"sjis-trail-below-0x40", Check::ShiftJis, "\x82\x20xx", false},
        {"sjis-trail-0x7f", Check::ShiftJis, "\x82\x7fxx", false},
        {"sjis-trail-0xfd", Check::ShiftJis, "\x82\xfdxx", false},
        {"sjis-half-kana", Check::ShiftJis, "\xb1\xb2\xb3", true},
        {"sjis-0x80", Check::ShiftJis, "a\x80xx", false},
        {"sjis-0xfd", Check::ShiftJis, "a\xfdxx", false},
        {"sjis-stops-at-line-end", Check::ShiftJis, "\x82\xa0\n\x80\x80", true},
        {"sjis-stops-at-sub", Check::ShiftJis, "\x82\xa0\x1a\x80\x80", true},
        {"sjis-lead-cut-by-end", Check::ShiftJis, "ab\x82", true},
        {"sjis-last-byte-unchecked", Check::ShiftJis, "ab\x80", true},
        {"euc-text", Check::Euc, "\xa4\xa2\xa4\xa4\xb0\xa1", true},
        {"euc-half-kana", Check::Euc, "\x8e\xb1\x8e\xdf", true},
        {"euc-8e-without-kana", Check::Euc, "\x8e\xe0xx", false},
        {"euc-third-plane", Check::Euc, "\x8f\xa1\xa1x", false},
        {"euc-trail-below-a1", Check::Euc, "\xa4\xa0xx", false},
        {"euc-sjis-text", Check::Euc, "\x82\xa0\x82\xa2", false},
        {"euc-lead-cut-by-end", Check::Euc, "ab\xa4", true},
        {"utf8-text", Check::Utf8, "\xe3\x81\x82\xe3\x81\x84 abcdef", true},
        {"utf8-stray-continuation", Check::Utf8, "\x81\x82\x83\x84\x85\x86", false},
        {"utf8-bad-continuation", Check::Utf8, "\xe3\x41\x82 abcdef", false},
        {"utf8-sjis-text", Check::Utf8, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6", false},
        {"utf8-ff", Check::Utf8, "\xff\x80\x80\x80\x80\x80\x80", false},
        {"utf8-last-five-unchecked", Check::Utf8, "abc\xe3\x81", true},
        {"utf8-stops-at-line-end", Check::Utf8, "\xe3\x81\x82\r\n\x80\x80\x80\x80\x80\x80", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.check, row.bytes), row.expected);
    }
}

TEST(TextValidityTest, ByteOrderMarksNeedTheirWholeMark)
{
    const std::uint8_t le[] = {0xFF, 0xFE}, be[] = {0xFE, 0xFF}, utf8[] = {0xEF, 0xBB, 0xBF};
    EXPECT_TRUE(startsWithUtf16LeBom(le, 2));
    // The first byte matches, but one byte is no whole mark, so the length has to be tested as
    // well.
    EXPECT_FALSE(startsWithUtf16LeBom(le, 1));
    // Both UTF-16 marks hold the same two bytes, so only their order tells them apart.
    EXPECT_FALSE(startsWithUtf16LeBom(be, 2));
    EXPECT_TRUE(startsWithUtf16BeBom(be, 2));
    EXPECT_TRUE(startsWithUtf8Bom(utf8, 3));
    EXPECT_FALSE(startsWithUtf8Bom(utf8, 2));
}

} // namespace
} // namespace vexo
