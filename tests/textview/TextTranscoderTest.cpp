/*
 * Checks the text converter against fixed rows, random bytes and real Japanese pages. The row
 * tests pin down edge cases of encoding from UTF-16, decoding to it, copying between codes with
 * equal rules and converting in place. The random test runs the buffer converter over pairs of
 * codes with roomy, exact and too small buffers, then compares decodeText with a slow reference
 * decoder built on classifyChar and decodeChar. The corpus test goes from stored bytes to text and
 * back.
 */
#include "textview/TextTranscoder.h"

#include "JapaneseCorpus.h"

#include "textview/CharDecoder.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vexo {
namespace {

using test::CorpusKind;
using test::JapaneseCorpus;

// Reads up to the terminating zero unit, so a text that contains U+0000 has to be built another
// way, as the controls string of the decoding test is.
QString utf16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

TEST(TextTranscoderTest, EncodesSearchStrings)
{
    // The two finals have defaults, so a row that ends at startsInKanji is encoded with ESC $ B
    // into kanji and ESC ( J out of it.
    struct Case {
        const char *name;
        QString text;
        TextCode to;
        QByteArray expected;
        bool startsInKanji;
        char kanjiIn = 'B';
        char kanjiOut = 'J';
    };
    // Hex escapes swallow following hex digits, so a literal is split where a letter such as a or
    // b comes next. In JIS, あ is 24 22 and い is 24 24: text that begins with kanji gets no leading
    // escape, and the flag reports this instead. Text that ends in kanji gets no closing escape
    // either, so aあ becomes 61 1B 24 42 24 22.
    const Case cases[] = {
        {"sjis-kana-and-ascii", utf16(u"aあｱ"), TextCode::ShiftJis, "a\x82\xa0\xb1", false},
        {"sjis-times-sign-is-double", utf16(u"×°"), TextCode::ShiftJis, "\x81\x7e\x81\x8b", false},
        {"sjis-u0080-keeps-its-byte", QString(QChar(0x80)) + QChar(0xFD), TextCode::ShiftJis, "\x80\xfd", false},
        {"sjis-unmappable", utf16(u"€"), TextCode::ShiftJis, "?", false},
        {"sjis-surrogate-pair", utf16(u"😀"), TextCode::ShiftJis, "?", false},
        {"utf7-follows-sjis", utf16(u"あ"), TextCode::Utf7, "\x82\xa0", false},
        {"euc", utf16(u"aあｱ"), TextCode::Euc, "a\xa4\xa2\x8e\xb1", false},
        {"euc-ibm-kanji-outside-jis-rows", utf16(u"纊"), TextCode::Euc, "?", false},
        {"jis-starts-in-kanji", utf16(u"あい"), TextCode::Jis, "$\"$$", true},
        {"jis-escapes-around-runs", utf16(u"aあb"), TextCode::Jis, "a\x1b$B$\"\x1b(Jb", false},
        {"jis-no-escape-at-end", utf16(u"aあ"), TextCode::Jis, "a\x1b$B$\"", false},
        {"jis-starts-in-kanji-then-leaves", utf16(u"あaい"), TextCode::Jis, "$\"\x1b(@a\x1b$B$$", true, 'B', '@'},
        {"jis-document-finals", utf16(u"aあ"), TextCode::Jis, "a\x1b$@$\"", false, '@', 'B'},
        {"utf8", utf16(u"aあ😀"), TextCode::Utf8, "a\xe3\x81\x82\xf0\x9f\x98\x80", false},
        {"utf8-lone-surrogate", QString(QChar(0xD800)) + u'a', TextCode::Utf8, "\xef\xbf\xbd" "a", false},
        {"utf16be", utf16(u"aあ"), TextCode::Utf16Be, QByteArray("\0a\x30\x42", 4), false},
        {"bom-dropped", utf16(u"\uFEFFa"), TextCode::ShiftJis, "a", false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TranscodeOptions options;
        options.kanjiInFinal = row.kanjiIn;
        options.kanjiOutFinal = row.kanjiOut;
        bool startsInKanji = false;
        // Compared as hex so that a failure shows control and high bytes readably.
        EXPECT_EQ(encodeText(row.text, row.to, options, &startsInKanji).toHex(), row.expected.toHex());
        EXPECT_EQ(startsInKanji, row.startsInKanji);
    }
}

TEST(TextTranscoderTest, DecodesSelectionsToUtf16)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TextCode from;
        QString expected;
        TranscodeOptions options = {};
    };
    // Starts decoding in the two-byte mode with no escape in the bytes. Then 24 22 24 gives あ for
    // the first pair, and the odd last byte stays a plain dollar sign.
    TranscodeOptions kanjiMode;
    kanjiMode.initialState = LineStartState::JisKanjiMode;
    // Used with TextCode::Auto, where the fallback decides the rules: E3 81 82 is then read as one
    // UTF-8 character.
    TranscodeOptions utf8Fallback;
    utf8Fallback.fallback = TextCode::Utf8;
    // Latin-1 maps each byte to the unit of the same value, and the explicit length 8 carries the
    // text past its zero byte.
    const QString controls = QString::fromLatin1(QByteArray("a\0\x01\r\n\t\x1a\x1b", 8));
    // A broken sequence costs one U+FFFD, not one for each byte: 61 E3 81 gives a and a single
    // replacement. A byte that cannot be a trail is kept, so 82 before the digit 1 gives U+FFFD
    // and then 1. In UTF-16 a lone last byte becomes a unit of its own, as 42 becomes B.
    const Case cases[] = {
        {"control-bytes-keep-their-values", QByteArray("a\0\x01\r\n\t\x1a\x1b", 8), TextCode::ShiftJis, controls},
        {"sjis", "\x82\xa0\xb1\x80", TextCode::ShiftJis, utf16(u"あｱ\u0080")},
        {"sjis-lead-last", "a\x82", TextCode::ShiftJis, utf16(u"a\uFFFD")},
        {"sjis-lead-before-digit", "a\x82" "1", TextCode::ShiftJis, utf16(u"a\uFFFD1")},
        {"euc", "\xa4\xa2\x8e\xb1\x8f", TextCode::Euc, utf16(u"あｱ\u008F")},
        {"jis-escapes-dropped", "\x1b$B$\"\x1b(Ja\r\n", TextCode::Jis, utf16(u"あa\r\n")},
        {"jis-starts-in-kanji", "$\"", TextCode::Jis, utf16(u"あ"), kanjiMode},
        {"jis-odd-byte-in-kanji", "$\"$", TextCode::Jis, utf16(u"あ$"), kanjiMode},
        {"utf8-bom-dropped-anywhere", "a\xef\xbb\xbf" "b", TextCode::Utf8, utf16(u"ab")},
        {"utf8-cut-by-end", "a\xe3\x81", TextCode::Utf8, utf16(u"a\uFFFD")},
        {"utf8-lead-last", "a\xe3", TextCode::Utf8, utf16(u"a\uFFFD")},
        {"utf16-bom-dropped", QByteArray("\xfe\xff\0a", 4), TextCode::Utf16Be, utf16(u"a")},
        {"utf16-lone-byte", QByteArray("\0aB", 3), TextCode::Utf16Be, utf16(u"aB")},
        {"utf16be-crlf", QByteArray("\0\r\0\n", 4), TextCode::Utf16Be, utf16(u"\r\n")},
        {"auto-follows-fallback", "\xe3\x81\x82", TextCode::Auto, utf16(u"あ"), utf8Fallback},
        {"utf7-follows-sjis", "\x82\xa0", TextCode::Utf7, utf16(u"あ")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeText(row.bytes, row.from, row.options), row.expected);
    }
}

