/*
 * Checks how the text code of a document is found from its bytes, and when it is left open.
 * detect() judges a whole block at once, while detectCharByChar feeds the same bytes to classify()
 * one character at a time, and the two must agree on the code and on the control character flag.
 * In such a walk the detector holds the code found so far, but the caller owns the state word and
 * must update it after each character. The inputs are hand-made rows, a Japanese corpus in several
 * codes, binary files and random bytes.
 */
#include "textview/TextCodeDetector.h"

#include "JapaneseCorpus.h"
#include "support/TempDir.h"

#include "textview/LineStartState.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vexo {
namespace {

using test::CorpusKind;
using test::JapaneseCorpus;

DetectionResult detect(const QByteArray &bytes, int unknownTextCode = 1)
{
    // Exactly the bytes on the heap: a read past the end is caught.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // An unknownTextCode of 1 stands for Shift-JIS and 4 for UTF-8; it is the code taken when
    // every candidate has been ruled out.
    return TextCodeDetector::detect(data.data(), data.size(), unknownTextCode);
}

// The detection as a layout pass does it: one classify() per character and
// nothing skipped. detect() must always agree with it.
DetectionResult detectCharByChar(const QByteArray &bytes, int unknownTextCode)
{
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    TextCodeDetector detector(TextCode::Auto, unknownTextCode);
    // The mark has to be handled before the first classify(): it can settle the code, and its
    // bytes are skipped so that they are not read as text.
    std::size_t pos = std::size_t(detector.applyByteOrderMark(data.data(), data.size()));
    std::uint16_t state = LineStartState::BeginsLogicalLine;
    while (pos < data.size()) {
        // The state is passed as a variable because classify() may set DetectionDeferred in it,
        // which must still be there for the next character of the line.
        const ClassifiedChar c = detector.classify(data.data() + pos, data.size() - pos, state);
        // These two classes are questions to the detector. It has to answer them itself, by
        // choosing a code or by deferring, and never pass them on to a layout.
        EXPECT_NE(int(c.charClass), int(CharClass::AutoUndecided));
        EXPECT_NE(int(c.charClass), int(CharClass::AutoJisStart));
        // The state word is the walk's job. Without the kanji bit the bytes after ESC $ B would be
        // read one by one, and without clearing the deferral at a line end the next line would not
        // be judged afresh.
        if (c.charClass == CharClass::JisKanjiIn)
            state |= LineStartState::JisKanjiMode;
        else if (c.charClass == CharClass::JisKanjiOut)
            state &= ~LineStartState::JisKanjiMode;
        else if (endsLine(c.charClass))
            state &= ~LineStartState::DetectionDeferred;
        pos += c.length;
    }
    // The code is read only after the last byte, because a late control character can still change
    // it: E3 81 82 first settles on UTF-8, and a following 01 turns that into Shift-JIS.
    return {detector.code(), detector.hasControlCharacters()};
}

const char *nameOf(TextCode code)
{
    // The order must follow the numbers of TextCode, since the code is used as the index. There is
    // no range check, so a new code needs its name here too.
    static const char *const s_names[] = {"Auto", "ShiftJis", "Jis", "Euc", "Utf8", "Utf16Le", "Utf16Be", "Utf7"};
    return s_names[int(code)];
}

TEST(TextCodeDetectorTest, DecidesAsTheRulesSay)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int unknownTextCode;
        TextCode code;
        bool control;
    };
    const QByteArray nul(1, '\0');
    // A few rows need tracing. The byte 80 fits none of the candidates, so a run of it rules them
    // all out and the unknown code decides. In the cut UTF-16 row, 41 00 is a character and the
    // lone 42 after it counts as a control character, but a code set by a mark is kept. C3 A9 is
    // valid in several codes, so lines holding nothing else of note leave the code open.
    const Case cases[] = {
        {"utf16le-bom", QByteArray("\xff\xfe" "A\0", 4), 1, TextCode::Utf16Le, false},
        {"utf16be-bom", QByteArray("\xfe\xff\0A", 4), 1, TextCode::Utf16Be, false},
        {"utf8-bom", "\xef\xbb\xbf" "abc", 1, TextCode::Utf8, false},
        {"bom-needs-both-bytes", "\xff", 1, TextCode::Auto, false},
        {"ascii-never-commits", "just ASCII\r\nline two\tand a tab\x1b[0m\n", 1, TextCode::Auto, false},
        {"empty", "", 1, TextCode::Auto, false},
        {"esc-dollar-b-is-jis", "ab\x1b$B$\"$$\x1b(Bcd\n", 1, TextCode::Jis, false},
        {"sjis", "abc \x82\xa0\x82\xa2\x82\xa4\n", 1, TextCode::ShiftJis, false},
        {"euc", "\xa4\xa2\xa4\xa4\xb0\xfe\n", 1, TextCode::Euc, false},
        {"utf8", "\xe3\x81\x82 x\n", 1, TextCode::Utf8, false},
        {"nul-switches-to-sjis", "text" + nul + "more", 1, TextCode::ShiftJis, true},
        {"control-after-utf8-commit", "\xe3\x81\x82 x\n\x01", 1, TextCode::ShiftJis, true},
        {"control-after-jis-commit", "\x1b$B$\"\x1b(B\n\x02", 1, TextCode::ShiftJis, true},
        {"utf16-cut-keeps-its-code", QByteArray("\xff\xfe" "A\0B", 5), 1, TextCode::Utf16Le, true},
        {"all-ruled-out-takes-unknown-sjis", "a\x80\x80\x80\x80\x80\x80\x80", 1, TextCode::ShiftJis, false},
        {"all-ruled-out-takes-unknown-utf8", "a\x80\x80\x80\x80\x80\x80\x80", 4, TextCode::Utf8, false},
        {"ambiguous-line-stays-open", "caf\xc3\xa9\n", 1, TextCode::Auto, false},
        // Every line is valid Shift-JIS too; its three-byte sequences say UTF-8.
        {"utf8-kanji-also-valid-sjis", QByteArray("a line, \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x82\x82\n").repeated(3),
         1, TextCode::Utf8, false},
        {"two-byte-utf8-also-valid-sjis", QByteArray("caf\xc3\xa9 \xc3\xa9\n").repeated(3), 1, TextCode::Auto, false},
        {"next-line-decides", "caf\xc3\xa9\n\x82\xa0\x82\xa2\x82\xa4\n", 1, TextCode::ShiftJis, false},
        {"high-byte-last-is-single", "abc\x82", 1, TextCode::Auto, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const DetectionResult result = detect(row.bytes, row.unknownTextCode);
        // Names are compared instead of numbers so that a failure shows which code was found.
        EXPECT_STREQ(nameOf(result.code), nameOf(row.code));
        EXPECT_EQ(result.hasControlCharacters, row.control);
        // Each row also runs through the plain walk, so a shortcut in detect() that changes the
        // result is caught even where the expected values are wrong.
        const DetectionResult reference = detectCharByChar(row.bytes, row.unknownTextCode);
        EXPECT_STREQ(nameOf(result.code), nameOf(reference.code));
        EXPECT_EQ(result.hasControlCharacters, reference.hasControlCharacters);
    }
}

