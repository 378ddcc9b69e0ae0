/*
 * Lays out byte strings and files with CTextData and compares the resulting table of segments, and
 * what the pass learned on the way, with hand-written tables or a slow reference walk. A test
 * usually writes a file into a temporary directory, opens it, waits for the layout pass and then
 * reads the table, because until the pass ends the table and the detected values can still change.
 * Tests about concurrency skip that wait on purpose and read or reopen the document while the pass
 * runs. GoogleTest builds a new fixture for each test, so settings, history and document are
 * shared only by the steps of one test. Failing reads come from a file system that replaces the
 * platform's for the length of one test.
 */
#include "textview/CTextData.h"

#include "support/TempDir.h"

#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextPosHistory.h"
#include "textview/LineEndKinds.h"
#include "textview/LineStartState.h"
#include "textview/TextCodeDetector.h"
#include "textview/TextTranscoder.h"
#include "textview/TextViewTextId.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <memory>
#include <vector>

#include <unistd.h>

namespace vexo {
namespace {

constexpr std::uint16_t kBegins = LineStartState::BeginsLogicalLine;
constexpr std::uint16_t kKanji = LineStartState::JisKanjiMode;
constexpr std::uint16_t kDeferred = LineStartState::DetectionDeferred;
constexpr std::uint64_t kWindow = CTextData::kWindowSize;

class CTextDataTest : public ::testing::Test {
protected:
    // An IniFile with nothing in it leaves the settings at what read() gives for missing keys, so
    // expected values such as tab size 8 do not depend on anyone's configuration.
    CTextDataTest() { settings.read(IniFile()); }

    // Opens content from a file with the wrap width and tab size (-1: the
    // rules of the document) and waits for the pass.
    CTextData &layOut(const QByteArray &content, int width, int tabSize = -1, int code = -1,
                      const QByteArray &name = "text")
    {
        // Calls that give no name overwrite the same file and reopen the same document without
        // closing it. A row in a table of cases therefore starts on a document that still holds
        // the row before.
        dir.writeFile(name, content);
        TextOpenRequest request;
        request.width = width;
        request.tabSize = tabSize;
        request.textCode = code;
        // Fixed here so that the default viewer mode in the settings has no say in these layouts.
        request.viewerMode = int(ViewerMode::Text);
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // reference. A failed open is therefore only recorded, and the calling test goes on.
        EXPECT_TRUE(data.open(dir.path() + QString::fromUtf8(name), request).ok());
        waitForPass();
        return data;
    }

    // Asks for a segment index that no table reaches, so the wait can end only with the pass
    // itself.
    void waitForPass() { data.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {}); }

    // Copies the table, so the result stays usable after the next open or relayout. The entries
    // are dereferenced without a check, which relies on every index below lineCount() having a
    // segment.
    std::vector<TextLineOfs_t> segments() const
    {
        std::vector<TextLineOfs_t> all;
        for (std::int64_t i = 0; i < data.lineCount(); ++i)
            all.push_back(*data.segment(i));
        return all;
    }

    // The bytes of every segment, cut from the content.
    std::vector<QByteArray> pieces(const QByteArray &content) const
    {
        // The caller must pass the same bytes that were laid out, since only offsets and lengths
        // come from the document.
        std::vector<QByteArray> all;
        for (const TextLineOfs_t &s : segments())
            all.push_back(content.mid(qsizetype(s.offset), s.length));
        return all;
    }

    // Segments cover the file from 0 without gaps; the first begins a
    // logical line, and every later one does exactly when its logical line
    // is one more than the one before (a break ended that one).
    void expectContiguous(std::uint64_t size) const
    {
        std::uint64_t next = 0;
        std::int32_t line = 0;
        for (const TextLineOfs_t &s : segments()) {
            ASSERT_EQ(s.offset, next);
            ASSERT_GT(s.length, 0);
            // Lengths are checked to be above 0, so next is 0 for the first segment only.
            if (next == 0) {
                ASSERT_EQ(s.logicalLine, 0);
                ASSERT_EQ(s.startState & kBegins, kBegins);
            } else {
                ASSERT_TRUE(s.logicalLine == line || s.logicalLine == line + 1) << "at " << s.offset;
                ASSERT_EQ(s.startState & kBegins, s.logicalLine == line ? 0 : kBegins) << "at " << s.offset;
            }
            line = s.logicalLine;
            next += s.length;
        }
        EXPECT_EQ(next, size);
    }