TEST(TextTranscoderTest, EqualRulesCopyTheBytes)
{
    // A lead byte before a line feed, high bytes and a zero byte show whether the bytes are copied
    // or go through a decoder. The zero needs the explicit length.
    const QByteArray bytes("\x81\n\xff\x80\0z", 6);
    EXPECT_EQ(transcodeBytes(bytes, TextCode::ShiftJis, TextCode::ShiftJis), bytes);
    // Utf7 and Auto, under default options, follow the Shift-JIS rules here, so different enum
    // values still mean a plain copy.
    EXPECT_EQ(transcodeBytes(bytes, TextCode::Utf7, TextCode::ShiftJis), bytes);
    EXPECT_EQ(transcodeBytes(bytes, TextCode::Auto, TextCode::ShiftJis), bytes);

    // Six bytes of text plus two for the UTF-16 terminator make 8. The 0xAA filling proves that
    // the two zeros checked below were written.
    std::vector<std::uint8_t> out(bytes.size() + 2, 0xAA);
    const auto *source = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    TranscodeResult result =
        transcodeText(source, bytes.size(), TextCode::Utf16Le, TextCode::Utf16Le, out.data(), qsizetype(out.size()));
    EXPECT_EQ(result.size, bytes.size() + 2);
    EXPECT_EQ(out[out.size() - 2], 0);
    EXPECT_EQ(out[out.size() - 1], 0);
    // With 7 bytes the text fits but its terminator does not, and that must already fail.
    result = transcodeText(source, bytes.size(), TextCode::Utf16Le, TextCode::Utf16Le, out.data(),
                           qsizetype(out.size()) - 1);
    EXPECT_FALSE(result.ok());
}

