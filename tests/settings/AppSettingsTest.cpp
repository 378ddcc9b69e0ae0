/*
 * Checks how settings are read from INI text, repaired when values are unusable, written back and
 * located on disk. Most tests parse text in memory through readFrom; the file tests set iniPath
 * first and then call load, write or updateFile. A second AppSettings object reads what the first
 * one wrote, so agreement between them proves the round trip through the text and not just the
 * values in memory.
 */
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

AppSettings readFrom(const QByteArray &text, int dpi = 96)
{
    AppSettings settings;
    // Set before read(), because a missing SavedDpi takes its default from the current value: 144
    // gives 144 in the first test.
    settings.currentDpi = dpi;
    settings.read(IniFile::parse(text));
    return settings;
}

} // namespace

TEST(AppSettingsTest, MissingKeysGiveTheDefaults)
{
    const AppSettings settings = readFrom("");
    EXPECT_EQ(settings.Option.Sort, 0x0303);
    EXPECT_EQ(settings.Option.FilerOpt, 0x1005007Cu);
    EXPECT_EQ(settings.Option.QueryFlag, 0x2F);
    EXPECT_EQ(settings.Option.IncrementalSearchShift, 1);
    EXPECT_EQ(settings.Option.SavedDpi, 96);
    EXPECT_EQ(settings.Option.Language, 1);
    EXPECT_EQ(settings.Dir.COL_DIR, 0xFFFF00u);
    EXPECT_EQ(settings.Text.Tab4Files, u"*.c,*.cpp,*.h");
    EXPECT_EQ(settings.Graph.Flag, 0x6Bu);
    EXPECT_EQ(settings.Msg.Prompt, u"Ready");
    EXPECT_EQ(settings.IncrementalSearch.FromTop, 1);
    EXPECT_EQ(readFrom("", 144).Option.SavedDpi, 144);

    AppSettings first;
    // Has to be set before read(), since it changes a default: Language becomes 0 on a first run
    // and 1 otherwise.
    first.firstRun = true;
    first.read(IniFile());
    EXPECT_EQ(first.Option.Language, 0);
}

TEST(AppSettingsTest, ValuesOutsideTheirWidthOrRangeGiveTheDefault)
{
    struct Row {
        const char *name;
        const char *line;
        // Results are widened to 64 bits, so that signed fields keep -1 and unsigned ones such as
        // 0x80000000 stay positive in the comparison.
        std::function<qint64(const AppSettings &)> field;
        qint64 expected;
    };
    // Narrow fields first keep their low bits and are then checked for range. 65537 leaves 1 in 16
    // bits and 261 leaves 5 in 8 bits, both accepted, while 256 leaves 0 for MigemoMinChar, which
    // is out of range and gives 3. 65535 becomes -1 the same way. A number beyond 32 bits is not
    // cut: 4294967296 would leave 0, but FilerOpt gets its default. Digits before other text
    // count, so "7 seconds" is 7.
    const Row rows[] = {
        {"not-a-number", "[Option]\nSort=abc", [](auto &s) { return s.Option.Sort; }, 0x0303},
        {"minus-one-means-none", "[Option]\nIncrementalSearchShift=-1", [](auto &s) { return s.Option.IncrementalSearchShift; }, -1},
        {"65535-is-minus-one", "[Option]\nIncrementalSearchShift=65535", [](auto &s) { return s.Option.IncrementalSearchShift; }, -1},
        {"shift-out-of-range", "[Option]\nIncrementalSearchShift=9", [](auto &s) { return s.Option.IncrementalSearchShift; }, 1},
        {"16-bit-keeps-low-bits", "[Option]\nSort=65537", [](auto &s) { return s.Option.Sort; }, 1},
        {"8-bit-keeps-low-bits", "[Option]\nSplitterWidth=261", [](auto &s) { return s.Option.SplitterWidth; }, 5},
        {"8-bit-low-bits-then-range", "[Option]\nMigemoMinChar=256", [](auto &s) { return s.Option.MigemoMinChar; }, 3},
        {"saved-dpi-zero", "[Option]\nSavedDpi=0", [](auto &s) { return s.Option.SavedDpi; }, 96},
        {"thumbnail-zero", "[Option]\nThumbnailSize=0", [](auto &s) { return s.Option.ThumbnailSize; }, 160},
        {"thumbnail-negative", "[Option]\nThumbnailSize=-64", [](auto &s) { return s.Option.ThumbnailSize; }, 160},
        {"tab-zero", "[Text]\nTab=0", [](auto &s) { return s.Text.Tab; }, 8},
        {"tab-valid", "[Text]\nTab=4", [](auto &s) { return s.Text.Tab; }, 4},
        {"overflowing-digits", "[Option]\nFileDiffTime=99999999999999999999", [](auto &s) { return s.Option.FileDiffTime; }, 0},
        {"beyond-32-bits", "[Option]\nFilerOpt=4294967296", [](auto &s) { return s.Option.FilerOpt; }, 0x1005007C},
        {"32-bit-set-from-negative", "[Option]\nFilerOpt=-2147483648", [](auto &s) { return s.Option.FilerOpt; }, 0x80000000LL},
        {"colour-with-high-byte", "[Dir]\nCOL_BK=16777216", [](auto &s) { return s.Dir.COL_BK; }, 0},
        {"zoom-step-zero", "[Graph]\nZoomDiff=0", [](auto &s) { return s.Graph.ZoomDiff; }, 10},
        {"huge-log-buffer", "[Msg]\nBufferSize=2000000000", [](auto &s) { return s.Msg.BufferSize; }, 1024},
        {"trailing-text", "[Option]\nAutoRefreshTime=7 seconds", [](auto &s) { return s.Option.AutoRefreshTime; }, 7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.field(readFrom(row.line)), row.expected);
    }
}