TEST(TextCodeDetectorTest, AnAmbiguousLineIsShownWithTheFallbackUntilItEnds)
{
    // "é" in UTF-8 is also two half-width kana in Shift-JIS and one EUC pair.
    const QByteArray bytes = "caf\xc3\xa9 \xc3\xa9\n\x82\xa0\x82\xa2\x82\xa4\n";
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    TextCodeDetector detector(TextCode::Auto, 1);
    std::uint16_t state = LineStartState::BeginsLogicalLine;

    // Offset 3 is the first C3 A9 of the text; the second one is at 6, in the same line.
    ClassifiedChar c = detector.classify(data.data() + 3, data.size() - 3, state);
    EXPECT_EQ(int(c.charClass), int(CharClass::SjisHalfKana)); // the fallback's view of 0xC3
    // The bit sends the rest of this line through the fallback, which is why the character at 6 is
    // read the same way.
    EXPECT_TRUE(state & LineStartState::DetectionDeferred);
    // Deferring is not deciding: the code stays open for later lines.
    EXPECT_EQ(detector.code(), TextCode::Auto);
    c = detector.classify(data.data() + 6, data.size() - 6, state);
    EXPECT_EQ(int(c.charClass), int(CharClass::SjisHalfKana));

    state &= ~LineStartState::DetectionDeferred; // the line break at 8
    c = detector.classify(data.data() + 9, data.size() - 9, state);
    EXPECT_EQ(int(c.charClass), int(CharClass::SjisDouble));
    EXPECT_EQ(detector.code(), TextCode::ShiftJis);
}

