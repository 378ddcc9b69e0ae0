/*
 * Pins down how IniFile reads, edits, serializes and updates profile-style settings text. Parsing
 * and editing are tested wholly in memory, while the last two tests go through load() and update()
 * on real paths in a TempDir. The round-trip test sends values through setValue(), serialize() and
 * parse() in turn, so a mismatch between writer and reader shows as a changed value. No state is
 * shared between the tests.
 */
#include "platform/FileSystem.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vexo;

TEST(IniFileTest, ReadsAsTheProfileFunctionsDo)
{
    // One text covers several rules: names match without regard to case, the first of two equal
    // keys wins (771, not 1), blanks around key and value are dropped, and a section that appears
    // twice is searched as one, which is why Late is found under Option.
    const IniFile file = IniFile::parse("; a comment\n"
                                        "[Option]\r\n"
                                        "  Sort = 771  \n"
                                        "sort=1\n"
                                        "Quoted=\"  padded  \"\n"
                                        "Single='x'\n"
                                        "Unbalanced=\"abc\n"
                                        "Empty=\n"
                                        "no equals sign\n"
                                        "[option]\n"
                                        "Late=yes\n"
                                        "[Other]\n"
                                        "Sort=5\n");
    EXPECT_EQ(file.string(u"OPTION", u"sort"), u"771");
    EXPECT_EQ(file.string(u"Option", u"Quoted"), u"  padded  ");
    EXPECT_EQ(file.string(u"Option", u"Single"), u"x");
    // A quote is stripped only together with its partner at the other end, so a lone leading quote
    // stays part of the value.
    EXPECT_EQ(file.string(u"Option", u"Unbalanced"), u"\"abc");
    // A key with nothing after the equals sign has a value, the empty string, whereas a missing
    // key has none. value() keeps the two apart.
    EXPECT_EQ(file.value(u"Option", u"Empty"), QString());
    EXPECT_FALSE(file.value(u"Option", u"Missing").has_value());
    EXPECT_EQ(file.string(u"Option", u"Late"), u"yes");
    EXPECT_EQ(file.integer(u"Other", u"Sort", -1), 5);
    EXPECT_EQ(file.section(u"option").size(), 7);
}

TEST(IniFileTest, IntegersParseAsTheProfileReaderParsesThem)
{
    struct Row {
        const char16_t *text;
        std::optional<qint64> value;
    };
    // Parsing stops at the first character that is no digit, so 7abc gives 7 and 0x10 gives 0.
    // Text without a leading number gives no value rather than zero, and a plus sign is not
    // accepted. Both limits of qint64 parse, but one past the upper limit gives none instead of
    // wrapping or clamping.
    const Row rows[] = {
        {u"12", 12},
        {u"-1", -1},
        {u"  42  ", 42},
        {u"7abc", 7},
        {u"abc", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"+5", std::nullopt},
        {u"0x10", 0},
        {u"9223372036854775807", 9223372036854775807LL},
        {u"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {u"9223372036854775808", std::nullopt},
        {u"99999999999999999999999", std::nullopt},
        {u"\u0661\u0662", std::nullopt}, // other scripts' digits are no digits
    };
    for (const Row &row : rows) {
        // The trace names the row's text on failure, since all rows share one expectation.
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        EXPECT_EQ(IniFile::parseProfileInteger(QString::fromUtf16(row.text)), row.value);
    }
}

TEST(IniFileTest, EveryValueAndKeyRoundTrips)
{
    // Several of these would be lost if written bare: the reader trims outer blanks, strips paired
    // quotes and ends a value at a line break. The last one ends in a lone surrogate, which
    // ordinary UTF-8 encoding cannot carry.
    const QString values[] = {
        u""_qs,
        u"plain"_qs,
        u"  outer blanks  "_qs,
        u"\"quoted\""_qs,
        u"'single'"_qs,
        u"\"only leading"_qs,
        u"trailing\""_qs,
        u"\""_qs,
        u"line\nbreak\r\nand\ttab"_qs,
        u"\\!looks like the marker"_qs,
        u"back\\slash and = sign"_qs,
        u"/j$L \"$P\""_qs,
        u"日本語"_qs,
        u"bad byte "_qs + QChar(0xDCE9),
    };
    // Keys have hazards of their own: an equals sign would end the key early, and a leading
    // semicolon would turn the line into a comment.
    const QString keys[] = {u"key"_qs, u"a=b"_qs, u" padded "_qs, u"[bracket"_qs, u";semi"_qs, u"multi\nline"_qs,
                            u"/home/u/Docs"_qs};
    IniFile file;
    int n = 0;
    for (const QString &value : values)
        file.setValue(u"Values", QString::number(n++), value);
    for (const QString &key : keys)
        file.setValue(u"Keys", key, key);
    // Here the inner quotes are written as they are. The reader takes off just the outer pair, so
    // the text still comes back whole.
    file.setQuotedValue(u"Values", u"quoted", u"/j$L \"$P\""_qs);

    const IniFile reread = IniFile::parse(file.serialize());
    // Values are stored under their position, so the count restarts and the loop keeps the same
    // order to pair each with its original.
    n = 0;
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(reread.string(u"Values", QString::number(n++)), value);
    }
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(reread.string(u"Keys", key), key);
    }
    EXPECT_EQ(reread.string(u"Values", u"quoted"), u"/j$L \"$P\"");
    EXPECT_TRUE(file.serialize().contains("quoted=\"/j$L \"$P\"\""));
}