    test::TempDir dir;
    AppSettings settings;
    CTextPosHistory history;
    CTextData data{settings, history};
};

// Each item ends at its first NUL, so expected pieces that contain one have to be built as a
// QByteArray with an explicit length, as the UTF-16 row below does.
std::vector<QByteArray> bytesList(std::initializer_list<const char *> list)
{
    std::vector<QByteArray> out;
    for (const char *p : list)
        out.emplace_back(p);
    return out;
}

TEST_F(CTextDataTest, CutsLinesIntoSegmentsByColumns)
{
    struct Case {
        const char *name;
        QByteArray content;
        int width;
        int tabSize;
        // A TextCode as a number: the rows use 1 for Shift-JIS, 2 for JIS, 4 for UTF-8 and 5 for
        // little-endian UTF-16.
        int code;
        std::vector<QByteArray> expected;
        // Columns of the widest logical line that a line end closed, summed over its wrapped
        // segments. "abcdefg\n" at width 3 gives 3 + 3 + 1 = 7, while "abcdefghij" without a break
        // gives 0, because an unfinished last line does not count.
        std::int32_t widest;
    };
    // Tabs and wide characters behave differently at the edge. With width 6 and tab size 8, "abcd"
    // fills 4 columns and the tab moves on to 8, yet it stays in the segment and ends it. With
    // width 3, "ab" leaves one column, so the two-column kana moves to the next segment. A line
    // that fills the width exactly leaves its break to a segment of its own, as in "abcd" and
    // "\n".
    const Case cases[] = {
        {"exact-width-then-break", "abcd\nxy\n", 4, 8, 1, bytesList({"abcd", "\n", "xy\n"}), 4},
        {"no-break-is-one-line", "abcdefghij", 4, 8, 1, bytesList({"abcd", "efgh", "ij"}), 0},
        {"wide-does-not-fit-the-edge", "ab\x82\xa0\x82\xa2", 3, 8, 1, bytesList({"ab", "\x82\xa0", "\x82\xa2"}), 0},
        {"wide-at-width-1-takes-its-own-segment", "\x82\xa0\x82\xa2", 1, 8, 1, bytesList({"\x82\xa0", "\x82\xa2"}), 0},
        {"tab-past-the-edge-ends-the-segment", "abcd\txy", 6, 8, 1, bytesList({"abcd\t", "xy"}), 0},
        {"tab-stops", "a\tb\tc\n", 100, 4, 1, bytesList({"a\tb\tc\n"}), 9},
        {"break-pairs", "a\r\nb\n\rc\r\r\nd\n\n", 80, 8, 1, bytesList({"a\r\n", "b\n\r", "c\r", "\r\n", "d\n", "\n"}), 1},
        {"end-mark-ends-the-line", "ab\x1a" "cd", 80, 8, 1, bytesList({"ab\x1a", "cd"}), 2},
        {"widest-sums-wrapped-segments", "abcdefg\nab\n", 3, 8, 1, bytesList({"abc", "def", "g\n", "ab\n"}), 7},
        {"jis-escapes-take-no-columns", "\x1b$B$\"$$\x1b(Bab", 4, 8, 2, bytesList({"\x1b$B$\"$$", "\x1b(Bab"}), 0},
        {"utf8-wide-and-half-kana", "\xe3\x81\x82\xef\xbd\xb1z", 3, 8, 4, bytesList({"\xe3\x81\x82\xef\xbd\xb1", "z"}), 0},
        {"utf16-pairs-and-breaks", QByteArray("A\0\r\0\n\0\0\xd8\0\xdc", 10), 80, 8, 5,
         {QByteArray("A\0\r\0\n\0", 6), QByteArray("\0\xd8\0\xdc", 4)}, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        layOut(row.content, row.width, row.tabSize, row.code);
        EXPECT_EQ(pieces(row.content), row.expected);
        EXPECT_EQ(data.widestLine(), row.widest);
        expectContiguous(std::uint64_t(row.content.size()));
        EXPECT_EQ(data.layoutEnd(), LayoutEnd::Complete);
    }
}

// A character whose trail or continuation bytes are missing takes none of
// the bytes that follow: a line break after it still ends the line, a tab or
// ESC is still there, and the broken character shows as one replacement.
TEST_F(CTextDataTest, KeepsWhatFollowsABrokenCharacter)
{
    struct Code {
        TextCode code;
        // Starts a character but lacks at least its last byte, so a decoder that trusts the lead
        // byte would swallow what comes next.
        const char *broken;
    };
    const Code codes[] = {
        {TextCode::ShiftJis, "\x82"},   {TextCode::Euc, "\xa4"},          {TextCode::Utf8, "\xe3"},
        {TextCode::Utf8, "\xe3\x81"}, {TextCode::Utf8, "\xf0\x9f\x98"}, {TextCode::Utf7, "\x82"},
    };
    struct After {
        const char *bytes;
        // Whether the bytes end the line, which decides between two expected segments and one.
        bool breaks;
    };
    const After afters[] = {{"\n", true}, {"\r\n", true}, {"\t", false}, {"\x1b", false}};
    for (const Code &c : codes) {
        for (const After &after : afters) {
            const QByteArray content = QByteArray("a") + c.broken + after.bytes + "b";
            SCOPED_TRACE(testing::Message() << int(c.code) << ' ' << content.toHex().toStdString());
            layOut(content, 80, 8, int(c.code));
            // For E3 followed by "\n" the content is "a", E3, "\n", "b". Chopping the last byte
            // leaves the first line with its break, and "b" is the second.
            const std::vector<QByteArray> lines =
                after.breaks ? std::vector<QByteArray>{content.chopped(1), "b"} : std::vector<QByteArray>{content};
            EXPECT_EQ(pieces(content), lines);
            QString drawn;
            for (std::int64_t i = 0; i < data.lineCount(); ++i) {
                // The QString below is built up to the first zero unit, so the check relies on
                // decodeSegment() terminating its output. The contents here are at most a few
                // units long.
                char16_t out[16];
                ASSERT_TRUE(data.decodeSegment(i, out, 16, 0).ok());
                drawn += QString(reinterpret_cast<const QChar *>(out));
            }
            // decodeSegment() leaves the line break out of its text while decodeText() keeps it,
            // so the two expectations differ only in the rows that break. A tab or ESC appears in
            // both.
            const QString between = QString::fromLatin1(after.bytes);
            EXPECT_EQ(drawn, u"a\uFFFD"_qs + (after.breaks ? QString() : between) + u'b');
            EXPECT_EQ(decodeText(content, c.code), u"a\uFFFD"_qs + between + u'b');
        }
    }
}

// The layout as the rules say it, one classification per character and no
// shortcut, for a text that fits one window.
struct ReferenceLayout {
    std::vector<TextLineOfs_t> segments;
    TextCode code = TextCode::Auto;
    std::uint16_t lineEnds = 0;
    bool control = false;
    std::int64_t widest = 0;
};

// Each round of the outer loop makes one segment and the inner loop takes characters until the
// width, a line end or the length limit stops it. The detector lives through the whole walk,
// because what it learns from one character can change how later ones are read. Classes come from
// TextCodeDetector, so the comparison is about where segments end and which state they record, not
// about the classes themselves.
ReferenceLayout layOutByCharacters(const QByteArray &bytes, int width, int tabSize, TextCode code)
{
    const auto *d = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    ReferenceLayout out;
    TextCodeDetector detector(code, 1);
    // Has to come before the first classify(), so that the bytes are read in the code the mark
    // names. The walk still starts at 0, which makes the mark part of the first segment.
    detector.applyByteOrderMark(d, size);
    std::uint16_t state = kBegins;
    std::int32_t line = 0;
    std::int64_t lineWidth = 0;
    for (std::size_t pos = 0; pos < size;) {
        // The segment copies line and state before the walk changes them. kBegins is then cleared,
        // so a continuation made by wrapping starts without it; only a line end below sets it
        // again.
        TextLineOfs_t segment{pos, line, 0, state};
        state &= ~kBegins;
        int columns = 0;
        std::size_t i = pos;
        bool broken = false;
        // Stops as soon as the width is reached, without looking at the next character. This is
        // why a break after a full segment becomes a segment of its own.
        while (columns < width && i < size) {
            // Nothing in this function sets kDeferred itself; it can get into state only through
            // this call.
            const ClassifiedChar c = detector.classify(d + i, size - i, state);
            // A segment's length is held in 16 bits. Leaving before the character is added keeps
            // the cut between two characters.
            if (i - pos + c.length > 65535)
                break;
            const int charWidth = charColumns(c.charClass);
            if (charWidth == 2) {
                // The test for width > 1 keeps the walk moving: at width 1 a wide character never
                // fits, and refusing it would give an empty segment and an endless outer loop.
                if (width > 1 && columns + 2 > width)
                    break;
                columns += 2;
            } else if (charWidth == 1) {
                ++columns;
            } else if (endsLine(c.charClass)) {
                // Needs the first byte of the line end, so it has to run before i moves past it.
                out.lineEnds |= LineEndKinds::kindOf(c.charClass, d[i]);
                ++line;
                broken = true;
                i += c.length;
                break;
            } else if (c.charClass == CharClass::Tab || c.charClass == CharClass::Utf16Tab) {
                // Moves to the next multiple of tabSize, and from a stop to the one after it: with
                // tab size 3, column 2 goes to 3 and column 3 goes to 6. Columns count from the
                // start of the segment, so tab stops restart after a wrap.
                columns = (columns / tabSize + 1) * tabSize;
            } else if (c.charClass == CharClass::JisKanjiIn) {
                state |= kKanji;
            } else if (c.charClass == CharClass::JisKanjiOut) {
                state &= ~kKanji;
            }
            i += c.length;
        }
        segment.length = std::uint16_t(i - pos);
        out.segments.push_back(segment);
        // Gathers the columns of all segments of one logical line. The sum reaches widest only
        // when a line end closes the line.
        lineWidth += columns;
        if (broken) {
            out.widest = std::max(out.widest, lineWidth);
            lineWidth = 0;
            // A line end finishes deferred detection but leaves kanji mode alone: without an
            // escape out, the next line still starts in it.
            state = (state & ~kDeferred) | kBegins;
        }
        pos = i;
    }
    // Read after the walk, since detection may settle on a code anywhere in the text.
    out.code = detector.code();
    out.control = detector.hasControlCharacters();
    return out;
}

TEST_F(CTextDataTest, LaysOutAsACharacterByCharacterWalkDoes)
{
    // Pieces of every kind the classifiers tell apart, long runs included,
    // strung together at random.
    const QByteArray pieces[] = {
        "a", "word ", "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ", "\t", "\n", "\r", "\r\n", "\n\r", "\f",
        "\x1a", QByteArray(1, '\0'), "\x01", "\x1b", "\x1b$B", "\x1b(B", "\x1b$", "\xef\xbb\xbf", "\xff\xfe",
        "\xe3\x81\x82", "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88", "\xef\xbd\xb1", "\xf0\x9f\x98\x80",
        "\x82\xa0", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9", "\xb1", "\xa4\xa2\xa4\xa4", "\x8e\xb1",
        "\x80", "\xfd", "\xc3", "\xc3\xa9", "\xe3", "\xe3\x81", "$\"", QByteArray("A\0", 2), QByteArray("\r\0\n\0", 4), QByteArray("\0\xd8", 2),
    };
    const TextCode codes[] = {TextCode::Auto,  TextCode::ShiftJis, TextCode::Jis,    TextCode::Euc,
                              TextCode::Utf8,  TextCode::Utf16Le,  TextCode::Utf16Be};
    // Width 1 gives each wide character its own segment, and the odd widths 3 and 7 leave a column
    // unused in a run of wide characters.
    const int widths[] = {1, 2, 3, 7, 80};
    // The seed is fixed, so every run builds the same texts and the round in a failure message is
    // enough to find the text again.
    std::uint32_t seed = 12345;
    // The lowest bits of a generator of this form repeat in very short cycles. Dropping eight of
    // them keeps the remainders taken below from following a pattern.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 12; ++round) {
        QByteArray text;
        // Text of one kind at a time now and then, so that detection and
        // the fast paths have long stretches to work on.
        const std::size_t kinds = round % 3 == 0 ? std::size(pieces) : 1 + next() % 8;
        // With fewer kinds than pieces, a round draws from neighbours in the list, starting here
        // and wrapping at its end: first 5 and kinds 3 use pieces 5, 6 and 7.
        const std::size_t first = next() % std::size(pieces);
        // Long enough for the 64-byte blocks of the fast paths to end at
        // every place in a character.
        while (text.size() < 30000) {
            // The text stops soon after 30000 bytes, well below the 65535 a segment can hold. That
            // limit is therefore not reached here, but in LaysOutHostileContentWithinTheTable.
            const std::size_t k = kinds == std::size(pieces) ? next() % kinds : (first + next() % kinds) % std::size(pieces);
            text += pieces[k];
            // The first three pieces are plain letters, so about one draw in four is followed by
            // ASCII, which moves the characters after it to other places in a block.
            if (next() % 4 == 0)
                text += pieces[next() % 3];
        }
        for (const TextCode code : codes) {
            for (const int width : widths) {
                SCOPED_TRACE(testing::Message() << "round " << round << " code " << int(code) << " width " << width);
                const ReferenceLayout expected = layOutByCharacters(text, width, 3, code);
                TextOpenRequest request;
                request.width = width;
                request.tabSize = 3;
                request.textCode = int(code);
                ASSERT_TRUE(data.openMemory("/t", text, request).ok());
                waitForPass();
                const std::vector<TextLineOfs_t> got = segments();
                // Has to stop the test on a difference, because the loop below indexes both tables
                // with one counter.
                ASSERT_EQ(got.size(), expected.segments.size());
                for (std::size_t i = 0; i < got.size(); ++i) {
                    // Fatal as well: after the first wrong segment nearly all later ones would
                    // differ too and bury the cause.
                    ASSERT_EQ(got[i].offset, expected.segments[i].offset) << "segment " << i;
                    ASSERT_EQ(got[i].length, expected.segments[i].length) << "segment " << i;
                    ASSERT_EQ(got[i].logicalLine, expected.segments[i].logicalLine) << "segment " << i;
                    ASSERT_EQ(got[i].startState, expected.segments[i].startState) << "segment " << i;
                }
                EXPECT_EQ(int(data.textCode()), int(expected.code));
                EXPECT_EQ(data.lineEndKinds(), expected.lineEnds);
                EXPECT_EQ(data.hasControlCharacters(), expected.control);
                EXPECT_EQ(data.widestLine(), expected.widest);
            }
        }
    }
}

TEST_F(CTextDataTest, RecordsTheStateEachSegmentStartsIn)
{
    // JIS: kanji mode holds over the wrap (in it, any two bytes are one
    // character) and is still on where the escape out starts.
    const QByteArray jis = "\x1b$B$\"$$$&$(\x1b(B\nab";
    // The escape takes no columns, so the first segment holds its 3 bytes and two characters of 2
    // columns, 7 bytes in all. The next two characters fill the second segment, and the escape out
    // is left for the third.
    layOut(jis, 4, 8, 2);
    std::vector<TextLineOfs_t> s = segments();
    ASSERT_EQ(pieces(jis), bytesList({"\x1b$B$\"$$", "$&$(", "\x1b(B\n", "ab"}));
    EXPECT_EQ(s[0].startState, kBegins);
    EXPECT_EQ(s[1].startState, kKanji);
    EXPECT_EQ(s[2].startState, kKanji);
    EXPECT_EQ(s[3].startState, kBegins);
    EXPECT_EQ(data.logicalLineOf(3), 1);
    EXPECT_EQ(data.logicalLineOf(99), 1) << "past the end: the last segment's";
    // The last byte of the sequence ESC $ B that switched kanji mode on.
    EXPECT_EQ(data.kanjiInFinal(), 'B');

    // Automatic: bytes that are Shift-JIS, EUC and UTF-8 alike defer
    // detection to the end of the line, wrapped segments included (cut as
    // the fallback's half-width kana).
    const QByteArray ambiguous = "\xc3\xa9\xc3\xa9\xc3\xa9\nab";
    // Six one-column kana at width 3 fill two segments exactly, which leaves the break alone in
    // the third. The new line then starts without the deferred mark.
    layOut(ambiguous, 3);
    s = segments();
    ASSERT_EQ(pieces(ambiguous), bytesList({"\xc3\xa9\xc3", "\xa9\xc3\xa9", "\n", "ab"}));
    EXPECT_EQ(s[0].startState, kBegins);
    EXPECT_EQ(s[1].startState, kDeferred);
    EXPECT_EQ(s[2].startState, kDeferred);
    EXPECT_EQ(s[3].startState, kBegins);
    EXPECT_EQ(int(data.textCode()), int(TextCode::Auto));
}

TEST_F(CTextDataTest, DetectsTheCodeAndTheLineEndsWhileLayingOut)
{
    struct Case {
        const char *name;
        QByteArray content;
        TextCode code;
        // A set of bits, one for each kind of line end met.
        std::uint16_t lineEnds;
        // Set by the NUL in one row; the ESC bytes of the JIS row do not count as control
        // characters.
        bool control;
    };
    const Case cases[] = {
        {"ascii-stays-undecided", "plain\r\ntext\r\n", TextCode::Auto, LineEndKinds::CrLf, false},
        {"utf16-mark", QByteArray("\xff\xfe" "A\0\n\0", 6), TextCode::Utf16Le, LineEndKinds::Lf, false},
        {"utf8-text", "abc\n\xe3\x81\x82 x\n", TextCode::Utf8, LineEndKinds::Lf, false},
        {"nul-switches-to-shift-jis", QByteArray("ab\0cd\r", 6), TextCode::ShiftJis, LineEndKinds::Cr, true},
        {"jis-escape", "ab\x1b$B$\"\x1b(B\n", TextCode::Jis, LineEndKinds::Lf, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        layOut(row.content, 80);
        EXPECT_EQ(int(data.textCode()), int(row.code));
        EXPECT_EQ(data.lineEndKinds(), row.lineEnds);
        EXPECT_EQ(data.hasControlCharacters(), row.control);
        expectContiguous(std::uint64_t(row.content.size()));
    }
}

TEST_F(CTextDataTest, ResolvesTabSizeWidthModeAndCodeFromRequestAndSettings)
{
    // These have to be in place before open(), which works out the values in effect from the
    // request, the file name and the settings.
    settings.Text.Width = 72;
    settings.Text.DefaultTextCode = 4;
    settings.Text.DefaultViewerMode = 1;
    struct Case {
        const char *name;
        const char *file;
        TextOpenRequest request;
        int tabSize;
        // The requested width goes to whichever mode is in effect. In Binary mode 100 becomes the
        // bytes per row and the text width stays at 72; in Text mode 40 becomes the text width and
        // the bytes per row stay at 16.
        int widthSetting;
        int bytesPerRow;
        ViewerMode mode;
        TextCode code;
    };
    // A -1 in a request leaves the choice to the other rules, so "a.txt" gets tab size 8 from them
    // while its width, mode and code come from the request.
    const Case cases[] = {
        {"defaults", "notes.txt", {}, 8, 72, 16, ViewerMode::Text, TextCode::Utf8},
        {"tab4-pattern", "Main.CPP", {}, 4, 72, 16, ViewerMode::Text, TextCode::Utf8},
        {"tab4-dot-rule", "Makefile", {}, 8, 72, 16, ViewerMode::Text, TextCode::Utf8},
        {"request-wins", "a.c", {100, 3, 2, 3}, 3, 72, 100, ViewerMode::Binary, TextCode::Euc},
        {"text-width", "a.txt", {40, -1, 1, 1}, 8, 40, 16, ViewerMode::Text, TextCode::ShiftJis},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        dir.writeFile(row.file, "x\n");
        // There is no wait for the pass: what is checked below has to be settled when open()
        // returns. The next row then opens over a pass that may still be running.
        ASSERT_TRUE(data.open(dir.path() + QString::fromUtf8(row.file), row.request).ok());
        EXPECT_EQ(data.tabSize(), row.tabSize);
        EXPECT_EQ(data.widthSetting(), row.widthSetting);
        EXPECT_EQ(data.bytesPerRow(), row.bytesPerRow);
        EXPECT_EQ(int(data.viewerMode()), int(row.mode));
        EXPECT_EQ(int(data.textCode()), int(row.code));
    }
}

TEST_F(CTextDataTest, FitsTheWidthToTheWindow)
{
    dir.writeFile("text", QByteArray(123456, 'x')); // six digits: a gutter of 8
    ASSERT_TRUE(data.open(dir.path() + "text").ok());
    EXPECT_EQ(data.gutterColumns(), 8);
    EXPECT_EQ(data.setWidth(0), 10000) << "no view has given its metrics yet";
    // The result agrees with (1000 - 2 - 16) / 10 = 98.2, rounded down.
    data.setFitMetrics({1000, 2, 16, 10, false});
    EXPECT_EQ(data.setWidth(0), 98);
    // With the last member true the gutter takes its 8 columns from the 98.
    data.setFitMetrics({1000, 2, 16, 10, true});
    EXPECT_EQ(data.setWidth(0), 90);
    // Here (20 - 2 - 16) / 10 is already 0 before the gutter is taken off, and the result is held
    // at 1, so that a segment has room for a character. Both 0 and -1 ask for a fitted width.
    data.setFitMetrics({20, 2, 16, 10, true});
    EXPECT_EQ(data.setWidth(-1), 1);
    EXPECT_EQ(data.setWidth(50), 50);
    EXPECT_EQ(data.widthSetting(), 50);

    // A file of ten-digit size: the gutter keeps growing with the digits,
    // so that line numbers of big logs still fit.
    dir.writeFile("big");
    QFile big(dir.path() + "big");
    // 3 << 30 is 3221225472, ten digits, and the gutter is again the digits plus 2. Resizing
    // writes no data, and the 64-bit type is needed because the value does not fit in an int.
    ASSERT_TRUE(big.open(QIODevice::ReadWrite) && big.resize(qint64(3) << 30));
    big.close();
    ASSERT_TRUE(data.open(dir.path() + "big").ok());
    EXPECT_EQ(data.gutterColumns(), 12);
}

TEST_F(CTextDataTest, ReopeningRestoresWhatTheUserChanged)
{
    dir.writeFile("a.txt", "one\ntwo\n");
    const QString path = dir.path() + "a.txt";
    ASSERT_TRUE(data.open(path).ok());
    data.rememberState(path, 0);
    EXPECT_TRUE(history.entries().isEmpty()) << "nothing moved and nothing changed";

    data.setTabSize(2);
    data.setWidth(40);
    // The flags are stored with the values and come back on reopening, as changedFlags() shows
    // below. The text code is not among them, so it returns to the default.
    data.markChanged(CTextData::Changed::TabSize | CTextData::Changed::Width);
    data.rememberState(path, 5);
    data.close();

    ASSERT_TRUE(data.open(path).ok());
    EXPECT_EQ(data.rememberedTopLine(), 5);
    EXPECT_EQ(data.tabSize(), 2);
    EXPECT_EQ(data.widthSetting(), 40);
    EXPECT_EQ(data.changedFlags(), CTextData::Changed::TabSize | CTextData::Changed::Width);
    EXPECT_EQ(int(data.textCode()), 0) << "the code was not changed";

    // Binary: the width is kept as bytes per row; the text width comes from
    // the settings again.
    data.setViewerMode(ViewerMode::Binary);
    // Tab size and width are still flagged from the restored state, so only mode and code are
    // marked after this. The 32 and the 2 expected below rely on those earlier flags staying set.
    data.setBytesPerRow(32);
    data.setTextCode(TextCode::Euc);
    data.markChanged(CTextData::Changed::ViewerMode | CTextData::Changed::TextCode);
    data.rememberState(path, 7);
    ASSERT_TRUE(data.open(path).ok());
    EXPECT_EQ(int(data.viewerMode()), int(ViewerMode::Binary));
    EXPECT_EQ(data.bytesPerRow(), 32);
    EXPECT_EQ(data.widthSetting(), int(settings.Text.Width));
    EXPECT_EQ(int(data.textCode()), int(TextCode::Euc));
    EXPECT_EQ(data.tabSize(), 2);

    // Sets one bit and leaves the other options as they are. With it, open() ignores the entry the
    // history still has for this path, and top line, tab size, mode and flags return to defaults.
    settings.Option.FilerOpt |= CTextData::kNoViewStateOption;
    ASSERT_TRUE(data.open(path).ok());
    EXPECT_EQ(data.rememberedTopLine(), 0);
    EXPECT_EQ(data.tabSize(), 8);
    EXPECT_EQ(int(data.viewerMode()), int(ViewerMode::Auto));
    EXPECT_EQ(data.changedFlags(), 0);
}

TEST_F(CTextDataTest, EndsSegmentsAtWindowBoundariesWithoutCuttingCharacters)
{
    // A first line of 9000 bytes, then UTF-8 kana (3 bytes, 2 columns: a
    // segment of 10000 columns needs 15000 bytes) up to the last byte of the
    // first window, which is the CR of a CR LF. The segment that starts
    // 16764000 has less room than that before the window's end: it ends
    // early, on a character boundary, and the CR LF goes to the next window
    // whole.
    const QByteArray kana = "\xe3\x81\x82";
    QByteArray content = QByteArray(8999, 'x') + '\n';
    content.reserve(qsizetype(kWindow) + 16);
    while (content.size() < qsizetype(kWindow) - 1)
        content += kana;
    // Holds only if the window, less its last byte and the first 9000, divides by 3. Should
    // kWindowSize change so that it no longer does, the test stops here instead of checking the
    // wrong boundary.
    ASSERT_EQ(content.size(), qsizetype(kWindow) - 1);
    content += "\r\nb";
    layOut(content, 10000, 8, 4);
    expectContiguous(std::uint64_t(content.size()));
    int early = 0;
    for (const TextLineOfs_t &s : segments()) {
        // Looks only at the kana, not at the first line or at the CR LF and what follows it.
        if (s.offset < 9000 || s.offset >= kWindow - 1)
            continue;
        EXPECT_EQ((s.offset - 9000) % 3, 0u) << "a character cut at " << s.offset;
        EXPECT_EQ(s.logicalLine, 1);
        // Counts segments that neither the width nor a line break ended. If the CR LF had been
        // joined to the last kana, that segment would end in "\n" and early would stay 0.
        if (s.length != 15000 && content.at(qsizetype(s.offset + s.length - 1)) != '\n') {
            ++early;
            // The full segments before it start at 9000 and take 15000 bytes each: 9000 + 1117 x
            // 15000 = 16764000.
            EXPECT_EQ(s.offset, 16764000u);
        }
    }
    EXPECT_EQ(early, 1);
    EXPECT_EQ(data.lineEndKinds(), LineEndKinds::Lf | LineEndKinds::CrLf) << "no lone CR";
    EXPECT_EQ(data.logicalLineOf(data.lineCount() - 1), 2);
}

TEST_F(CTextDataTest, FindsSegmentsByOffset)
{
    const QByteArray content = "abcd\nefgh\nij";
    layOut(content, 80);
    struct Case {
        std::uint64_t offset;
        std::int64_t index;
        std::uint64_t inSegment;
    };
    // A break belongs to the segment it ends, so offset 4 is still in segment 0. An offset past
    // the end gives the last segment, and the distance is not cut to its length: 100 - 10 = 90.
    const Case cases[] = {{0, 0, 0}, {4, 0, 4}, {5, 1, 0}, {9, 1, 4}, {11, 2, 1}, {100, 2, 90}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.offset);
        const CTextData::SegmentPosition found = data.findSegmentWaiting(row.offset, {});
        EXPECT_EQ(found.index, row.index);
        EXPECT_EQ(found.offsetInSegment, row.inSegment);
    }
    EXPECT_EQ(data.segmentOffset(2), 10u);
    EXPECT_EQ(data.segmentOffset(3), 12u) << "past the end: the file size";
}

TEST_F(CTextDataTest, MeasuresDecodesAndMapsSegments)
{
    const QByteArray content = "a\tb\x82\xa0z\r\nnext";
    layOut(content, 80, 4, 1);
    // The limits are bytes first, then columns. The character that crosses the column limit is
    // still taken, so a limit of 6 gives 7 columns, unlike wrapping, which moves a wide character
    // on.
    CTextData::Measure m = data.measureSegment(0, 65536, 6);
    EXPECT_EQ(m.measure.bytes, 5u); // a, TAB to 4, b, the wide one to 7
    EXPECT_EQ(m.measure.columns, 7);
    m = data.measureSegment(0, 65536, 65536);
    // Adds z and the CR LF to the 5 bytes from before. The units are the five characters and one
    // for the line break.
    EXPECT_EQ(m.measure.bytes, 8u);
    EXPECT_EQ(m.measure.units, 6);
    // There are only two segments, so index 5 gives the position at the end of the file and
    // nothing measured.
    m = data.measureSegment(5, 1, 1);
    EXPECT_EQ(m.segmentOffset, std::uint64_t(content.size()));
    EXPECT_EQ(m.measure.bytes, 0u);

    char16_t out[16];
    Result<DecodedSegment> d = data.decodeSegment(0, out, 16, 0);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(QString(reinterpret_cast<const QChar *>(out)), QString::fromUtf8("a\tb\xe3\x81\x82z"));
    EXPECT_EQ(d->endKind, DecodedSegment::kLineBreak | DecodedSegment::kBeginsLogicalLine);
    // Counted in decoded units: the tab follows the "a" at 0.
    EXPECT_EQ(d->lastTabPosition, 1);

    // The content has 12 bytes, so the 100 asked for are cut to the 4 that are left. Starting
    // exactly at the end, as below, is an empty range and not an error.
    Result<ByteSpan> bytes = data.mapRange(8, 100);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->size)), "next");
    bytes = data.mapRange(12, 1);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->size, 0u);
}

