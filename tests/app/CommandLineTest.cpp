/*
 * Checks how program arguments become startup state. Words are first sorted into flags, at most
 * two paths and an optional settings value; applyTo then turns the paths into start directories
 * and cursor names in AppSettings, and completeStartDirectories settles what they finally hold.
 * The pure string steps run from tables, while path resolution works on real files in a temporary
 * directory, because its result depends on what exists on disk.
 */
#include "app/CDirApp.h"
#include "app/CommandLine.h"
#include "platform/FileName.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(CommandLineTest, WordsBecomeFlagsPathsAndTheSettingsFile)
{
    struct Row {
        const char *name;
        QStringList words;
        std::uint32_t flags;
        QString path0, path1;
        std::optional<QString> ini;
    };
    using namespace CommandLineFlag;
    // Options match without regard to case and may run on past the known name, so "-execute" gives
    // Exec, but a shortened "-NOEX" sets nothing and isn't taken as a path either. Opposite flags
    // don't cancel each other: NoMulti and Multi end up set together. A third path is dropped.
    const Row rows[] = {
        {"one-path", {u"/tmp"_qs}, 0, u"/tmp"_qs, {}, {}},
        {"three-paths", {u"a"_qs, u"b"_qs, u"c"_qs}, 0, u"a"_qs, u"b"_qs, {}},
        {"case-and-prefix", {u"-noexec"_qs, u"-NOTACT"_qs}, NoExec | NotAct, {}, {}, {}},
        {"execute-is-exec", {u"-execute"_qs}, Exec, {}, {}, {}},
        {"nomulti-and-multi", {u"-NOMULTI"_qs, u"-MULTI"_qs}, NoMulti | Multi, {}, {}, {}},
        {"short-option-never-matches", {u"-NOEX"_qs, u"-ACT"_qs}, 0, {}, {}, {}},
        {"lone-hyphen-and-slash-are-paths", {u"-"_qs, u"/"_qs}, 0, u"-"_qs, u"/"_qs, {}},
        {"slash-starts-a-path", {u"/NOEXEC"_qs}, 0, u"/NOEXEC"_qs, {}, {}},
        {"ini", {u"-INI=work"_qs, u"x"_qs}, 0, u"x"_qs, {}, u"work"_qs},
        {"blanks-and-quotes-survive", {u"my \"odd\" name"_qs}, 0, u"my \"odd\" name"_qs, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = CommandLine::fromArguments(row.words);
        EXPECT_EQ(line.flags, row.flags);
        EXPECT_EQ(line.paths[0], row.path0);
        EXPECT_EQ(line.paths[1], row.path1);
        EXPECT_EQ(line.iniValue, row.ini);
    }

    // A quote groups blanks only where it opens a word; inside a word, as in d"e, it is an
    // ordinary character. An unclosed quote runs to the end of the text and keeps its trailing
    // blanks.
    EXPECT_EQ(CommandLine::splitWords(u"a \"b c\"\td\"e"_qs), (QStringList{u"a"_qs, u"b c"_qs, u"d\"e"_qs}));
    EXPECT_EQ(CommandLine::splitWords(u"x \"unbalanced  "_qs), (QStringList{u"x"_qs, u"unbalanced  "_qs}));
    EXPECT_EQ(CommandLine::splitWords(u"  "_qs), QStringList());

    struct IniRow {
        const char16_t *value;
        const char16_t *expected;
    };
    // A bare name lands beside the default settings file, while one with a slash is resolved
    // against the current directory. The extension is added only when the name has none, so
    // "a.b.c" stays as it is and ".INI", which has no stem, falls back to the default file.
    const IniRow iniRows[] = {
        {u"work", u"/opt/tools/work.INI"},
        {u"/cfg/a.txt", u"/cfg/a.txt"},
        {u"sub/b", u"/cwd/sub/b.INI"},
        {u".INI", u"/opt/tools/vexofiler.INI"},
        {u"", u"/opt/tools/vexofiler.INI"},
        {u"a.b.c", u"/opt/tools/a.b.c"},
    };
    for (const IniRow &row : iniRows) {
        SCOPED_TRACE(QString::fromUtf16(row.value).toStdString());
        EXPECT_EQ(CommandLine::settingsPathFor(u"/opt/tools/vexofiler.INI"_qs, QString::fromUtf16(row.value), u"/cwd/"_qs),
                  QString::fromUtf16(row.expected));
    }

    EXPECT_EQ(CDirApp::splitProgramPath(u"/opt/vexo/vexofiler"_qs), std::make_pair(u"/opt/vexo/"_qs, u"vexofiler"_qs));
    // A leading dot belongs to the name and starts no extension; otherwise just the last extension
    // goes, so "a.b.c" gives "a.b".
    EXPECT_EQ(CDirApp::splitProgramPath(u"/x/.hidden"_qs), std::make_pair(u"/x/"_qs, u".hidden"_qs));
    EXPECT_EQ(CDirApp::splitProgramPath(u"/x/a.b.c"_qs), std::make_pair(u"/x/"_qs, u"a.b"_qs));
}

TEST(CommandLineTest, PathsBecomeStartDirectoriesAndCursorNames)
{
    test::TempDir dir;
    dir.writeFile("folder/file.txt");
    // The byte E9 alone isn't valid UTF-8. Decoding keeps it as the lone surrogate DCE9, so the
    // name can still be found on disk.
    dir.writeFile("caf\xE9/x");
    const QString odd = platform::decodeFileName(dir.encodedPath() + "caf\xE9");

    AppSettings settings;
    CommandLine line = CommandLine::fromArguments({dir.path() + u"folder/file.txt"_qs, u"missing"_qs});
    line.applyTo(settings, dir.path());
    EXPECT_EQ(settings.startDirectory[0], dir.path() + u"folder/"_qs);
    EXPECT_EQ(settings.startCursorName[0], u"file.txt");
    EXPECT_EQ(settings.startDirectory[1], QString()); // dropped: it does not exist

    // The same settings object is reused, so the cursor name "file.txt" from the first call must
    // be cleared when the new path is a directory. The ftp address is kept although it names
    // nothing on disk.
    line = CommandLine::fromArguments({u"caf"_qs + QChar(0xDCE9), u"ftp://host/pub/"_qs});
    line.applyTo(settings, dir.path());
    EXPECT_EQ(settings.startDirectory[0], odd + u'/');
    EXPECT_EQ(settings.startCursorName[0], QString());
    EXPECT_EQ(settings.startDirectory[1], u"ftp://host/pub/");

    // On a first run the home directory replaces both sides, even though the command line has just
    // filled them.
    settings.firstRun = true;
    settings.completeStartDirectories(u"/cwd/"_qs, u"/home/u/"_qs);
    EXPECT_EQ(settings.startDirectory[0], u"/home/u/");
    EXPECT_EQ(settings.startDirectory[1], u"/home/u/");
}
