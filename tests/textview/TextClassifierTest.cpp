/*
 * Checks how the bytes at one position of a text are sorted into a character class and a byte
 * length, for each text code and for the undecided Auto code. Table rows go through classifyRow,
 * which picks the entry point by code and hands it a heap copy of the bytes. walkBreaks chains
 * such calls, moving on by each returned length, and gathers the kinds of line end for the status
 * label. A last test covers the label of the text code itself.
 */
#include "textview/TextClassifier.h"

#include "textview/LineEndKinds.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

// With this bit set, JIS bytes are taken in pairs, so that even 0D 0A is one double-byte character
// and no line break.
constexpr std::uint16_t kKanji = LineStartState::JisKanjiMode;
// With this bit set, Auto reads a high byte through the fallback code instead of answering
// AutoUndecided.
constexpr std::uint16_t kDeferred = LineStartState::DetectionDeferred;

// Each row's bytes are the whole data: the classifier sees exactly them.
struct ClassifyCase {
    const char *name;
    TextCode code;
    // A row with a zero byte needs an explicit length, because a plain literal converts only up to
    // its first zero.
    QByteArray bytes;
    std::uint16_t state;
    CharClass expected;
    // The bytes the character takes, which is how far a walk moves on.
    int length;
};

ClassifiedChar classifyRow(const ClassifyCase &row, TextCode fallback = TextCode::ShiftJis)
{
    // A heap copy of exactly the row's bytes, so that a read past the end is
    // caught by the address sanitizer.
    std::vector<std::uint8_t> data(row.bytes.begin(), row.bytes.end());
    // Only Auto has its own entry point. Any other value, even one outside the enumeration, goes
    // to classifyChar.
    if (row.code == TextCode::Auto)
        return classifyAuto(data.data(), data.size(), row.state, fallback);
    return classifyChar(row.code, data.data(), data.size(), row.state, fallback);
}