TEST_F(CTextDataTest, RelayoutWithTheSizeReadAgainFollowsAFileThatGrew)
{
    const QByteArray first = "one\ntwo\n";
    layOut(first, 80);
    ASSERT_EQ(data.lineCount(), 2);
    // More than one window long, so that following the growth means reaching data beyond the
    // window the first layout used.
    const QByteArray grown = first + QByteArray(qsizetype(kWindow), 'x') + "\nend";
    dir.writeFile("text", grown);
    ASSERT_TRUE(data.relayout(false).ok());
    waitForPass();
    EXPECT_EQ(data.fileSize(), std::uint64_t(first.size())) << "the size stays without a reread";
    ASSERT_TRUE(data.relayout(true).ok());
    waitForPass();
    EXPECT_EQ(data.fileSize(), std::uint64_t(grown.size()));
    expectContiguous(std::uint64_t(grown.size()));
    Result<ByteSpan> tail = data.mapRange(std::uint64_t(grown.size()) - 3, 3);
    ASSERT_TRUE(tail.ok());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(tail->data), qsizetype(tail->size)), "end");

    // The other direction: the large table must give way to a single segment, with nothing of it
    // left.
    dir.writeFile("text", "x");
    ASSERT_TRUE(data.relayout(true).ok());
    waitForPass();
    EXPECT_EQ(data.lineCount(), 1);
    EXPECT_EQ(data.fileSize(), 1u);
}

