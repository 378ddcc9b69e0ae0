/*
 * Checks the path from raw bytes to the UTF-16 text shown for one character. decodeFirst() lets
 * classifyChar() find the first character and its kind, then passes that result with the same
 * bytes to decodeChar(). A table runs this for several encodings, including broken, cut and
 * invisible sequences. A second test checks the arithmetic between JIS and Shift_JIS over the
 * whole 94 by 94 grid.
 */
#include "textview/CharDecoder.h"

#include "textview/TextClassifier.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

// Classifies the first character of the bytes as the viewer would and
// decodes it for display.
QString decodeFirst(TextCode code, const QByteArray &bytes, std::uint16_t state = 0)
{
    // The size passed on is exactly that of the row, so a sequence cut short meets the end of the
    // data.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const ClassifiedChar c = classifyChar(code, data.data(), data.size(), state, TextCode::ShiftJis);
    // Two units are enough for one character: a code point above 0xFFFF becomes a surrogate pair.
    char16_t units[2] = {};
    const int count = decodeChar(code, c, data.data(), units);
    return QString(reinterpret_cast<const QChar *>(units), count);
}

TEST(CharDecoderTest, DecodesOneCharacterForDisplay)
{
    struct Case {
        const char *name;
        TextCode code;
        QByteArray bytes;
        // JisKanjiMode marks a row that starts inside a kanji run; without it the bytes 24 22
        // would be two ASCII characters.
        std::uint16_t state;
        QString expected;
    };
    const QString replacement(QChar(0xFFFD));
    // Rows with a zero byte give QByteArray a length, since a plain literal would end at the zero.
    // Three UTF-8 rows are refused for their value: C0 AF spells 0x2F in two bytes, ED A0 80 is
    // the surrogate 0xD800, and F4 90 80 80 is 0x110000, one past the last code point.
    const Case cases[] = {
        {"sjis-hiragana", TextCode::ShiftJis, "\x82\xa0", 0, u"あ"_qs},
        {"sjis-bad-trail", TextCode::ShiftJis, "\x81\n", 0, replacement},
        {"sjis-unassigned", TextCode::ShiftJis, "\x85\x40", 0, replacement},
        {"sjis-half-kana", TextCode::ShiftJis, "\xb1", 0, u"ｱ"_qs},
        {"sjis-a0-code-page", TextCode::ShiftJis, "\xa0", 0, QString(QChar(0xF8F0))},
        {"sjis-single-0x80", TextCode::ShiftJis, "\x80", 0, QString(QChar(0x80))},
        {"sjis-single-0xfd", TextCode::ShiftJis, "\xfd", 0, QString(QChar(0xFD))},
        {"sjis-backslash-stays", TextCode::ShiftJis, "\\", 0, u"\\"_qs},
        {"control-shows-0001", TextCode::ShiftJis, QByteArray(1, '\0'), 0, QString(QChar(1))},
        {"tab", TextCode::Euc, "\t", 0, u"\t"_qs},
        {"line-break-shows-nothing", TextCode::ShiftJis, "\r\n", 0, QString()},
        {"jis-pair", TextCode::Jis, "\x24\x22", LineStartState::JisKanjiMode, u"あ"_qs},
        {"jis-pair-out-of-rows", TextCode::Jis, "\r\n", LineStartState::JisKanjiMode, replacement},
        {"jis-escape-shows-nothing", TextCode::Jis, "\x1b$B", 0, QString()},
        {"euc-pair", TextCode::Euc, "\xa4\xa2", 0, u"あ"_qs},
        {"euc-wave-dash-as-code-page", TextCode::Euc, "\xa1\xc1", 0, u"～"_qs},
        {"euc-ascii-trail", TextCode::Euc, "\xa4\x41", 0, replacement},
        {"euc-ibm-row", TextCode::Euc, "\xf9\xa1", 0, u"纊"_qs},
        {"euc-half-kana", TextCode::Euc, "\x8e\xb1", 0, u"ｱ"_qs},
        {"utf8-three-bytes", TextCode::Utf8, "\xe3\x81\x82", 0, u"あ"_qs},
        {"utf8-four-bytes-pair", TextCode::Utf8, "\xf0\x9f\x98\x80", 0, u"😀"_qs},
        {"utf8-half-kana", TextCode::Utf8, "\xef\xbd\xb1", 0, u"ｱ"_qs},
        {"utf8-cut-by-end", TextCode::Utf8, "\xe3\x81", 0, replacement},
        {"utf8-overlong", TextCode::Utf8, "\xc0\xaf", 0, replacement},
        {"utf8-surrogate", TextCode::Utf8, "\xed\xa0\x80", 0, replacement},
        {"utf8-past-10ffff", TextCode::Utf8, "\xf4\x90\x80\x80", 0, replacement},
        {"utf8-bad-continuation", TextCode::Utf8, "\xe3\x41\x82", 0, replacement},
        {"utf8-five-bytes", TextCode::Utf8, "\xf8\x88\x80\x80\x80", 0, replacement},
        {"utf8-bom-shows-nothing", TextCode::Utf8, "\xef\xbb\xbf", 0, QString()},
        {"utf16le-pair", TextCode::Utf16Le, QByteArray("\x3d\xd8\x00\xde", 4), 0, u"😀"_qs},
        {"utf16be-unit", TextCode::Utf16Be, "\x30\x42", 0, u"あ"_qs},
        {"utf16le-nul-unit", TextCode::Utf16Le, QByteArray(2, '\0'), 0, QString(QChar(0))},
        {"utf16-bom-shows-nothing", TextCode::Utf16Le, "\xff\xfe", 0, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeFirst(row.code, row.bytes, row.state), row.expected);
    }
}

TEST(CharDecoderTest, JisArithmeticIsTheInverseOfShiftJis)
{
    EXPECT_EQ(jisToShiftJis(0x24, 0x22), 0x82A0u); // あ
    EXPECT_EQ(jisToShiftJis(0x30, 0x21), 0x889Fu); // 亜
    EXPECT_EQ(jisToShiftJis(0x74, 0x26), 0xEAA4u); // 熙, the last kanji of JIS X 0208
    // Covers unassigned pairs too, because the conversion is plain arithmetic and does not ask
    // whether a character exists.
    for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
            const unsigned s = jisToShiftJis(j1, j2);
            ASSERT_TRUE(isShiftJisLead(std::uint8_t(s >> 8))) << std::hex << j1 << ' ' << j2;
            const unsigned trail = s & 0xFF;
            ASSERT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << std::hex << j1 << ' ' << j2;
            // Getting the same pair back also proves that no two JIS pairs share a Shift_JIS code.
            // The assertions stop at the first bad pair.
            ASSERT_EQ(shiftJisToJis(s >> 8, trail), (j1 << 8) | j2);
        }
    }
}

} // namespace
} // namespace vexo