TEST(TextClassifierTest, ClassifiesTheCharacterAtAPosition)
{
    using C = CharClass;
    using T = TextCode;
    const QByteArray nul(1, '\0');
    // A Shift-JIS or EUC lead byte without a valid trail is taken alone as Single, so the byte
    // after it keeps its meaning: 81 0A gives length 1 and the LF is still a break. UTF-8 keeps a
    // cut sequence together as Utf8Wide over the bytes that are there: E3 81 0D 0A gives length 2
    // and leaves the CR LF pair whole. A UTF-8 lead that is the very last byte is Single instead.
    const ClassifyCase cases[] = {
        {"cr-lf-pair", T::ShiftJis, "\r\n", 0, C::LineBreakPair, 2},
        {"lf-cr-pair", T::ShiftJis, "\n\r", 0, C::LineBreakPair, 2},
        {"lf-lf-two-breaks", T::ShiftJis, "\n\n", 0, C::LineBreak, 1},
        {"cr-last", T::Euc, "\r", 0, C::LineBreak, 1},
        {"form-feed", T::Utf8, "\f\n", 0, C::LineBreak, 1},
        {"sub-end-mark", T::ShiftJis, "\x1a", 0, C::EndMark, 1},
        {"tab", T::ShiftJis, "\tx", 0, C::Tab, 1},
        {"esc-single", T::ShiftJis, "\x1b$B", 0, C::Single, 1},
        {"nul-control", T::Utf8, nul, 0, C::Control, 1},
        {"sjis-double", T::ShiftJis, "\x82\xa0", 0, C::SjisDouble, 2},
        {"sjis-lead-before-break", T::ShiftJis, "\x81\n", 0, C::Single, 1},
        {"sjis-lead-before-digit", T::ShiftJis, "\x82\x30", 0, C::Single, 1},
        {"sjis-lead-before-7f", T::ShiftJis, "\x82\x7f", 0, C::Single, 1},
        {"sjis-lowest-trail", T::ShiftJis, "\x82\x40", 0, C::SjisDouble, 2},
        {"sjis-highest-trail", T::ShiftJis, "\xfc\xfc", 0, C::SjisDouble, 2},
        {"sjis-lead-cut-by-end", T::ShiftJis, "\x82", 0, C::Single, 1},
        {"sjis-half-kana", T::ShiftJis, "\xb1\xb2", 0, C::SjisHalfKana, 1},
        {"sjis-0x80", T::ShiftJis, "\x80\x41", 0, C::Single, 1},
        {"sjis-0xfd", T::ShiftJis, "\xfd\x41", 0, C::Single, 1},
        {"utf7-follows-sjis", T::Utf7, "\x82\xa0", 0, C::SjisDouble, 2},
        {"euc-double", T::Euc, "\xa4\xa2", 0, C::EucDouble, 2},
        {"euc-lead-cut-by-end", T::Euc, "\xa4", 0, C::Single, 1},
        {"euc-lead-before-ascii", T::Euc, "\xa4\x41", 0, C::Single, 1},
        {"euc-lead-before-tab", T::Euc, "\xfe\t", 0, C::Single, 1},
        {"euc-lead-before-0xff", T::Euc, "\xa4\xff", 0, C::Single, 1},
        {"euc-half-kana", T::Euc, "\x8e\xb1", 0, C::EucHalfKana, 2},
        {"euc-8e-without-kana", T::Euc, "\x8e\x41", 0, C::Single, 1},
        {"euc-8e-cut-by-end", T::Euc, "\x8e", 0, C::Single, 1},
        {"euc-third-plane", T::Euc, "\x8f\xa1\xa1", 0, C::Single, 1},
        {"jis-kanji-in", T::Jis, "\x1b$B", 0, C::JisKanjiIn, 3},
        {"jis-kanji-out", T::Jis, "\x1b(J", kKanji, C::JisKanjiOut, 3},
        {"jis-escape-cut-by-end", T::Jis, "\x1b$", 0, C::Single, 1},
        {"jis-kanji-mode-hides-crlf", T::Jis, "\r\n", kKanji, C::JisDouble, 2},
        {"jis-kanji-mode-last-byte", T::Jis, "\x30", kKanji, C::Single, 1},
        {"jis-eight-bit", T::Jis, "\xb1\xb2", 0, C::Single, 1},
        {"utf8-bom", T::Utf8, "\xef\xbb\xbf", 0, C::Utf8Bom, 3},
        {"utf8-half-kana-first", T::Utf8, "\xef\xbd\xa1", 0, C::Utf8HalfKana, 3},
        {"utf8-half-kana-last", T::Utf8, "\xef\xbe\x9f", 0, C::Utf8HalfKana, 3},
        {"utf8-past-half-kana", T::Utf8, "\xef\xbe\xa0", 0, C::Utf8Wide, 3},
        {"utf8-three-bytes", T::Utf8, "\xe3\x81\x82", 0, C::Utf8Wide, 3},
        {"utf8-four-bytes", T::Utf8, "\xf0\x9f\x98\x80", 0, C::Utf8Wide, 4},
        {"utf8-cut-to-two", T::Utf8, "\xe3\x81", 0, C::Utf8Wide, 2},
        {"utf8-six-cut-to-three", T::Utf8, "\xfc\x80\x80", 0, C::Utf8Wide, 3},
        {"utf8-lead-last", T::Utf8, "\xe3", 0, C::Single, 1},
        {"utf8-lead-before-break", T::Utf8, "\xe3\n", 0, C::Utf8Wide, 1},
        {"utf8-two-of-three-before-cr", T::Utf8, "\xe3\x81\r\n", 0, C::Utf8Wide, 2},
        {"utf8-lead-before-lead", T::Utf8, "\xc3\xe3\x81\x82", 0, C::Utf8Wide, 1},
        {"utf8-four-cut-by-ascii", T::Utf8, "\xf0\x9f\x98" "A", 0, C::Utf8Wide, 3},
        {"utf8-half-kana-cut", T::Utf8, "\xef\xbd\n", 0, C::Utf8Wide, 2},
        {"utf8-stray-continuation", T::Utf8, "\x80\x41\x41", 0, C::Utf8Wide, 1},
        {"utf16le-bom", T::Utf16Le, "\xff\xfe", 0, C::Utf16Bom, 2},
        {"utf16le-wide", T::Utf16Le, "\x42\x30", 0, C::Utf16Wide, 2},
        {"utf16le-narrow", T::Utf16Le, QByteArray("A\0", 2), 0, C::Utf16Narrow, 2},
        {"utf16le-nul-narrow", T::Utf16Le, QByteArray(2, '\0'), 0, C::Utf16Narrow, 2},
        {"utf16le-form-feed-narrow", T::Utf16Le, QByteArray("\f\0", 2), 0, C::Utf16Narrow, 2},
        {"utf16le-crlf", T::Utf16Le, QByteArray("\r\0\n\0", 4), 0, C::Utf16LineBreakPair, 4},
        {"utf16le-cr", T::Utf16Le, QByteArray("\r\0", 2), 0, C::Utf16Cr, 2},
        {"utf16le-lf-before-cr", T::Utf16Le, QByteArray("\n\0\r\0", 4), 0, C::Utf16Lf, 2},
        {"utf16le-end-mark", T::Utf16Le, QByteArray("\x1a\0", 2), 0, C::Utf16EndMark, 2},
        {"utf16le-tab", T::Utf16Le, QByteArray("\t\0", 2), 0, C::Utf16Tab, 2},
        {"utf16le-half-kana", T::Utf16Le, "\x61\xff", 0, C::Utf16HalfKana, 2},
        {"utf16le-surrogate-pair", T::Utf16Le, QByteArray("\x3d\xd8\x00\xde", 4), 0, C::Utf16SurrogatePair, 4},
        {"utf16le-surrogate-cut", T::Utf16Le, QByteArray("\x3d\xd8\x00", 3), 0, C::Utf16Wide, 2},
        {"utf16le-lone-last-byte", T::Utf16Le, "A", 0, C::Control, 1},
        {"utf16be-bom", T::Utf16Be, "\xfe\xff", 0, C::Utf16Bom, 2},
        {"utf16be-le-bom-is-wide", T::Utf16Be, "\xff\xfe", 0, C::Utf16Wide, 2},
        {"utf16be-wide", T::Utf16Be, "\x30\x42", 0, C::Utf16Wide, 2},
        {"utf16be-crlf", T::Utf16Be, QByteArray("\0\r\0\n", 4), 0, C::Utf16LineBreakPair, 4},
        {"auto-jis-start", T::Auto, "\x1b$B", 0, C::AutoJisStart, 3},
        {"auto-other-escape", T::Auto, "\x1b(B", 0, C::Single, 1},
        {"auto-undecided", T::Auto, "\x82\xa0", 0, C::AutoUndecided, 1},
        {"auto-high-byte-last", T::Auto, "\x82", 0, C::Single, 1},
        {"auto-deferred-to-fallback", T::Auto, "\x82\xa0", kDeferred, C::SjisDouble, 2},
        {"auto-ascii", T::Auto, "a\x82", 0, C::Single, 1},
    };
    for (const ClassifyCase &row : cases) {
        SCOPED_TRACE(row.name);
        const ClassifiedChar c = classifyRow(row);
        // The classes are compared as int so that a failure prints plain numbers.
        EXPECT_EQ(int(c.charClass), int(row.expected));
        EXPECT_EQ(c.length, row.length);
    }

    // The fallback of Auto follows UnknownTextCode.
    const ClassifyCase deferredUtf8{"", T::Auto, "\xe3\x81\x82", kDeferred, C::Utf8Wide, 3};
    // Setting 4 has to map to UTF-8 here. With Shift-JIS as the fallback, E3 81 would be taken as
    // a double-byte character.
    EXPECT_EQ(int(classifyRow(deferredUtf8, fallbackTextCode(4)).charClass), int(C::Utf8Wide));
    // The value 9 is not Auto, so it reaches classifyChar, which must then read the bytes in the
    // fallback code given here.
    EXPECT_EQ(int(classifyRow({"", T(9), "\xe3\x81\x82", 0, C::Utf8Wide, 3}, TextCode::Utf8).charClass),
              int(C::Utf8Wide));
}