TEST(AppSettingsTest, WrittenSettingsReadBackUnchanged)
{
    AppSettings settings = readFrom("");
    settings.Option.EditorCmdLine = u"/j$L \"$P\""_qs;
    settings.Option.FilerOpt = 0x80000001;
    settings.Option.IncrementalSearchShift = -1;
    // Spaces at both ends would be lost if the reader trimmed the value, and the newline in the
    // next value would split its line if written raw.
    settings.Msg.Prompt = u"  > "_qs;
    settings.Option.SusieDir = u"C:\\line\nbreak"_qs;
    settings.fonts[int(FontSlot::Text)].lfHeight = settings.pointsToPixels(-13);
    IniFile file;
    settings.writeTo(file);
    const QByteArray text = file.serialize();
    // Inner quotes are written as they are, so the reader may remove just the outermost pair.
    EXPECT_TRUE(text.contains("EditorCmdLine=\"/j$L \"$P\"\"\n"));
    // Flags are written as signed 32-bit numbers: 0x80000001 is 2147483649, and less 4294967296
    // that gives -2147483647.
    EXPECT_TRUE(text.contains("FilerOpt=-2147483647\n"));
    EXPECT_TRUE(text.contains("IncrementalSearchShift=-1\n"));
    EXPECT_FALSE(text.contains("StartViewNo="));
    EXPECT_FALSE(text.contains("SavedDpi="));

    // At 97 dpi points and pixels don't convert evenly, so a rounding error could add up from
    // round to round.
    for (int dpi : {96, 120, 144, 192, 97}) {
        SCOPED_TRACE(dpi);
        AppSettings atDpi = readFrom("", dpi);
        atDpi.fonts[int(FontSlot::Text)].lfHeight = atDpi.pointsToPixels(-13);
        IniFile written;
        atDpi.writeTo(written);
        // Three rounds of reading and writing keep the font's size.
        for (int round = 0; round < 3; ++round) {
            AppSettings reread;
            reread.currentDpi = dpi;
            reread.read(IniFile::parse(written.serialize()));
            EXPECT_EQ(reread.fonts[int(FontSlot::Text)].lfHeight, atDpi.fonts[int(FontSlot::Text)].lfHeight);
            // Starts from an empty file, so the next round sees just what reread writes.
            written = IniFile();
            reread.writeTo(written);
        }
    }

    AppSettings reread;
    reread.read(IniFile::parse(text));
    EXPECT_EQ(reread.Option.EditorCmdLine, settings.Option.EditorCmdLine);
    EXPECT_EQ(reread.Option.FilerOpt, settings.Option.FilerOpt);
    EXPECT_EQ(reread.Msg.Prompt, settings.Msg.Prompt);
    EXPECT_EQ(reread.Option.SusieDir, settings.Option.SusieDir);
    EXPECT_EQ(reread.fonts, settings.fonts);
}