// The UTF-16 text of a source as its classifier cuts it, one character at a
// time with decodeChar: what the converter's fast loops must give.
QString decodeCharByChar(const QByteArray &bytes, TextCode code, std::uint16_t state)
{
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    QString text;
    // The step is the length the classifier returns, so the loop ends only if that length is at
    // least 1.
    for (std::size_t pos = 0; pos < data.size();) {
        const std::uint8_t *p = data.data() + pos;
        const ClassifiedChar c = classifyChar(code, p, data.size() - pos, state, TextCode::ShiftJis);
        switch (c.charClass) {
        case CharClass::Control:
        case CharClass::LineBreak:
        case CharClass::LineBreakPair:
        case CharClass::Tab:
        case CharClass::EndMark:
            // One unit for each byte: a CR LF pair has length 2 and gives two units.
            for (int k = 0; k < c.length; ++k)
                text.append(QChar(p[k]));
            break;
        case CharClass::Utf16LineBreakPair:
        case CharClass::Utf16Lf:
        case CharClass::Utf16Cr:
        case CharClass::Utf16EndMark:
            // Joins two bytes into one unit in the order of the code: big-endian 00 0D and
            // little-endian 0D 00 both give 0x000D.
            for (int k = 0; k < c.length; k += 2)
                text.append(QChar(code == TextCode::Utf16Be ? (p[k] << 8) | p[k + 1] : (p[k + 1] << 8) | p[k]));
            break;
        // An escape adds no text. It only switches the mode in which the next characters are
        // classified, so state must be updated before the next round.
        case CharClass::JisKanjiIn:
            state |= LineStartState::JisKanjiMode;
            break;
        case CharClass::JisKanjiOut:
            state &= ~LineStartState::JisKanjiMode;
            break;
        default: {
            // Two units leave room for a surrogate pair. decodeChar returns how many it wrote, and
            // a count of zero appends nothing.
            char16_t units[2];
            text.append(QString(reinterpret_cast<const QChar *>(units), decodeChar(code, c, p, units)));
        }
        }
        pos += c.length;
    }
    return text;
}

// Auto is left out because it has no rules of its own and follows a fallback. The seven codes give
// 49 pairs for each random input.
const TextCode kAllCodes[] = {TextCode::ShiftJis, TextCode::Jis,     TextCode::Euc,     TextCode::Utf8,
                              TextCode::Utf16Le,  TextCode::Utf16Be, TextCode::Utf7};

TEST(TextTranscoderTest, HostileBytesNeverOverflowAndDecodeAsTheClassifierCuts)
{
    // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    QRandomGenerator random(11);
    // Drawn from bytes that have a meaning in some code, so that short random strings often form
    // escapes, lead bytes, marks and cut sequences. Evenly spread bytes would seldom do so.
    static const char kAlphabet[] = "\x1b$(B\r\n\t\x1a\0 aZ\x80\x81\x82\x8e\x8f\xa0\xa1\xa4\xb1\xc3\xd8\xdc\xe3\xef"
                                    "\xbb\xbd\xbf\xf0\xfc\xfd\xfe\xff";
    // The size drops only the literal's own terminator; the zero byte inside stays in the
    // alphabet.
    const QByteArray alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes;
        // The upper bound is exclusive: lengths run from 0 to 79, so empty input is tried too.
        const int length = int(random.bounded(0, 80));
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet[int(random.bounded(alphabet.size()))]);
        SCOPED_TRACE(bytes.toHex().toStdString());
        // Exactly sized buffers: a read or a write past them is caught.
        const std::vector<std::uint8_t> source(bytes.begin(), bytes.end());
        for (const TextCode from : kAllCodes) {
            for (const TextCode to : kAllCodes) {
                // Packs both enum values into one number for the failure message: from 2 and to 5
                // show as 25.
                SCOPED_TRACE(int(from) * 10 + int(to));
                // The capacity is worked out from the codes and the byte count alone, so it must
                // suffice for the worst content of that length.
                const qsizetype capacity = transcodeCapacity(from, to, bytes.size());
                std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity));
                const TranscodeResult result =
                    transcodeText(source.data(), bytes.size(), from, to, out.data(), capacity);
                ASSERT_TRUE(result.ok());
                // Just enough room: the same bytes (a loop that checks every
                // write may run here instead of one that needs room).
                std::vector<std::uint8_t> exact(std::size_t(result.size), 0xAA);
                // out began as zeros and exact as 0xAA, so a byte that is counted in the size but
                // never written differs between the two.
                ASSERT_EQ(transcodeText(source.data(), bytes.size(), from, to, exact.data(), result.size).size,
                          result.size);
                ASSERT_TRUE(std::equal(exact.begin(), exact.end(), out.begin()));
                // Relies on a size of at least 1 even for empty input, which the terminator
                // provides; a zero here would wrap to a huge vector size.
                std::vector<std::uint8_t> tight(std::size_t(result.size - 1));
                ASSERT_FALSE(transcodeText(source.data(), bytes.size(), from, to, tight.data(),
                                           qsizetype(tight.size()))
                                 .ok());
            }
            if (from == TextCode::Utf16Le)
                continue; // the same code: copied, not decoded
            // The same state goes to both decoders, so they must agree whether the bytes begin in
            // single-byte or in kanji mode.
            for (const std::uint16_t state : {std::uint16_t(0), LineStartState::JisKanjiMode}) {
                TranscodeOptions options;
                options.initialState = state;
                ASSERT_EQ(decodeText(bytes, from, options), decodeCharByChar(bytes, from, state));
            }
        }
    }
}