TEST(IniFileTest, WritingKeepsWhatItDoesNotKnow)
{
    // The _qba suffix applies to the whole joined literal and takes the length from it, so the
    // embedded NUL does not cut the array short.
    const QByteArray original = "; written by hand\n"
                                "[Option]\n"
                                "Sort=771\n"
                                "# note\n"
                                "\n"
                                "[Unknown]\n"
                                "what=ever\n"
                                "garbage\xFF\xFE line\n"
                                "bin\0ary"_qba
                                "\n";
    IniFile file = IniFile::parse(original);
    // The section is named in another case, yet the existing line is changed in place and the
    // header keeps its spelling. The new key below lands after the last entry, ahead of the
    // comment and blank line that follow it.
    file.setValue(u"option", u"Sort", u"1"_qs);
    file.setValue(u"Option", u"New", u"2"_qs);
    const QByteArray written = file.serialize();
    EXPECT_TRUE(written.startsWith("; written by hand\n[Option]\nSort=1\nNew=2\n# note\n\n[Unknown]\n"));
    EXPECT_TRUE(written.contains("garbage\xFF\xFE line\n"));
    EXPECT_TRUE(written.contains("bin\0ary\n"_qba));
}

TEST(IniFileTest, ListSectionsAreReplacedInOneStep)
{
    // List occurs twice. The new entries take the place of the first block, and the second goes
    // away with its header, or 9=dup would still be read as part of the list.
    IniFile file = IniFile::parse("[A]\nx=1\n\n[List]\n0=old\n1=older\n\n[B]\ny=2\n[List]\n9=dup\n");
    file.replaceSection(u"list", {{u"0"_qs, u"new,with,commas"_qs}, {u"1"_qs, u"second"_qs}});
    EXPECT_EQ(file.serialize(), "[A]\nx=1\n\n[List]\n0=new,with,commas\n1=second\n\n[B]\ny=2\n");

    // The fields hold a separator, a backslash, nothing at all and a line break. Splitting must
    // give back four fields, the empty one included.
    const QString fields[] = {u"a,b"_qs, u"back\\slash"_qs, u""_qs, u"line\nbreak"_qs};
    QStringList escaped;
    for (const QString &field : fields)
        escaped.append(IniFile::escapeListField(field, u','));
    EXPECT_EQ(IniFile::splitListFields(escaped.join(u','), u','), QStringList(std::begin(fields), std::end(fields)));
}

TEST(IniFileTest, UpdateRereadsTheFileSoOtherWritersAreKept)
{
    test::TempDir dir;
    const QString path = dir.path() + u"vexofiler.INI"_qs;
    dir.writeFile("vexofiler.INI", "[Option]\nSort=1\n");

    Result<IniFile> ours = IniFile::load(path);
    ASSERT_TRUE(ours.ok());
    // Another instance writes a key meanwhile.
    ASSERT_TRUE(IniFile::update(path, [](IniFile &file) { file.setValue(u"Option", u"Other", u"7"_qs); }).ok());
    // Receives the content that update() wrote, including the key the other writer added.
    IniFile written;
    ASSERT_TRUE(IniFile::update(path, [](IniFile &file) { file.setValue(u"Option", u"Sort", u"2"_qs); }, &written).ok());
    const IniFile onDisk = *IniFile::load(path);
    EXPECT_EQ(onDisk.string(u"Option", u"Other"), u"7");
    EXPECT_EQ(onDisk.string(u"Option", u"Sort"), u"2");
    EXPECT_EQ(written.string(u"Option", u"Other"), u"7");
}

TEST(IniFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    test::TempDir dir;
    // A missing file loads without error, unlike the unreadable one below.
    EXPECT_TRUE(IniFile::load(dir.path() + u"missing.INI"_qs).ok());

    // A folder where the file should be stands for a file that cannot be read.
    dir.makeFolder("broken.INI");
    const QString path = dir.path() + u"broken.INI"_qs;
    EXPECT_FALSE(IniFile::load(path).ok());
    Result<void> written = IniFile::update(path, [](IniFile &file) { file.setValue(u"A", u"b", u"c"_qs); });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().errorCode, EISDIR);
    // NoFollow looks at the item itself, so a link put in its place would not pass for the folder.
    EXPECT_TRUE(platform::realFileSystem().status(path, platform::FileSystem::Links::NoFollow)->isDirectory());
}