TEST(AppSettingsTest, TheSettingsFileIsFoundAsDescribed)
{
    test::TempDir program;
    test::TempDir config;
    // Neither folder holds a settings file yet, so the answer is where one would be created,
    // beside the program.
    EXPECT_EQ(AppSettings::locateSettingsFile(program.path(), u"vexofiler"_qs, u"alice"_qs, config.path()),
              program.path() + u"vexofiler.INI"_qs);
    // A file named after the user wins over the one named after the program.
    program.writeFile("alice.INI");
    EXPECT_EQ(AppSettings::locateSettingsFile(program.path(), u"vexofiler"_qs, u"alice"_qs, config.path()),
              program.path() + u"alice.INI"_qs);
    // A program folder that cannot take a file (here: one that does not
    // exist) sends the file to the user's configuration folder.
    EXPECT_EQ(AppSettings::locateSettingsFile(program.path() + u"gone/"_qs, u"vexofiler"_qs, u"bob"_qs, config.path()),
              config.path() + u"vexofiler/vexofiler.INI"_qs);
    // Finding the path also creates the folder, so a later write has somewhere to go.
    EXPECT_TRUE(platform::realFileSystem().status(config.path() + u"vexofiler"_qs, platform::FileSystem::Links::Follow)->isDirectory());
}

TEST(AppSettingsTest, LoadsWritesAndKeepsAnUnreadableFile)
{
    test::TempDir dir;
    AppSettings settings;
    settings.iniPath = dir.path() + u"vexofiler.INI"_qs;
    // The file doesn't exist yet, and that is what makes this a first run.
    settings.load();
    EXPECT_TRUE(settings.firstRun);
    settings.Option.Sort = 5;
    ASSERT_TRUE(settings.write().ok());
    const QString longPath = u"/"_qs + QString(600, u'x') + u'/';
    // Changes the file already on disk; Sort=5 from the write before must survive it, as the
    // second object checks.
    ASSERT_TRUE(settings.updateFile([&](IniFile &file) { settings.writeStartDirectory(file, 1, longPath); }).ok());

    AppSettings second;
    second.iniPath = settings.iniPath;
    second.load();
    EXPECT_FALSE(second.firstRun);
    EXPECT_EQ(second.Option.Sort, 5);
    EXPECT_EQ(second.readStartDirectory(1), longPath);
    second.completeStartDirectories(u"/cwd/"_qs, u"/home/u/"_qs);
    // A saved folder is left alone; completion doesn't replace it with either of the two passed
    // in.
    EXPECT_EQ(second.startDirectory[1], longPath);
    second.Option.StartDirMode0 = 1;
    // Cleared so that the result comes from the mode just set and not from the completion above.
    second.startDirectory = {};
    second.completeStartDirectories(u"/cwd/"_qs, u"/home/u/"_qs);
    EXPECT_EQ(second.startDirectory[0], u"/cwd/");

    AppSettings broken;
    // A folder in place of the file exists but can't be read as one, which must be told apart from
    // a missing file.
    dir.makeFolder("broken.INI");
    broken.iniPath = dir.path() + u"broken.INI"_qs;
    broken.load();
    EXPECT_TRUE(broken.iniUnreadable);
    // Not a first run, although the defaults are in use. The write is refused below, so defaults
    // can't replace settings that merely failed to load.
    EXPECT_FALSE(broken.firstRun);
    EXPECT_EQ(broken.Option.Sort, 0x0303);
    EXPECT_FALSE(broken.write().ok());
}

TEST(AppSettingsTest, LayoutRatiosOutsideTheirWholeGoBack)
{
    struct Row {
        const char *text;
        int hRatio, hRatioMax;
    };
    // A part larger than its whole, or a whole of 0, resets both numbers to 1 of 2. With -3 of 4
    // the whole is usable, so it stays and just the part becomes 1.
    const Row rows[] = {
        {"[Layout]\nHRatio=2\nHRatioMax=5", 2, 5},
        {"[Layout]\nHRatio=7\nHRatioMax=5", 1, 2},
        {"[Layout]\nHRatio=1\nHRatioMax=0", 1, 2},
        {"[Layout]\nHRatio=-3\nHRatioMax=4", 1, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        test::TempDir dir;
        dir.writeFile("v.INI", row.text);
        AppSettings settings;
        settings.iniPath = dir.path() + u"v.INI"_qs;
        settings.load();
        const AppSettings::Layout layout = settings.readLayout();
        EXPECT_EQ(layout.HRatio, row.hRatio);
        EXPECT_EQ(layout.HRatioMax, row.hRatioMax);
    }
}
