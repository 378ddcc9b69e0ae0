/*
 * Runs table-driven checks on finding a piece of text inside a file's bytes. A short offset macro
 * is compiled to a byte program, the program is evaluated over the loaded data to give a start
 * position, and a rule then cuts the text there by terminator, stored length or fixed length and
 * decodes it. The first two tests take the macro alone, the third runs whole rules on real files
 * in a temporary directory, and the last feeds bytes straight to the decoder. A missing optional
 * stands for "no result", whether from a malformed macro, an offset outside the data or a file
 * that can't be read.
 */
#include "functions/HeaderRule.h"
#include "functions/OffsetMacro.h"
#include "platform/PosixFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vexo;

// The stored form is the normalised text of a program: offsets in decimal, search bytes in hex,
// needless blanks gone. Numbers keep their low eight bits, so 300 becomes 300 - 256 = 44 and 0x1ff
// (511) becomes 255.
TEST(OffsetMacroTest, CompilesToTheStoredForm)
{
    struct Row {
        const char *name;
        QString text;
        std::optional<QString> stored; // none: malformed
    };
    const Row rows[] = {
        {"number", u"8"_qs, u"8"_qs},
        {"hex-and-blanks", u" 0x1F + s( 0xff , 3 ) "_qs, u"31+s(0xff,0x3)"_qs},
        {"modulo-256", u"300 0x1ff"_qs, u"44 255"_qs},
        {"backward-search", u"-S(84,65,71)+3"_qs, u"-s(0x54,0x41,0x47)+3"_qs},
        {"empty", u""_qs, u""_qs},
        {"hex-without-digits", u"0x"_qs, std::nullopt},
        {"unknown-character", u"8*2"_qs, std::nullopt},
        {"unclosed-search", u"s(1,2"_qs, std::nullopt},
        {"empty-search", u"s()"_qs, std::nullopt},
        {"search-without-parenthesis", u"s 1"_qs, std::nullopt},
        // Two bytes a move: 511 of them and the end fill the 1024 bytes.
        {"longest", u"1 "_qs.repeated(511).trimmed(), u"1 "_qs.repeated(511).trimmed()},
        {"too-long", u"1 "_qs.repeated(512), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QByteArray> program = OffsetMacro::compile(row.text);
        // This has to be an ASSERT: if one side were empty and the other not, the lines below
        // would dereference an empty optional.
        ASSERT_EQ(program.has_value(), row.stored.has_value());
        if (!program)
            continue;
        EXPECT_LE(program->size(), OffsetMacro::kMaximumSize);
        EXPECT_EQ(OffsetMacro::text(*program), *row.stored);
        // The stored form compiles to the same program.
        EXPECT_EQ(OffsetMacro::compile(*row.stored), program);
    }
}

// A position counts only if it lands on an existing byte: with 16 bytes, 15 is accepted and 16 is
// not. That is also why an empty macro gives 0 on one byte but nothing on empty data.
TEST(OffsetMacroTest, EvaluatesInsideTheDataOnly)
{
    // The size is passed because the header holds zero bytes, at which the plain constructor would
    // stop. The 0xFF then sits at index 8, so the search plus 2 gives 10, the length byte before
    // "Title".
    const QByteArray midi = QByteArray("MThd\0\0\0\6", 8) + "\xFF\x03\x05Title";
    // This is 100 + 7 + 20 = 127 bytes. The row that appends a second "TAG" expects 127 + 3 = 130;
    // a search that found the first one would give 103.
    const QByteArray id3 = QByteArray(100, 'x') + "TAGSong" + QByteArray(20, 'y');
    struct Row {
        const char *name;
        QString macro;
        QByteArray data;
        bool fromEnd;
        std::optional<qsizetype> expected;
    };
    const Row rows[] = {
        {"offset", u"8"_qs, QByteArray(16, 'a'), false, 8},
        {"offset-at-last-byte", u"15"_qs, QByteArray(16, 'a'), false, 15},
        {"offset-past-the-end", u"16"_qs, QByteArray(16, 'a'), false, std::nullopt},
        {"search-then-move", u"s(0xff,0x3)+2"_qs, midi, false, 10},
        {"search-finds-nothing", u"s(0xff,0x3)+2"_qs, QByteArray(300, 'a'), false, std::nullopt},
        {"search-pattern-cut-by-the-end", u"s(0x61,0x62)"_qs, QByteArray("xxxa"), false, std::nullopt},
        {"last-occurrence-from-the-end", u"-s(0x54,0x41,0x47)+3"_qs, id3 + "TAGLast", true,
         id3.size() + 3},
        {"moving-before-the-start", u"-5"_qs, QByteArray(4, 'a'), false, std::nullopt},
        {"empty-data", u""_qs, QByteArray(), false, std::nullopt},
        {"empty-macro-is-the-first-byte", u""_qs, QByteArray("a"), false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QByteArray> program = OffsetMacro::compile(row.macro);
        ASSERT_TRUE(program);
        EXPECT_EQ(OffsetMacro::evaluate(*program, row.data, row.fromEnd), row.expected);
    }
}

namespace {

// The parameters are ordered by how often the rows set them, while make() takes the terminator
// second and the macro last. The result is dereferenced unchecked, so pass only values that make()
// accepts.
HeaderRule rule(std::uint32_t format, std::uint32_t readSize, const QString &macro, std::uint32_t fixedLength = 0,
                std::uint8_t terminator = 0, std::uint32_t flags = 0)
{
    return *HeaderRule::make(format, terminator, readSize, fixedLength, flags, macro);
}

// Reads fail with EIO, as from a dying disk.
struct FailingReads : platform::PosixFileSystem {
    Result<QByteArray> readFilePart(const QString &path, std::int64_t, bool) override
    {
        return Error::fromErrno(EIO, path);
    }
};

} // namespace

// The rows use format 1 for text up to the terminator, 2 for a length byte followed by the text,
// and 3 for a fixed length. Format 0 yields nothing. Lengths that run past the data are cut to
// what is there.
TEST(HeaderRuleTest, CutsTheTextOutOfTheFile)
{
    test::TempDir dir;
    const QByteArray id3Tail = "TAG" + QByteArray("Song title") + QByteArray(20, '\0') + QByteArray(94, ' ');
    // The file has 1000 + 127 = 1127 bytes, so the last 512 start at 615 and "TAG" lies 385 bytes
    // into them. The title ends at the first of its zero bytes.
    dir.writeFile("song.mp3", QByteArray(1000, '\x55') + id3Tail);
    // At 8 bytes this is shorter than the 512 to be read from the end, which yields no text
    // although "TAG" is present. Reading from the start has no such demand: the 17 bytes of
    // stop.mag satisfy a read size of 256.
    dir.writeFile("short.mp3", "TAGShort");
    dir.writeFile("tune.mid", QByteArray("MThd\0\0\0\6", 8) + "\xFF\x03\x05Title and more");
    // The length byte 0xC8 promises 200 bytes, but 50 follow.
    dir.writeFile("long.mid", "\xFF\x03\xC8" + QByteArray(50, 'p'));
    // The literal is split because "abc" are hex digits and would otherwise be taken into the \x03
    // escape.
    dir.writeFile("exact.mid", "\xFF\x03\x03" "abc");
    dir.writeFile("fixed.rcp", QByteArray(32, '-') + "0123456789");
    // The terminator 0x80 is negative in a signed char, so a comparison that mixes signed and
    // unsigned bytes would run past it.
    dir.writeFile("stop.mag", "12345678Name\x80rest");
    dir.writeFile("utf8.mag", "12345678\xE6\x97\xA5\xE6\x9C\xAC");
    // Opening a FIFO for reading blocks until a writer appears, so a rule that opened it would
    // hang the test instead of failing it.
    dir.makeFifo("pipe.mag");
    const QString d = dir.path();
    struct Row {
        const char *name;
        HeaderRule rule;
        QString file;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"id3-title-from-the-end", rule(1, 512, u"-s(0x54,0x41,0x47)+3"_qs, 0, 0, HeaderRule::kFromEnd),
         u"song.mp3"_qs, u"Song title"_qs},
        {"file-shorter-than-read-size", rule(1, 512, u"-s(0x54,0x41,0x47)+3"_qs, 0, 0, HeaderRule::kFromEnd),
         u"short.mp3"_qs, std::nullopt},
        {"pascal-string", rule(2, 256, u"s(0xff,0x3)+2"_qs), u"tune.mid"_qs, u"Title"_qs},
        {"pascal-length-cut-to-the-data", rule(2, 256, u"s(0xff,0x3)+2"_qs), u"long.mid"_qs, QString(50, u'p')},
        {"pascal-string-ending-with-the-data", rule(2, 256, u"s(0xff,0x3)+2"_qs), u"exact.mid"_qs, u"abc"_qs},
        {"fixed-length-cut-to-the-data", rule(3, 256, u"32"_qs, 64), u"fixed.rcp"_qs, u"0123456789"_qs},
        {"terminator-above-0x7f", rule(1, 256, u"8"_qs, 0, 0x80), u"stop.mag"_qs, u"Name"_qs},
        {"utf8-text", rule(1, 256, u"8"_qs), u"utf8.mag"_qs, u"\u65E5\u672C"_qs},
        {"offset-past-the-end", rule(1, 256, u"200"_qs), u"stop.mag"_qs, std::nullopt},
        {"no-format", rule(0, 256, u"8"_qs), u"stop.mag"_qs, std::nullopt},
        {"fifo-is-never-opened", rule(1, 256, u"8"_qs), u"pipe.mag"_qs, std::nullopt},
        {"missing-file", rule(1, 256, u"8"_qs), u"absent.mag"_qs, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule.headerText(d + row.file), row.expected);
    }

    // This comes after the loop so that the rows read real files. The fake is declared before the
    // override, so it is destroyed after it.
    FailingReads failing;
    platform::ScopedFileSystemOverride override(failing);
    EXPECT_EQ(rule(1, 256, u"8"_qs).headerText(d + u"stop.mag"_qs), std::nullopt);
    EXPECT_FALSE(rule(1, 256, u"8"_qs).matchesFile(d + u"stop.mag"_qs));
}

TEST(HeaderRuleTest, DecodesByTheTextCode)
{
    struct Row {
        const char *name;
        QByteArray bytes;
        std::uint32_t code;
        QString expected;
    };
    // Without a code the bytes are tried in turn: a byte order mark decides and is dropped from
    // the text, valid UTF-8 is taken as such, and the rest is read as Shift-JIS. 0x93 can't begin
    // a UTF-8 character, which sends that row to the last case.
    const Row rows[] = {
        {"shift-jis", "\x93\xfa\x96\x7b", 0x20, u"\u65E5\u672C"_qs},
        {"euc", "\xc6\xfc\xcb\xdc", 0x40, u"\u65E5\u672C"_qs},
        {"utf-16-little-endian", QByteArray("\xE5\x65\x2C\x67", 4), 0x60, u"\u65E5\u672C"_qs},
        {"utf-16-big-endian", QByteArray("\x65\xE5\x67\x2C", 4), 0x70, u"\u65E5\u672C"_qs},
        {"no-code-utf8", "\xE6\x97\xA5", 0, u"\u65E5"_qs},
        {"no-code-not-utf8-is-shift-jis", "\x93\xfa", 0, u"\u65E5"_qs},
        {"no-code-byte-order-mark", QByteArray("\xFF\xFE\xE5\x65", 4), 0, u"\u65E5"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HeaderRule::decode(row.bytes, row.code), row.expected);
    }
}