TEST(TextCodeDetectorTest, ADocumentWithAChosenCodeIsNotSwitched)
{
    // The explicit size keeps the zero byte at the end, which is the control character of this
    // test.
    const QByteArray bytes("\xe3\x81\x82\0", 4);
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    TextCodeDetector detector(TextCode::Utf8, 1);
    EXPECT_EQ(detector.applyByteOrderMark(data.data(), data.size()), 0);
    std::uint16_t state = 0;
    EXPECT_EQ(int(detector.classify(data.data(), 4, state).charClass), int(CharClass::Utf8Wide));
    EXPECT_EQ(int(detector.classify(data.data() + 3, 1, state).charClass), int(CharClass::Control));
    // Under Auto the same zero byte would have switched the code to Shift-JIS; a chosen code only
    // gets the flag.
    EXPECT_EQ(detector.code(), TextCode::Utf8);
    EXPECT_TRUE(detector.hasControlCharacters());
}

TEST(TextCodeDetectorTest, RealJapaneseTextInEveryCode)
{
    // EUC text passes the Shift-JIS check unless a byte Shift-JIS cannot
    // have turns up (0xFD, 0xFE, or a lead before an ASCII byte): a short
    // page may never tell the two apart, and then stays open, never wrong.
    const JapaneseCorpus &corpus = JapaneseCorpus::instance();
    for (const CorpusKind &kind : JapaneseCorpus::kinds()) {
        int open = 0;
        for (const QString &page : corpus.pages()) {
            SCOPED_TRACE(std::string(kind.folder) + '/' + page.toStdString());
            const DetectionResult result = detect(corpus.bytes(kind, page));
            EXPECT_FALSE(result.hasControlCharacters);
            // Only EUC pages may stay open. A wrong code fails for EUC as well, since it takes the
            // other branch.
            if (kind.code == TextCode::Euc && result.code == TextCode::Auto) {
                ++open;
            } else {
                EXPECT_STREQ(nameOf(result.code), nameOf(kind.code));
            }
        }
        // The division is between integers: 100 pages allow 5 open ones, and fewer than 20 pages
        // allow none.
        EXPECT_LE(open, corpus.pages().size() / 20) << kind.folder;
    }
}

TEST(TextCodeDetectorTest, ShortSamplesAreRightWhenTheyDecide)
{
    // Samples start where a file would: at the start of a line, here the
    // first lines that hold Japanese; UTF-16 can only be told by its mark, so
    // its samples are the heads of the files.
    const JapaneseCorpus &corpus = JapaneseCorpus::instance();
    for (const qsizetype size : {64, 256}) {
        for (const CorpusKind &kind : JapaneseCorpus::kinds()) {
            int decided = 0;
            int samples = 0;
            for (const QString &page : corpus.pages()) {
                const QByteArray bytes = corpus.bytes(kind, page);
                // The head of the file is a sample in any case; up to three line starts are added
                // to it, and none for UTF-16.
                std::vector<qsizetype> starts = {0};
                for (qsizetype line = 0; !isUtf16(kind.code) && line < bytes.size() && starts.size() < 4;) {
                    qsizetype end = bytes.indexOf('\n', line);
                    if (end < 0)
                        end = bytes.size();
                    // The escape byte is tested as well because JIS text has no high bytes and
                    // announces its kanji only by an escape sequence.
                    if (std::any_of(bytes.begin() + line, bytes.begin() + end,
                                    [](char b) { return (b & 0x80) || b == 0x1b; }))
                        starts.push_back(line);
                    line = end + 1;
                }
                for (const qsizetype start : starts) {
                    SCOPED_TRACE(std::string(kind.folder) + '/' + page.toStdString() + " at " +
                                 std::to_string(start) + " size " + std::to_string(size));
                    // A sample may end in the middle of a character, and near the end of the page
                    // it is shorter than size.
                    const DetectionResult result = detect(bytes.mid(start, size));
                    ++samples;
                    // An undecided sample is no failure; only a wrong decision is.
                    if (result.code == TextCode::Auto)
                        continue;
                    ++decided;
                    EXPECT_STREQ(nameOf(result.code), nameOf(kind.code));
                }
            }
            SCOPED_TRACE(std::string(kind.folder) + " size " + std::to_string(size));
            if (isUtf16(kind.code)) {
                // UTF-16 samples all start at offset 0, where the mark is, so not one may stay
                // undecided.
                EXPECT_EQ(decided, samples);
            } else if (kind.code != TextCode::Auto) {
                // Without this check a detector that never decides would pass the loop above.
                EXPECT_GT(decided, 0);
            }
        }
    }
}