// Walks the data as a layout pass does and reports the line breaks met and
// the status label of their kinds.
struct BreakWalk {
    // Counts everything that ends a line, so form feed and the 0x1A end mark are included although
    // they have no kind.
    int breaks = 0;
    QString label;
};

BreakWalk walkBreaks(TextCode code, const QByteArray &bytes)
{
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    BreakWalk walk;
    // One bit set for the whole text: kinds are only added, so a text with two different line ends
    // keeps both and is labelled as mixed.
    std::uint16_t kinds = 0;
    for (std::size_t pos = 0; pos < data.size();) {
        // The state stays 0 for the whole walk. JIS kanji mode is therefore never entered, and the
        // rows below hold no escape sequences.
        const ClassifiedChar c = classifyChar(code, data.data() + pos, data.size() - pos, 0, TextCode::ShiftJis);
        if (endsLine(c.charClass)) {
            ++walk.breaks;
            // The first byte is passed along because LineBreak alone does not tell CR, LF and form
            // feed apart.
            kinds |= LineEndKinds::kindOf(c.charClass, data[pos]);
        }
        // The loop ends only because each length is at least 1; a length of 0 would keep it at the
        // same position forever.
        pos += c.length;
    }
    walk.label = LineEndKinds::label(kinds);
    return walk;
}