TEST_F(CTextDataTest, ASecondOpenStopsTheRunningPassBeforeTheTableIsReused)
{
    // 2 GB without a line break, sparse: the pass takes longer than the
    // second open.
    const QByteArray big = dir.encodedPath() + "big";
    dir.writeFile("big");
    // Extends the empty file with zeros that take up no disk space. The LL is needed because 2 <<
    // 30 does not fit in an int.
    ASSERT_EQ(::truncate(big.constData(), 2LL << 30), 0);
    // Atomic because a direct connection runs the lambda in whichever thread emits the signal, and
    // that may not be the test's.
    std::atomic<int> finished{0};
    std::atomic<int> aborted{0};
    QObject::connect(
        &data, &CTextData::layoutFinished, &data,
        [&] {
            ++finished;
            if (data.layoutEnd() == LayoutEnd::Aborted)
                ++aborted;
        },
        Qt::DirectConnection);
    // Qt::DirectConnection above is essential: a queued call would wait for an event loop, and
    // this test runs none.
    TextOpenRequest request;
    request.width = 10000;
    ASSERT_TRUE(data.open(dir.path() + "big", request).ok());
    dir.writeFile("small", "a\nb\n");
    ASSERT_TRUE(data.open(dir.path() + "small", request).ok());
    waitForPass();
    // One signal from the pass that was cut short and one from the pass over "small", so an
    // abandoned pass reports its end too.
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(aborted.load(), 1);
    EXPECT_EQ(pieces("a\nb\n"), bytesList({"a\n", "b\n"}));
    expectContiguous(4);
}