TEST(TextCodeDetectorTest, BinaryFilesTurnShiftJisWithControlCharacters)
{
    // The running test program serves as the binary sample, so no such file has to be shipped. The
    // path exists only on Linux.
    QFile self(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray elf = self.readAll();
    // The literal is split because E is a hex digit and would otherwise become part of the escape.
    ASSERT_TRUE(elf.startsWith("\x7f" "ELF"));

    QImage image(96, 64, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 2, y * 3, (x * y) & 0xFF, 255 - x));
    }
    test::TempDir folder;
    const QString pngPath = folder.path() + QStringLiteral("picture.png");
    ASSERT_TRUE(image.save(pngPath));
    const QByteArray png = test::readWholeFile(pngPath);

    const QByteArray ascii = test::readWholeFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    // An empty text would also give Auto without control characters, so the checks on it below
    // would prove nothing.
    ASSERT_FALSE(ascii.isEmpty());

    for (const auto &[name, bytes] : {std::pair{"elf", elf}, std::pair{"png", png}}) {
        SCOPED_TRACE(name);
        const DetectionResult result = detect(bytes);
        EXPECT_EQ(result.code, TextCode::ShiftJis);
        EXPECT_TRUE(result.hasControlCharacters);
    }
    const DetectionResult text = detect(ascii);
    EXPECT_EQ(text.code, TextCode::Auto);
    EXPECT_FALSE(text.hasControlCharacters);
    // An undecided plain ASCII text is labelled with the unknown code, here 1 for SJIS.
    EXPECT_EQ(textCodeLabel(int(text.code), 1), QStringLiteral("SJIS"));
}

TEST(TextCodeDetectorTest, SkippingAgreesWithACharacterWalkOnHostileBytes)
{
    // Bytes that keep the code open, switch it, cut sequences and escapes at
    // every place: the fast paths of detect() must give what a walk gives.
    QRandomGenerator random(7);
    // Single bytes are drawn from this set, so that escape sequences, byte order marks, lead bytes
    // and line ends meet in whole and broken forms. The fixed seed repeats the same inputs on each
    // run.
    static const char kAlphabet[] = "\x1b$B(J\r\n\t\x1a\x01 aZ\x80\x82\xa0\xa4\xb1\xc3\xe3\xef\xbb\xbf\xfd\xfe\xff";
    // The size is one less than the array's to leave out the terminating zero.
    const QByteArray alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        // The upper bound is exclusive, so lengths run from 1 to 119.
        const int length = int(random.bounded(1, 120));
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet[int(random.bounded(alphabet.size()))]);
        for (const int unknown : {1, 4}) {
            SCOPED_TRACE(bytes.toHex().toStdString());
            const DetectionResult fast = detect(bytes, unknown);
            const DetectionResult walk = detectCharByChar(bytes, unknown);
            // The first mismatch ends the test, and the trace then gives its bytes in hex.
            ASSERT_STREQ(nameOf(fast.code), nameOf(walk.code));
            ASSERT_EQ(fast.hasControlCharacters, walk.hasControlCharacters);
        }
    }
}

} // namespace
} // namespace vexo
