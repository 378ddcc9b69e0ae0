/*
 * Checks the two passes over a row of text. measure() reports how many bytes, columns and UTF-16
 * units fit within a byte or column limit, and decode() writes the text for drawing from a given
 * first column into a buffer of fixed capacity. Both are driven by tables with a tab size of 4 and
 * Shift_JIS as the fallback code.
 */
#include "textview/SegmentDecoder.h"

#include "textview/LineStartState.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

constexpr std::uint16_t kBegins = LineStartState::BeginsLogicalLine;
constexpr std::uint16_t kKanji = LineStartState::JisKanjiMode;
// Larger than any row below, so the limit is never reached.
constexpr std::size_t kNoByteLimit = 65536;
constexpr int kNoColumnLimit = 65536;

TEST(SegmentDecoderTest, MeasuresColumnsBytesAndUnits)
{
    struct Case {
        const char *name;
        TextCode code;
        QByteArray bytes;
        std::uint16_t state;
        std::size_t byteLimit;
        int columnLimit;
        SegmentMeasure expected;
    };
    // Expected values are bytes, columns and units. In the first row a ends at column 1, still
    // below the limit of 2, so the tab is taken whole and ends at column 4. Literals such as
    // "\xa0" "b" are split because b would otherwise be read as another hex digit.
    const Case cases[] = {
        {"tab-goes-to-the-stop", TextCode::ShiftJis, "a\tb", 0, kNoByteLimit, 2, {2, 4, 2}},
        {"wide-crossing-the-limit-is-taken", TextCode::ShiftJis, "a\x82\xa0" "b", 0, kNoByteLimit, 2, {3, 3, 2}},
        {"units-of-the-first-bytes", TextCode::Utf8, "\xf0\x9f\x98\x80" "a", 0, 4, kNoColumnLimit, {4, 2, 2}},
        {"break-counts-one-and-stops", TextCode::ShiftJis, "ab\r\ncd", 0, kNoByteLimit, kNoColumnLimit, {4, 3, 3}},
        {"escapes-count-nothing", TextCode::Jis, "\x1b$B$\"\x1b(Ba", 0, kNoByteLimit, kNoColumnLimit, {9, 3, 2}},
        {"starts-in-kanji-mode", TextCode::Jis, "$\"$$", kKanji, kNoByteLimit, kNoColumnLimit, {4, 4, 2}},
        {"byte-order-mark-counts-nothing", TextCode::Utf8, "\xef\xbb\xbfx", 0, kNoByteLimit, kNoColumnLimit, {4, 1, 1}},
        {"auto-is-the-fallback", TextCode::Auto, "\x82\xa0", 0, kNoByteLimit, kNoColumnLimit, {2, 2, 1}},
        {"utf16-big-endian-pair", TextCode::Utf16Be, QByteArray("\0A\xd8\x3d\xde\x00", 6), 0, kNoByteLimit,
         kNoColumnLimit, {6, 3, 3}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Exactly the row's bytes on the heap: a read past them is caught.
        const std::vector<std::uint8_t> bytes(row.bytes.begin(), row.bytes.end());
        const SegmentMeasure m = SegmentDecoder(row.code, TextCode::ShiftJis, 4)
                                     .measure(bytes.data(), bytes.size(), row.state, row.byteLimit, row.columnLimit);
        EXPECT_EQ(m.bytes, row.expected.bytes);
        EXPECT_EQ(m.columns, row.expected.columns);
        EXPECT_EQ(m.units, row.expected.units);
    }
}

TEST(SegmentDecoderTest, DecodesFromAColumnForDrawing)
{
    struct Case {
        const char *name;
        TextCode code;
        QByteArray bytes;
        std::uint16_t state;
        // Counts the terminating zero too: four units hold abc, and three cannot hold a, a
        // surrogate pair and the zero.
        int capacity;
        int firstColumn;
        QString text;
        int endKind;
        // Where the first decoded character starts relative to firstColumn. A wide character on
        // columns 2 and 3 with firstColumn 3 gives -1, so it is drawn one column to the left.
        int firstColumnOffset;
        // Index of the last tab in the decoded text, or -1 without one; a tab as the first decoded
        // unit gives 0.
        int lastTab;
    };
    const Case cases[] = {
        {"whole-line", TextCode::ShiftJis, "a\tb\x82\xa0\n", kBegins, 16, 0, u"a\tbあ"_qs,
         DecodedSegment::kLineBreak | DecodedSegment::kBeginsLogicalLine, 0, 1},
        {"first-column-inside-a-wide-character", TextCode::ShiftJis, "ab\x82\xa0" "cd", 0, 16, 3, u"あcd"_qs, 0, -1, -1},
        {"first-column-inside-a-tab", TextCode::ShiftJis, "a\tbc", 0, 16, 2, u"\tbc"_qs, 0, -1, 0},
        {"end-mark", TextCode::ShiftJis, "ab\x1a", 0, 16, 0, u"ab"_qs, DecodedSegment::kEndMark, 0, -1},
        {"buffer-full-keeps-the-terminator", TextCode::ShiftJis, "abcdef", 0, 4, 0, u"abc"_qs, 0, 0, -1},
        {"pair-is-not-split-at-the-end", TextCode::Utf8, "a\xf0\x9f\x98\x80", 0, 3, 0, u"a"_qs, 0, 0, -1},
        {"control-and-escapes", TextCode::Jis, "\x01\x1b$B$\"\x1b(B", 0, 16, 0, u"\x01あ"_qs, 0, 0, -1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes(row.bytes.begin(), row.bytes.end());
        // Filled with a visible character, so the terminator check below cannot pass on a zero
        // that was there before.
        std::vector<char16_t> out(std::size_t(row.capacity), u'#');
        const DecodedSegment d = SegmentDecoder(row.code, TextCode::ShiftJis, 4)
                                     .decode(bytes.data(), bytes.size(), row.state, out.data(), row.capacity,
                                             row.firstColumn);
        EXPECT_EQ(QString(reinterpret_cast<const QChar *>(out.data()), d.units), row.text);
        EXPECT_EQ(out[std::size_t(d.units)], u'\0');
        EXPECT_EQ(d.endKind, row.endKind);
        EXPECT_EQ(d.firstColumnOffset, row.firstColumnOffset);
        EXPECT_EQ(d.lastTabPosition, row.lastTab);
    }
}

} // namespace
} // namespace vexo