TEST(TextClassifierTest, LineBreaksAndTheirStatusLabel)
{
    struct Case {
        const char *name;
        TextCode code;
        QByteArray bytes;
        int breaks;
        // A dash stands both for a text without any kind of line end and for one that mixes kinds.
        const char *label;
    };
    // Pairs are formed from the left, in either order for the one-byte codes: 0A 0D 0A is one pair
    // and then a lone LF, so two breaks of different kinds and a dash. In UTF-16 only CR LF forms
    // a pair, so LF CR counts as two breaks, and a form feed does not end the line at all.
    const Case cases[] = {
        {"lf-cr-one-break", TextCode::ShiftJis, "a\n\rb", 1, "CRLF"},
        {"cr-lf-cr-lf-two", TextCode::ShiftJis, "\r\n\r\n", 2, "CRLF"},
        {"lf-cr-lf-two-mixed", TextCode::Euc, "\n\r\n", 2, "-"},
        {"lone-lf", TextCode::Utf8, "a\nb\n", 2, "LF"},
        {"lone-cr", TextCode::Jis, "a\rb\r", 2, "CR"},
        {"crlf-and-lf-mixed", TextCode::ShiftJis, "a\r\nb\n", 2, "-"},
        {"no-line-end", TextCode::ShiftJis, "abc", 0, "-"},
        {"form-feed-has-no-kind", TextCode::ShiftJis, "a\fb", 1, "-"},
        {"sub-ends-without-kind", TextCode::ShiftJis, "a\x1a" "b", 1, "-"},
        {"utf16-crlf", TextCode::Utf16Le, QByteArray("a\0\r\0\n\0", 6), 1, "CRLF"},
        {"utf16-reversed-pair-two", TextCode::Utf16Le, QByteArray("\n\0\r\0", 4), 2, "-"},
        {"utf16be-lf", TextCode::Utf16Be, QByteArray("\0a\0\n", 4), 1, "LF"},
        {"utf16-form-feed-no-break", TextCode::Utf16Le, QByteArray("\f\0", 2), 0, "-"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const BreakWalk walk = walkBreaks(row.code, row.bytes);
        EXPECT_EQ(walk.breaks, row.breaks);
        EXPECT_EQ(walk.label, QLatin1String(row.label));
    }
}

TEST(TextClassifierTest, StatusLabelOfAnUndecidedDocumentIsTheUnknownCode)
{
    // Code 0 is the undecided one, so the label comes from the second argument: 1 gives SJIS and 4
    // gives UTF-8.
    EXPECT_EQ(textCodeLabel(0, 1), QStringLiteral("SJIS"));
    EXPECT_EQ(textCodeLabel(0, 4), QStringLiteral("UTF-8"));
    // A decided code is labelled as itself and the unknown code plays no part.
    EXPECT_EQ(textCodeLabel(6, 1), QStringLiteral("UTF-16(Big)"));
    // A number past the last code gives an empty label rather than the unknown code's.
    EXPECT_EQ(textCodeLabel(8, 1), QString());
}

} // namespace
} // namespace vexo