TEST_F(CTextDataTest, ReadsTheTableWhileThePassAppendsToIt)
{
    QByteArray content;
    // 20 MB of short lines keep the pass busy while the loop below reads. The longest line is
    // about 22 bytes, which fits in the 64 units of out.
    for (int i = 0; content.size() < 20 << 20; ++i)
        content += QByteArray::number(i) + " a line of text\n";
    dir.writeFile("lines", content);
    ASSERT_TRUE(data.open(dir.path() + "lines").ok());
    // Returns once segment 100 exists, hence more than 100 lines below, while the pass may go on.
    ASSERT_TRUE(data.waitForLayout(100, std::nullopt, {}));
    EXPECT_GT(data.lineCount(), 100);
    char16_t out[64];
    int looks = 0;
    // The second condition gives at least one look even if the pass has finished by now.
    while (data.isRunning() || looks == 0) {
        // Read once per look, since the pass can add segments between two calls. Everything below
        // goes by this count and relies on entries keeping their index and content once they are
        // in the table.
        const std::int64_t count = data.lineCount();
        const TextLineOfs_t last = *data.segment(count - 1);
        EXPECT_EQ(data.findSegment(last.offset + 1).index, count - 1);
        Result<DecodedSegment> decoded = data.decodeSegment(count - 1, out, 64, 0);
        ASSERT_TRUE(decoded.ok());
        // No line is long enough to wrap, so even the newest segment must already be complete, its
        // break included.
        EXPECT_EQ(decoded->endKind & DecodedSegment::kLineBreak, DecodedSegment::kLineBreak);
        ++looks;
    }
    // An offset the pass has not reached yet is waited for.
    ASSERT_TRUE(data.open(dir.path() + "lines").ok());
    // Lies in the last line, so the search cannot answer from the beginning of the table.
    const std::uint64_t nearEnd = std::uint64_t(content.size()) - 3;
    const CTextData::SegmentPosition found = data.findSegmentWaiting(nearEnd, [] { return true; });
    EXPECT_EQ(data.segmentOffset(found.index) + found.offsetInSegment, nearEnd);
    // The byte before the segment is a break, so it starts at a line start and not in the middle
    // of a line.
    EXPECT_EQ(content.at(qsizetype(data.segmentOffset(found.index)) - 1), '\n');
}

