/*
 * Checks the table that turns a file's name and content into a command, from wildcard matching up
 * to storage in the settings and edits from the dialog. A new table already holds built-in types
 * such as *.ZIP and *.JPG, and the tests register on top of them. Lookups go through findType,
 * which tries patterns and header rules before it settles on the fallback kind 4, while entry
 * shows what is stored under one pattern. Kinds are mostly given as plain numbers here.
 */
#include "functions/FileTypeTable.h"
#include "settings/IniFile.h"
#include "settings/StringTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

constexpr std::uint16_t kBuiltIn = FileTypeFlag::BuiltIn;

// Flags of 0 stand for a user's entry, since a built-in one has to carry kBuiltIn.
CFileCommand command(std::uint32_t kind, std::uint16_t flags = 0, const QString &p1 = {}, const QString &p2 = {})
{
    return {kind, flags, p1, p2};
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

TEST(FileTypeTableTest, PatternsMatchAsWildcardsIgnoringCase)
{
    struct Row {
        const char *name;
        QString file;
        QString pattern;
        bool matches;
    };
    // A name without a dot passes for one ending in a dot when the pattern asks for it: README
    // fits both *.* and *., while a.b has its dot already and does not end in it. That assumed dot
    // does not serve a question mark, so a? refuses the name a.
    const Row rows[] = {
        {"extension-any-case", u"a.TXT"_qs, u"*.txt"_qs, true},
        {"no-dot-name-gets-one", u"README"_qs, u"*.*"_qs, true},
        {"no-dot-name-and-star-dot", u"README"_qs, u"*."_qs, true},
        {"dotted-name-and-star-dot", u"a.b"_qs, u"*."_qs, false},
        {"question-is-one-character", u"ab"_qs, u"a?"_qs, true},
        {"question-needs-a-character", u"a"_qs, u"a?"_qs, false},
        {"star-absorbs-question", u"a"_qs, u"a*?"_qs, true},
        {"star-backtracks", u"x.tar.gz"_qs, u"*.tar.gz"_qs, true},
        {"star-backtracks-and-fails", u"x.tar.bz2"_qs, u"*.tar.gz"_qs, false},
        {"whole-name", u"Makefile"_qs, u"makefile"_qs, true},
        {"non-latin", u"\u00e9t\u00e9.txt"_qs, u"\u00c9T\u00c9.*"_qs, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileTypeTable::matchesPattern(row.file, row.pattern), row.matches);
    }
}

TEST(FileTypeTableTest, KeysAndWhoMayReplaceWhom)
{
    FileTypeTable table;
    // Same key whatever the case; extensions and other patterns apart.
    table.registerType(u"*.txt"_qs, command(0, 0, u"gedit"_qs), std::nullopt, false);
    // Both entries are a user's, so the later registration replaces the first.
    table.registerType(u"*.TXT"_qs, command(0, 0, u"kate"_qs), std::nullopt, false);
    EXPECT_EQ(table.entry(u"*.Txt"_qs)->command.parameter1, u"kate"_qs);
    // Only a plain *.ext gives an extension key, in capitals. A second dot or a wildcard in the
    // extension gives an empty key, and the type is then kept as a pattern.
    EXPECT_EQ(FileTypeTable::extensionKeyOf(u"*.gz"_qs), u"GZ"_qs);
    EXPECT_EQ(FileTypeTable::extensionKeyOf(u"*.tar.gz"_qs), QString());
    EXPECT_EQ(FileTypeTable::extensionKeyOf(u"*.t?t"_qs), QString());
    table.registerType(u"*.tar.gz"_qs, command(1), std::nullopt, false);
    table.registerType(u"*.t?t"_qs, command(2), std::nullopt, false);
    // The name fits *.tar.gz and the built-in *.GZ alike, and the pattern wins. In the same way
    // *.t?t beats the registered *.TXT below, giving kind 2 and not 0.
    EXPECT_EQ(table.findType(u"x.tar.gz"_qs, u"gz").command.kind, 1u);
    EXPECT_EQ(table.findType(u"x.gz"_qs, u"gz").command.kind, 5u);
    // The pattern part comes first.
    EXPECT_EQ(table.findType(u"a.txt"_qs, u"txt").command.kind, 2u);
    EXPECT_EQ(table.findType(u"a.TEXT"_qs, u"TEXT").command.kind, 4u) << "the fallback";

    // A user's entry survives a plug-in; a built-in one is replaced by it.
    table.registerType(u"*.ZIP"_qs, command(1), std::nullopt, false);
    // The flags decide: kBuiltIn marks the newcomer as a plug-in's, and the stored entry lacks it,
    // so kind 1 stays.
    table.registerType(u"*.ZIP"_qs, command(3, kBuiltIn, u"axzip.spi"_qs), std::nullopt, false);
    EXPECT_EQ(table.entry(u"*.zip"_qs)->command.kind, 1u);
    table.registerType(u"*.BMP"_qs, command(3, kBuiltIn, u"ifbmp.spi"_qs), std::nullopt, false);
    EXPECT_EQ(table.entry(u"*.BMP"_qs)->command, command(3, kBuiltIn, u"ifbmp.spi"_qs));

    // A rule given keeps the entry's rule when another registration brings
    // none; deleting removes it.
    EXPECT_EQ(table.entry(u"*.JPG"_qs)->header.macroText, u"24"_qs);
    table.registerType(u"*.JPG"_qs, command(9, kBuiltIn, u"jpeg.vph"_qs), std::nullopt, false);
    EXPECT_EQ(table.entry(u"*.JPG"_qs)->header.macroText, u"24"_qs);
    table.deleteType(u"*.JPG"_qs);
    EXPECT_EQ(table.entry(u"*.JPG"_qs), nullptr);
}

TEST(FileTypeTableTest, ArchiverListsMergeWithoutRepeats)
{
    FileTypeTable table;
    const CFileTypeData *zip = table.entry(u"*.ZIP"_qs);
    EXPECT_EQ(zip->command.parameter1, u"7-zip64.dll;WinShell"_qs);
    // One number for each archiver, in the order of the list: 2 for 7-zip64.dll and 10 for
    // WinShell.
    EXPECT_EQ(zip->archiveTypes, (QList<int>{2, 10}));
    EXPECT_EQ(table.entry(u"*.EXE"_qs)->archiveTypes, QList<int>{});

    // A plug-in adds its archiver after the others; a second archiver of
    // the same type is refused and reported, the first stays.
    EXPECT_EQ(table.registerType(u"*.ZIP"_qs, command(5, kBuiltIn, u"axzip.spi, winshell"_qs), std::nullopt, false),
              QStringList{u"winshell"_qs});
    // Looked up again, so that the checks do not depend on a pointer from before the registration.
    zip = table.entry(u"*.ZIP"_qs);
    // The new list is split at the comma and trimmed. axzip.spi is new and goes to the end with
    // type 14; winshell has type 10 like WinShell, so it is left out and returned to the caller.
    EXPECT_EQ(zip->command.parameter1, u"7-zip64.dll;WinShell;axzip.spi"_qs);
    EXPECT_EQ(zip->archiveTypes, (QList<int>{2, 10, 14}));

    // The user's list replaces the old one.
    EXPECT_EQ(table.registerType(u"*.ZIP"_qs, command(5, 0, u"tar64.dll;TAR64.DLL"_qs), std::nullopt, true),
              QStringList{u"TAR64.DLL"_qs});
    // TAR64.DLL differs from the first name only in case, so one 6 remains, and nothing of the
    // earlier 2, 10 and 14.
    EXPECT_EQ(table.entry(u"*.ZIP"_qs)->archiveTypes, QList<int>{6});
}

TEST(FileTypeTableTest, RecognisesFilesByTheirHeaderWhateverTheirName)
{
    test::TempDir dir;
    dir.writeFile("picture.dat", kPngSignature + QByteArray(40, '\0'));
    dir.writeFile("notes.dat", "just text");
    dir.writeFile("short.dat", QByteArray("\x89PN", 3));
    FileTypeTable table;
    // The macro finds the signature at position 0 and +1 moves on to position 1. Three characters
    // from there give the header text PNG that is checked below.
    HeaderRule png = *HeaderRule::make(HeaderRule::FixedLength, 0, 16, 3, HeaderRule::kRecognisesFiles,
                                       u"s(0x89,0x50,0x4e,0x47)+1"_qs);
    // The pattern fits any name, so the rule alone decides: kind 0 means that it matched, kind 4
    // that the search went on to the fallback.
    table.registerType(u"*"_qs, command(0, 0, u"viewer"_qs), png, false);

    struct Row {
        const char *name;
        QString file;
        std::uint32_t kind;
    };
    const Row rows[] = {
        {"signature-found", u"picture.dat"_qs, 0},
        {"other-content-falls-through", u"notes.dat"_qs, 4},
        {"signature-cut-by-the-end", u"short.dat"_qs, 4},
        {"unreadable-file", u"absent.dat"_qs, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // absent.dat is never written. A file that cannot be read counts as not matching and does
        // not make the lookup fail.
        EXPECT_EQ(table.findType(row.file, u"dat", dir.path() + row.file).command.kind, row.kind);
    }
    // Without the path the content cannot be looked at.
    EXPECT_EQ(table.findType(u"picture.dat"_qs, u"dat").command.kind, 4u);
    EXPECT_EQ(table.headerText(dir.path() + u"picture.dat"_qs, u"picture.dat"_qs, u"dat"), u"PNG"_qs);
    // A rule that does not match gives no text at all, which differs from an empty text.
    EXPECT_EQ(table.headerText(dir.path() + u"notes.dat"_qs, u"notes.dat"_qs, u"dat"), std::nullopt);
}

TEST(FileTypeTableTest, PluginsAreScannedOnceWhenNothingMatches)
{
    FileTypeTable table;
    int scans = 0;
    // The scanner gets the table itself and registers into it while a lookup is under way, so
    // findType must cope with new entries appearing.
    table.setPluginScanner([&scans](FileTypeTable &t) {
        ++scans;
        t.registerType(u"*.PI"_qs, command(3, kBuiltIn, u"ifpi.spi"_qs), std::nullopt, false);
    });
    EXPECT_EQ(table.findType(u"a.txt"_qs, u"txt").command.kind, 0u + FileTypeKind::TextViewer);
    EXPECT_EQ(table.findType(u"b.pi"_qs, u"pi").command.parameter1, u"ifpi.spi"_qs);
    // Nothing fits this name even after the scan, and it must still not start a second one.
    EXPECT_EQ(table.findType(u"c.none"_qs, u"none").command.kind, 0u + FileTypeKind::TextViewer);
    EXPECT_EQ(scans, 1);
}

TEST(FileTypeTableTest, SettingsSectionsRoundTrip)
{
    // A line holds the kind, the flags and two parameters, then the header rule, whose last two
    // fields are its flags and its macro. Commas separate the fields, so a comma inside a
    // parameter is stored as %2C and a percent sign as %25. In the second section a key may
    // repeat, one line for each additional command.
    const QByteArray text = "[FileType2]\n"
                            "*.txt=0,2,/usr/bin/gedit,--tab %25 100%25%2C a,0,0,512,0,0,\n"
                            "*.JPG=2,1,,,1,0,256,0,32,30\n"
                            "*.MP3=4,1,,,1,0,1024,0,1,-s(0x54,0x41,0x47)+3\n"
                            "*.BAD=7,0,,,1,0,256,0,0,s(1\n"
                            "*.tar.xz=5,0,tar64.dll,,0,0,512,0,0,\n"
                            "*.odd=42,0,,,0,0,0,0,0,\n"
                            "[FileTypeMulti]\n"
                            "*.TXT=4,12,80,4\n"
                            "*.TXT=0,0,kate,\"$F\"\n";
    FileTypeTable table;
    table.load(IniFile::parse(text));

    const CFileTypeData *txt = table.entry(u"*.TXT"_qs);
    ASSERT_TRUE(txt);
    // Decoded, 100%25%2C becomes "100%,". The comma no longer splits the field.
    EXPECT_EQ(txt->command, command(0, 2, u"/usr/bin/gedit"_qs, u"--tab % 100%, a"_qs));
    EXPECT_EQ(table.entry(u"*.JPG"_qs)->header.macroText, u"30"_qs);
    EXPECT_EQ(table.entry(u"*.JPG"_qs)->header.ruleFlags, 0x20u);
    // The entry itself is kept with its kind; only the rule is dropped.
    EXPECT_EQ(table.entry(u"*.BAD"_qs)->header.format, 0u) << "a malformed macro leaves no rule";
    // Kind 42 is not known, so the whole line is skipped.
    EXPECT_EQ(table.entry(u"*.ODD"_qs), nullptr);
    // Lists the additional commands in file order, without the type's own one from the first
    // section.
    EXPECT_EQ(table.commands(u"*.txt"_qs), (QList<CFileCommand>{command(4, 12, u"80"_qs, u"4"_qs),
                                                                command(0, 0, u"kate"_qs, u"\"$F\""_qs)}));
    EXPECT_EQ(table.findCommands(u"notes.txt"_qs)->size(), 2);

    IniFile written;
    table.writeTo(written);
    // The order counts as well: plain extensions come first, sorted, and other patterns such as
    // *.TAR.XZ follow.
    QStringList keys;
    for (const IniFile::Entry &line : written.section(FileTypeTable::kSection))
        keys.append(line.first);
    // Built-in entries still as shipped are not written; built-in ones with
    // a changed rule are, whatever part of the rule changed.
    EXPECT_EQ(keys, (QStringList{u"*.BAD"_qs, u"*.JPG"_qs, u"*.MP3"_qs, u"*.TXT"_qs, u"*.TAR.XZ"_qs}));
    EXPECT_EQ(written.string(FileTypeTable::kSection, u"*.TXT"),
              u"0,2,/usr/bin/gedit,--tab %25 100%25%2C a,0,0,512,0,0,"_qs);
    EXPECT_EQ(written.string(FileTypeTable::kSection, u"*.MP3"), u"4,1,,,1,0,1024,0,1,-s(0x54,0x41,0x47)+3"_qs);

    FileTypeTable reread;
    // Goes through the serialised text rather than the IniFile object, so the escaping is tested
    // on the way out and on the way in.
    reread.load(IniFile::parse(written.serialize()));
    for (const QString &pattern : table.patterns()) {
        SCOPED_TRACE(pattern.toStdString());
        ASSERT_TRUE(reread.entry(pattern));
        EXPECT_EQ(*reread.entry(pattern), *table.entry(pattern));
        EXPECT_EQ(reread.commands(pattern), table.commands(pattern));
    }
    // The loop visits the first table's patterns only, so this also catches extra or reordered
    // ones in the second.
    EXPECT_EQ(reread.patterns(), table.patterns());
}

TEST(FileTypeTableTest, DialogEditsKeepOneEntryAndDecideBuiltIn)
{
    FileTypeTable table;
    // A copy, because the entry is changed and later moved away while this rule is still needed.
    const HeaderRule jpgRule = table.entry(u"*.JPG"_qs)->header;

    // Only the rule changed: still built-in, written because the rule differs.
    HeaderRule changed = jpgRule;
    changed.readSize = 128;
    // The first command in the list is the type's own. It carries no built-in flag here, yet the
    // entry stays built-in: applyEdit works that out from the unchanged kind.
    table.applyEdit(u"*.JPG"_qs, u"*.jpg"_qs, changed, {command(2)});
    EXPECT_TRUE(table.entry(u"*.JPG"_qs)->isBuiltIn());
    IniFile written;
    table.writeTo(written);
    EXPECT_EQ(written.section(FileTypeTable::kSection).size(), 1);

    // The kind changed: a user entry now.
    table.applyEdit(u"*.JPG"_qs, u"*.JPG"_qs, jpgRule, {command(0, 0, u"gimp"_qs, u"$F"_qs)});
    EXPECT_FALSE(table.entry(u"*.JPG"_qs)->isBuiltIn());

    // A new pattern moves the entry and its commands; nothing stays behind.
    table.applyEdit(u"*.JPG"_qs, u"*.jp?g"_qs, jpgRule,
                    {command(0, 0, u"gimp"_qs, u"$F"_qs), command(1), command(4, 0x0024, u"72"_qs, u"8"_qs)});
    EXPECT_EQ(table.entry(u"*.JPG"_qs), nullptr);
    EXPECT_EQ(table.patterns().count(u"*.JP?G"_qs), 1);
    // Of the three commands given, the first became the type's own, so two are left as additional
    // ones.
    EXPECT_EQ(table.commands(u"*.JP?G"_qs), (QList<CFileCommand>{command(1), command(4, 0x0024, u"72"_qs, u"8"_qs)}));
    table.writeTo(written);
    // written still held the *.JPG line from the first call. A count of 1 shows that writeTo
    // replaces the section and does not add to it.
    EXPECT_EQ(written.section(FileTypeTable::kSection).size(), 1);
    EXPECT_EQ(written.section(FileTypeTable::kCommandSection).size(), 2);

    // The text is the number behind an ampersand, the kind's name and, only if there are
    // parameters, a dash and the parameters.
    EXPECT_EQ(FileTypeTable::popupItemText(2, command(4, 0x0024, u"72"_qs, u"8"_qs)),
              u"&2 "_qs + FileTypeTable::kindName(4) + u" - 72 8"_qs);
    EXPECT_EQ(FileTypeTable::popupItemText(1, command(1)), u"&1 "_qs + FileTypeTable::kindName(1));
}