TEST(TextTranscoderTest, RealJapaneseTextDecodesAndEncodesAsTheSystemDoes)
{
    const JapaneseCorpus &corpus = JapaneseCorpus::instance();
    for (const CorpusKind &kind : JapaneseCorpus::kinds()) {
        if (kind.code == TextCode::Auto)
            continue; // UTF-7: Utf7CodecTest
        for (const QString &page : corpus.pages()) {
            SCOPED_TRACE(std::string(kind.folder) + '/' + page.toStdString());
            const QByteArray bytes = corpus.bytes(kind, page);
            // The layout starts after a byte-order mark: no selection holds it.
            const qsizetype markSize = isUtf16(kind.code) ? 2 : 0;
            const QString expected = corpus.expectedText(kind, page);
            const QString decoded = decodeText(bytes.mid(markSize), kind.code);
            // Compares inside EXPECT_TRUE and prints the first differing unit, since EXPECT_EQ
            // would dump two whole pages.
            EXPECT_TRUE(decoded == expected) << "first difference at unit "
                                             << std::mismatch(decoded.begin(), decoded.end(), expected.begin(),
                                                              expected.end())
                                                        .first -
                                                    decoded.begin();
            // Back again: the Japanese codes as iconv wrote them (its JIS
            // returns to ASCII with ESC '(' 'B', which a document records).
            TranscodeOptions options;
            options.kanjiOutFinal = 'B';
            EXPECT_TRUE(encodeText(expected, kind.code, options) == bytes.mid(markSize));
        }
    }
}

// The result can be shorter than the input, so each converter must also resize the array: the
// first row shrinks from 12 bytes to 6.
TEST(TextTranscoderTest, HeaderStringsConvertInPlace)
{
    struct Case {
        const char *name;
        void (*convert)(QByteArray &);
        QByteArray bytes;
        QByteArray expected;
    };
    // In the JIS and UTF-16 rows a zero character ends the text and is cut off with what follows:
    // 30 42 00 61 00 00 7A 7A leaves just 42 30 61 00. Bytes that form no valid pair or escape
    // stay as they are.
    const Case cases[] = {
        {"jis", jisToShiftJisInPlace, "a\x1b$B$\"$$\x1b(Bb", "a\x82\xa0\x82\xa2" "b"},
        {"jis-stops-at-nul", jisToShiftJisInPlace, QByteArray("\x1b$B$\"\0$$", 8), "\x82\xa0"},
        {"jis-pair-out-of-rows-kept", jisToShiftJisInPlace, "\x1b$B\r\n$\"", "\r\n\x82\xa0"},
        {"jis-cut-escape-kept", jisToShiftJisInPlace, "a\x1b$", "a\x1b$"},
        {"jis-odd-last-byte", jisToShiftJisInPlace, "\x1b$B$\"$", "\x82\xa0$"},
        {"euc", eucToShiftJisInPlace, "\xa4\xa2\x8e\xb1z", "\x82\xa0\xb1z"},
        {"euc-lead-without-trail", eucToShiftJisInPlace, "\xa4z\xa4", "\xa4z\xa4"},
        {"euc-8e-last", eucToShiftJisInPlace, "a\x8e", "a\x8e"},
        {"utf16-swap", swapUtf16InPlace, QByteArray("\x30\x42\0a\0\0zz", 8), QByteArray("\x42\x30" "a\0", 4)},
        {"utf16-swap-odd-byte", swapUtf16InPlace, QByteArray("\x30\x42z", 3), QByteArray("\x42\x30z", 3)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The converters change their argument, so each works on a copy and the row stays intact.
        QByteArray text = row.bytes;
        row.convert(text);
        EXPECT_EQ(text.toHex(), row.expected.toHex());
    }
}

} // namespace
} // namespace vexo