TEST_F(CTextDataTest, OpensAnArchiveMemberFromMemory)
{
    ASSERT_TRUE(data.openMemory("/a.zip\\\\docs/x.c", "int x;\n\treturn;\n").ok());
    waitForPass();
    EXPECT_TRUE(data.isInMemory());
    EXPECT_EQ(data.tabSize(), 4) << "the member's name picks the tab size";
    EXPECT_EQ(data.lineCount(), 2);
    // "int x;\n" takes bytes 0 to 6, so the second line starts at 7.
    Result<ByteSpan> bytes = data.mapRange(7, 8);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->size)), "\treturn;");
    // Asking for the size again must be harmless for a document without a file behind it: the 16
    // bytes stay.
    ASSERT_TRUE(data.relayout(true).ok());
    waitForPass();
    EXPECT_EQ(data.fileSize(), 16u);
}

// --- bad input ---------------------------------------------------------------

TEST_F(CTextDataTest, RefusesWhatIsNoRegularFileAtOnce)
{
    // The kinds of items are the platform's test; here: the document says
    // which text to show and stays closed.
    dir.makeFifo("pipe");
    // Opening a FIFO for reading can block until a writer comes, and /dev/zero has no end, so a
    // document that tried to read either could hang.
    for (const QString &path : {dir.path() + "pipe", QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        Result<void> opened = data.open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().messageId, TextViewTextId::CantOpen);
        EXPECT_EQ(opened.error().errorCode, EINVAL);
        EXPECT_FALSE(data.isOpen());
        EXPECT_FALSE(data.isRunning());
    }
}

TEST_F(CTextDataTest, LaysOutHostileContentWithinTheTable)
{
    QByteArray escapes;
    // 30000 escapes of 3 bytes make 90000 bytes, and 65535 is 3 x 21845, so the first cut can use
    // the full length.
    for (int i = 0; i < 30000; ++i)
        escapes += "\x1b$B";
    // Byte-order marks take no columns either; the kana after them are off
    // by one byte from the largest segment's end.
    QByteArray marksThenKana;
    for (int i = 0; i < 20999; ++i)
        marksThenKana += "\xef\xbb\xbf";
    // Shifts the kana by one byte. They start at 20999 x 3 + 1 = 62998, and of the 2537 bytes left
    // up to 65535 only 845 whole kana fit, 2535 bytes. The first segment therefore ends at 65533.
    marksThenKana += 'x';
    for (int i = 0; i < 2000; ++i)
        marksThenKana += "\xe3\x81\x82";
    struct Case {
        const char *name;
        QByteArray content;
        int width;
        std::vector<int> lengths; // of the segments
    };
    // A NUL takes one column, so 200 of them wrap at 80. In the UTF-16 row the mark has 2 bytes,
    // the two letters 4, and the single byte left over still belongs to the segment, which makes
    // 7.
    const Case cases[] = {
        {"empty", "", 80, {}},
        {"only-nul", QByteArray(200, '\0'), 80, {80, 80, 40}},
        // Zero-column escapes would make one endless segment: cut at the
        // largest length a segment holds, on a character boundary.
        {"only-escapes", escapes, 80, {65535, 90000 - 65535}},
        {"marks-then-kana", marksThenKana, 10000, {65533, 68998 - 65533}},
        {"utf16-odd-byte-count", QByteArray("\xff\xfe" "a\0b\0c", 7), 80, {7}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        layOut(row.content, row.width);
        std::vector<int> lengths;
        for (const TextLineOfs_t &s : segments())
            lengths.push_back(s.length);
        EXPECT_EQ(lengths, row.lengths);
        expectContiguous(std::uint64_t(row.content.size()));
        EXPECT_FALSE(data.isRunning());
    }
    EXPECT_TRUE(data.hasControlCharacters()) << "the lone last byte of UTF-16";
}

TEST_F(CTextDataTest, LaysOutTwoGigabytesWithoutALineBreak)
{
    const QByteArray big = dir.encodedPath() + "big";
    dir.writeFile("big");
    ASSERT_EQ(::truncate(big.constData(), 2LL << 30), 0);
    TextOpenRequest request;
    request.width = 10000;
    ASSERT_TRUE(data.open(dir.path() + "big", request).ok());
    waitForPass();
    EXPECT_EQ(data.layoutEnd(), LayoutEnd::Complete);
    // 2^31 bytes of one column each give 214748 full segments and a last one of 3648 bytes.
    EXPECT_EQ(data.lineCount(), (std::int64_t(2) << 30) / 10000 + 1);
    EXPECT_EQ(data.logicalLineOf(data.lineCount() - 1), 0);
    // A line that no break ends does not count, however long it is.
    EXPECT_EQ(data.widestLine(), 0);
    // The file reads as NUL bytes, and a NUL makes automatic detection settle on Shift-JIS.
    EXPECT_EQ(int(data.textCode()), int(TextCode::ShiftJis));
    // 16 bytes a segment and at most one chunk of 2^20 entries unused.
    EXPECT_LE(data.lineTableBytes(), std::size_t(data.lineCount()) * 16 + (16u << 20) + 4096);
    EXPECT_EQ(data.segmentOffset(data.lineCount() - 1), std::uint64_t(data.lineCount() - 1) * 10000);
}

TEST_F(CTextDataTest, KeepsLayingOutAFileDeletedWhileItsPassRuns)
{
    const QByteArray content = QByteArray(qsizetype(kWindow) * 2, 'z') + "\nlast";
    dir.writeFile("doomed", content);
    ASSERT_TRUE(data.open(dir.path() + "doomed").ok());
    // On POSIX systems a deleted file can still be read through a descriptor opened before. The
    // pass and the mapRange() below therefore must not open the path again.
    ASSERT_EQ(::unlink((dir.encodedPath() + "doomed").constData()), 0);
    waitForPass();
    EXPECT_EQ(data.layoutEnd(), LayoutEnd::Complete);
    expectContiguous(std::uint64_t(content.size()));
    Result<ByteSpan> tail = data.mapRange(std::uint64_t(content.size()) - 4, 4);
    ASSERT_TRUE(tail.ok());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(tail->data), qsizetype(tail->size)), "last");
}

// A file that fails or ends early from a given offset on: a dying disk, or
// another program truncating it while it is shown.
class FailingFile : public platform::ReadableFile {
public:
    FailingFile(std::unique_ptr<platform::ReadableFile> real, std::uint64_t from, int error)
        : m_real(std::move(real)), m_from(from), m_error(error)
    {
    }
    // Reports the full size even when reads end early, so the document learns of the missing part
    // only by reading.
    Result<std::uint64_t> size() override { return m_real->size(); }
    Result<std::size_t> readAt(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) override
    {
        // A read that merely reaches past m_from fails as a whole when an error is set. With
        // m_from at 5 MB, 1 MB read from 4.5 MB gives the error, or just the first half if m_error
        // is 0. From m_from on, the shortened length is 0.
        if (offset + length > m_from) {
            if (m_error)
                return Error::fromErrno(m_error);
            length = offset < m_from ? std::size_t(m_from - offset) : 0;
        }
        return m_real->readAt(offset, buffer, length);
    }

private:
    std::unique_ptr<platform::ReadableFile> m_real;
    std::uint64_t m_from;
    // An errno value; 0 stands for a file that ends early instead of failing.
    int m_error;
};

struct FailingFileSystem : platform::PosixFileSystem {
    // Copied into each file as it is opened, so a change affects only files opened afterwards.
    std::uint64_t from = 0;
    int error = 0;
    Result<std::unique_ptr<platform::ReadableFile>> openForReading(const QString &path) override
    {
        Result<std::unique_ptr<platform::ReadableFile>> file = PosixFileSystem::openForReading(path);
        if (!file)
            return file;
        return std::unique_ptr<platform::ReadableFile>(new FailingFile(std::move(*file), from, error));
    }
};

TEST_F(CTextDataTest, EndsThePassAtAFailedOrShortReadAndKeepsWhatItHas)
{
    // The break at byte 1000 gives a first segment of 1001 bytes, and segments of up to 10000
    // follow.
    const QByteArray content = QByteArray(6 << 20, 'x').replace(1000, 1, "\n");
    FailingFileSystem failing;
    // Declared after failing and so destroyed before it: the override goes away while the file
    // system it refers to still exists.
    platform::ScopedFileSystemOverride installed(failing);
    struct Case {
        const char *name;
        std::uint64_t from;
        int error;
        LayoutEnd end;
    };
    const Case cases[] = {
        {"shrank", 5 << 20, 0, LayoutEnd::FileShrank},
        {"read-error", 5 << 20, EIO, LayoutEnd::ReadFailed},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Both values must be set before layOut(), which opens the file.
        failing.from = row.from;
        failing.error = row.error;
        layOut(content, 10000);
        EXPECT_EQ(data.layoutEnd(), row.end);
        // Also shows that the segments laid out before the failure can still be read.
        const TextLineOfs_t last = *data.segment(data.lineCount() - 1);
        EXPECT_LE(last.offset + last.length, row.from);
        // The pass reads 1 MB at a time.
        EXPECT_GT(last.offset + last.length, row.from - (2 << 20));
        if (row.error) {
            EXPECT_EQ(data.readError(), row.error);
            // The table is kept, but bytes beyond the failure cannot be mapped and give an error
            // of their own.
            Result<ByteSpan> beyond = data.mapRange(row.from + 10, 10);
            ASSERT_FALSE(beyond.ok());
            EXPECT_EQ(beyond.error().messageId, TextViewTextId::FailedToMapFile);
        } else {
            EXPECT_EQ(last.offset + last.length, row.from) << "laid out to where the file ends now";
        }
    }
    // The next file starts clean: an empty one has no pass to report.
    layOut("", 80, -1, -1, "empty");
    // The last row's EIO from 5 MB on is still set, but a file without bytes does not reach it.
    EXPECT_EQ(data.layoutEnd(), LayoutEnd::Complete);
    EXPECT_EQ(data.readError(), 0);

    // Now a read of even one byte fails, so the error comes from open() itself, and the document
    // has to end up closed.
    failing.from = 0;
    failing.error = EIO;
    dir.writeFile("other", "abc");
    Result<void> opened = data.open(dir.path() + "other");
    ASSERT_FALSE(opened.ok()) << "the first window cannot be read";
    EXPECT_EQ(opened.error().messageId, TextViewTextId::FailedToMapFile);
    EXPECT_FALSE(data.isOpen());
}

} // namespace
} // namespace vexo
