/*
 * Moves the program's settings between an INI document and the fields of AppSettings, driven by
 * two tables that name each plain key, its limits and its accessors. load() takes the file at
 * iniPath through read(), which checks every table value and font and falls back to defaults, then
 * keeps the parsed document in m_ini. Layout and start directories have no table entry and are
 * read from m_ini on demand. Writers only edit a document handed to them; updateFile() carries
 * such edits to disk and into m_ini. currentDpi and iniPath must be set before load(), because
 * defaults and font heights depend on the DPI.
 */
#include "settings/AppSettings.h"

#include "platform/FileSystem.h"

#include <cmath>
#include <limits>

namespace vexo {

namespace {

// Selects how narrow() cuts a parsed number down and how formatInteger() prints it. It should
// agree with the type of the member, since the setter casts to that type without a further check.
enum class Width { U8, I16, U16, I32, U32, Color };

// One integer key: where it lives, how wide it is, which values are valid
// (after the width is applied) and whether the full write stores it.
struct IntegerKey {
    const char16_t *section;
    const char16_t *key;
    Width width;
    // Both bounds are inclusive. A value outside them is replaced by the default, not clamped to
    // the nearer bound.
    qint64 minimum;
    qint64 maximum;
    // False keeps a key out of writeTo() only; read() still fills it. StartViewNo, for example, is
    // stored by writeActivePane().
    bool written;
    // Plain function pointers suffice because the lambdas in the macros capture nothing, so the
    // tables need no per-object state.
    qint64 (*get)(const AppSettings &);
    void (*set)(AppSettings &, qint64);
};

// The text counterpart of IntegerKey. It has no limits: whatever text the file gives is taken.
struct StringKey {
    const char16_t *section;
    const char16_t *key;
    // Chooses setQuotedValue() over setValue() when writing. Reading makes no difference between
    // the two kinds.
    bool quoted;
    bool written;
    const QString &(*get)(const AppSettings &);
    void (*set)(AppSettings &, const QString &);
};

// Section and member names are turned into the key's text, so VEXO_INT(Option, Sort, ...) serves
// s.Option.Sort and the file's Option/Sort. Renaming a member therefore renames its key, and
// values stored under the old name are no longer found.
#define VEXO_INT(sec, name, width, lo, hi, written)                                                  \
    IntegerKey                                                                                       \
    {                                                                                                \
        u"" #sec, u"" #name, Width::width, lo, hi, written,                                          \
            [](const AppSettings &s) -> qint64 { return s.sec.name; },                               \
            [](AppSettings &s, qint64 v) { s.sec.name = static_cast<decltype(s.sec.name)>(v); }      \
    }
// The range covers all 16 bits, so once narrowed no number can be rejected: 65537 is read as 1.
#define VEXO_SET16(sec, name) VEXO_INT(sec, name, U16, 0, 0xFFFF, true)
#define VEXO_SET32(sec, name) VEXO_INT(sec, name, U32, 0, 0xFFFFFFFF, true)
// Colours use the low 24 bits. A number with higher bits set, including -1, which narrows to
// 0xFFFFFFFF, gives the default colour.
#define VEXO_COLOR(sec, name) VEXO_INT(sec, name, Color, 0, 0xFFFFFF, true)
#define VEXO_STR(sec, name, quoted, written)                                                         \
    StringKey                                                                                        \
    {                                                                                                \
        u"" #sec, u"" #name, quoted, written,                                                        \
            [](const AppSettings &s) -> const QString & { return s.sec.name; },                      \
            [](AppSettings &s, const QString &v) { s.sec.name = v; }                                 \
    }

constexpr qint64 kInt32Max = std::numeric_limits<std::int32_t>::max();

// Table order is the order of the settings file's tables.
const IntegerKey kIntegerKeys[] = {
    VEXO_SET16(Option, Transparent),
    VEXO_INT(Option, TransBrightness, U16, 0, 200, true),
    VEXO_SET16(Option, TransOpt),
    VEXO_SET16(Option, Sort),
    VEXO_INT(Option, ScanSusiePlugin, I32, 0, 2, true),
    VEXO_INT(Option, LoadMigemoOnStartup, I32, 0, 1, true),
    VEXO_SET16(Option, AutoMoveFlag),
    VEXO_INT(Option, SizeCalcMode, U16, 0, 2, true),
    VEXO_INT(Option, StartSizeMode, I32, 0, 2, true),
    VEXO_INT(Option, StartSizeX, I32, -1, 100000, true),
    VEXO_INT(Option, StartSizeY, I32, -1, 100000, true),
    VEXO_INT(Option, StartPosMode, I32, 0, 2, true),
    VEXO_INT(Option, StartPosX, I32, -100000, 100000, true),
    VEXO_INT(Option, StartPosY, I32, -100000, 100000, true),
    VEXO_INT(Option, StartDirMode0, U16, 0, 2, true),
    VEXO_INT(Option, StartDirMode1, U16, 0, 2, true),
    VEXO_INT(Option, StartViewNo, I32, 0, 1, false),
    VEXO_INT(Option, StartNoDefExec, I32, 0, 1, true),
    VEXO_INT(Option, SavedDpi, I32, 24, 2400, false),
    VEXO_SET16(Option, QueryFlag),
    VEXO_SET16(Option, QueryDestOpt),
    VEXO_INT(Option, NoMultiInstance, I32, 0, 1, true),
    VEXO_INT(Option, IncrementalSearchShift, I16, -1, 3, true),
    VEXO_INT(Option, IncrementalTopCharJump, U8, 0, 1, true),
    VEXO_INT(Option, AutoRefreshTime, I32, 0, 86400, true),
    VEXO_SET16(Option, FileOpMode),
    VEXO_SET32(Option, ExplorerModeDrv),
    VEXO_SET16(Option, StatusBarFlag),
    VEXO_SET32(Option, TitleNotDispDrv),
    VEXO_SET32(Option, FilerOpt),
    VEXO_SET16(Option, ScrollBarFlag),
    VEXO_INT(Option, FileDiffTime, I32, 0, kInt32Max, true),
    VEXO_INT(Option, ExtWidth, I32, 0, 255, true),
    VEXO_INT(Option, DispFileSize, I32, 1, 2, true),
    VEXO_INT(Option, SplitterWidth, U8, 0, 255, true),
    VEXO_INT(Option, MigemoMinChar, U8, 1, 255, true),
    VEXO_SET16(Option, MouseOpt),
    VEXO_SET16(Option, DirSizeOpt),
    VEXO_SET32(Option, SideViewOpt),
    VEXO_INT(Option, ThumbnailSize, I32, 16, 2048, true),
    VEXO_INT(Option, DirHistoryMax, I32, 0, 255, true),
    VEXO_INT(Option, LayeredAlpha, I32, 0, 255, true),
    VEXO_COLOR(Option, COL_LayeredBk),
    VEXO_INT(Option, Language, I32, 0, 2, true),
    VEXO_INT(Option, SndValidate, I32, 0, 1, false),

    VEXO_COLOR(Dir, COL_NORMAL),
    VEXO_COLOR(Dir, COL_DIR),
    VEXO_COLOR(Dir, COL_RDONLY),
    VEXO_COLOR(Dir, COL_HIDDEN),
    VEXO_COLOR(Dir, COL_BK),
    VEXO_COLOR(Dir, COL_NOTACT),
    VEXO_COLOR(Dir, COL_MARK),
    VEXO_COLOR(Dir, COL_SYSTEM),
    VEXO_COLOR(Dir, COL_SELECT),
    VEXO_SET16(Dir, ValidFlag),
    VEXO_INT(Dir, WheelScroll, U16, 1, 100, true),
    VEXO_INT(Dir, WheelFuncShift, U16, 0, 4, true),
    VEXO_INT(Dir, WheelFuncCtrl, U16, 0, 4, true),
    VEXO_INT(Dir, WheelFuncShiftCtrl, U16, 0, 4, true),
    VEXO_INT(Dir, MButtonFunc, U16, 0, 2, true),
    VEXO_INT(Dir, CursorWidth, U16, 0, 64, true),
    VEXO_INT(Dir, ProportionalFont, I32, 0, 1, true),

    VEXO_INT(Text, Tab, U16, 1, 64, true),
    VEXO_INT(Text, Width, U16, 0, 10000, true),
    VEXO_COLOR(Text, FgColor),
    VEXO_COLOR(Text, BkColor),
    VEXO_COLOR(Text, SymbolColor),
    VEXO_INT(Text, DefaultViewerMode, U16, 0, 2, true),
    VEXO_INT(Text, DefaultTextCode, U16, 0, 7, true),
    VEXO_INT(Text, UnknownTextCode, U16, 1, 7, true),
    VEXO_SET16(Text, DispFlag),
    VEXO_INT(Text, WheelScroll, U16, 1, 100, true),
    VEXO_INT(Text, WheelFuncShift, U16, 0, 4, true),
    VEXO_INT(Text, WheelFuncCtrl, U16, 0, 4, true),
    VEXO_INT(Text, WheelFuncShiftCtrl, U16, 0, 4, true),
    VEXO_INT(Text, MButtonFunc, U16, 0, 2, true),
    VEXO_SET16(Text, BlockModeShiftKey),
    VEXO_INT(Text, ProportionalFont, I32, 0, 1, true),

    VEXO_COLOR(Graph, BkColor),
    VEXO_SET32(Graph, Flag),
    VEXO_INT(Graph, WheelFunc, U16, 0, 4, true),
    VEXO_INT(Graph, WheelFuncShift, U16, 0, 4, true),
    VEXO_INT(Graph, WheelFuncCtrl, U16, 0, 4, true),
    VEXO_INT(Graph, WheelFuncShiftCtrl, U16, 0, 4, true),
    VEXO_INT(Graph, MButtonFunc, U16, 0, 1, true),
    VEXO_INT(Graph, ZoomDiff, U16, 1, 100, true),
    VEXO_INT(Graph, SlideShowInt, U16, 1, 3600, true),

    VEXO_COLOR(Info, FgColor),
    VEXO_COLOR(Info, BkColor),

    VEXO_COLOR(Msg, FgColor),
    VEXO_COLOR(Msg, BkColor),
    VEXO_INT(Msg, BufferSize, I32, 1, 1000000, true),
    VEXO_INT(Msg, LineCount, I32, 1, 100, true),

    VEXO_INT(IncrementalSearch, FromTop, I32, 0, 1, false),
    VEXO_INT(IncrementalSearch, UseMigemo, I32, 0, 1, false),
};

// The entries with a false last argument are read here but left alone by the full write.
const StringKey kStringKeys[] = {
    VEXO_STR(Option, TransFile, false, true),
    VEXO_STR(Option, SusieDir, false, true),
    VEXO_STR(Option, Editor, false, true),
    VEXO_STR(Option, EditorCmdLine, true, true),
    VEXO_STR(Option, MigemoDict, false, true),
    VEXO_STR(Option, AdditionalDllDir, false, true),
    VEXO_STR(Option, DefArcExt, false, false),
    VEXO_STR(Option, SndDir, false, false),
    VEXO_STR(Text, Tab4Files, false, true),
    VEXO_STR(Msg, Prompt, false, true),
};

#undef VEXO_INT
#undef VEXO_SET16
#undef VEXO_SET32
#undef VEXO_COLOR
#undef VEXO_STR

// Indexed by the numeric value of FontSlot, so the order must match that enum. Dir, Text, Info and
// Msg share their sections with the integer keys above.
constexpr const char16_t *kFontSections[kFontSlotCount] = {u"Dir", u"Text", u"Binary", u"Info", u"Msg", u"Dialog"};
// A LOGFONT face name has room for 32 characters including the terminator.
constexpr int kMaximumFaceNameLength = 31;

// The profile reader's integer narrowed to the key's width, as the file's
// readers always did (16-bit keys keep their low 16 bits); a value that
// does not fit 32 bits at all is not a value of the key.
std::optional<qint64> narrow(Width width, qint64 value)
{
    switch (width) {
    case Width::U8:
        return value & 0xFF;
    case Width::I16:
        // Going through the unsigned type first keeps the bit pattern, so 65535 becomes -1, which
        // is valid for IncrementalSearchShift.
        return qint64(std::int16_t(std::uint16_t(value & 0xFFFF)));
    case Width::U16:
        return value & 0xFFFF;
    case Width::I32:
    case Width::U32:
    case Width::Color:
        // The accepted span joins the signed and unsigned 32-bit ranges, because the same bits may
        // be spelled either way in the file.
        if (value < std::numeric_limits<std::int32_t>::min() || value > qint64(0xFFFFFFFF))
            return std::nullopt;
        // Both spellings meet here: 4294967295 becomes -1 for I32, and -1 becomes 4294967295 for
        // U32 and Color.
        return width == Width::I32 ? qint64(std::int32_t(std::uint32_t(value))) : qint64(std::uint32_t(value));
    }
    return std::nullopt;
}

// "%d" of the value as the 32-bit integer the profile writer took.
QString formatInteger(Width width, qint64 value)
{
    // Values with the top bit set come out negative: 0x80000000 is written as -2147483648, and
    // narrow() turns that back into 0x80000000 on the next read.
    if (width == Width::U32 || width == Width::Color)
        return QString::number(std::int32_t(std::uint32_t(value)));
    return QString::number(value);
}

// Shared by the reader and the writer of start directories so that both use the same key, "0" for
// pane 0 and "1" for pane 1.
QString startDirectoryKey(int pane)
{
    return QString::number(pane);
}

} // namespace

// The text contains double quotes of its own; EditorCmdLine is the one string key that the table
// marks as quoted.
QString AppSettings::defaultEditorCommandLine()
{
    // The editors of this desktop (gedit, gnome-text-editor, kate, mousepad,
    // geany, vim) take "+line" before the file.
    return QStringLiteral("+$L \"$P\"");
}

// Settles the path in three steps: base name, program folder, then configuration folder.
// configHome is joined without a separator, so it must end in '/' as programDir does:
// "/home/u/.config/" and "app" give "/home/u/.config/app/app.INI".
QString AppSettings::locateSettingsFile(const QString &programDir, const QString &baseName,
                                        const QString &userName, const QString &configHome)
{
    platform::FileSystem &fs = platform::fileSystem();
    // Any failed status counts as absent, whatever the reason for the failure.
    auto exists = [&](const QString &path) { return fs.status(path, platform::FileSystem::Links::Follow).ok(); };

    QString base = baseName;
    // The user's file is looked for in the program folder only. An empty name is skipped, as it
    // would otherwise test for a file called just ".INI".
    if (!userName.isEmpty() && userName.size() <= 64 && exists(programDir + userName + QStringLiteral(".INI")))
        base = userName;
    const QString path = programDir + base + QStringLiteral(".INI");
    // An existing file is used even when the folder does not allow new files, so a read-only
    // installation keeps its own settings.
    if (exists(path) || fs.canCreateFileIn(programDir))
        return path;
    const QString folder = configHome + base + u'/';
    (void)fs.makeDirectories(folder, false); // a failure shows when the file is written
    return folder + base + QStringLiteral(".INI");
}

void AppSettings::load()
{
    // Must be settled before read(), which picks the default of Language from it.
    firstRun = !platform::fileSystem().status(iniPath, platform::FileSystem::Links::Follow).ok();
    Result<IniFile> loaded = IniFile::load(iniPath);
    iniUnreadable = !loaded.ok();
    if (!loaded) {
        iniError = loaded.error();
        // An empty document sends every key and font to its default. m_ini is not replaced on this
        // path.
        read(IniFile());
        return;
    }
    // read() has to come before the move, which leaves the loaded document without dependable
    // content.
    read(*loaded);
    m_ini = std::move(*loaded);
}

// Assigns every table key and font, so values from an earlier read do not survive. It leaves m_ini
// alone; a caller that passes its own document does not change what readLayout() or
// readStartDirectory() return.
void AppSettings::read(const IniFile &file)
{
    // A default-constructed record supplies the fallbacks through the same getters, so the member
    // initialisers in the class are the one place where most defaults are kept.
    const AppSettings defaults;
    for (const IntegerKey &key : kIntegerKeys) {
        qint64 fallback = key.get(defaults);
        // Two defaults depend on the running program: SavedDpi takes the current DPI, and Language
        // is 0 on a first run but 1 when an existing file lacks the key.
        if (QStringView(key.key) == u"SavedDpi")
            fallback = currentDpi;
        else if (QStringView(key.key) == u"Language")
            fallback = firstRun ? 0 : 1;
        qint64 value = fallback;
        // The fallback stands unless every step succeeds: key present, text numeric, number
        // narrowed, result in range. For TransBrightness (0 to 200), "250" gives the default 100,
        // while "65636" narrows to 100 and is accepted as that.
        if (const std::optional<QString> text = file.value(key.section, key.key)) {
            if (const std::optional<qint64> parsed = IniFile::parseProfileInteger(*text)) {
                const std::optional<qint64> narrowed = narrow(key.width, *parsed);
                if (narrowed && *narrowed >= key.minimum && *narrowed <= key.maximum)
                    value = *narrowed;
            }
        }
        key.set(*this, value);
    }
    for (const StringKey &key : kStringKeys)
        key.set(*this, file.string(key.section, key.key, key.get(defaults)));

    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        const LogFont fallback = defaultFont(FontSlot(slot));
        const char16_t *section = kFontSections[slot];
        LogFont font;
        font.lfFaceName = file.string(section, u"lfFaceName", fallback.lfFaceName);
        // The file holds heights in points and the record holds pixels, so the fallback is
        // converted to points first and back again below.
        const qint64 points = file.integer(section, u"lfHeight_pt", pixelsToPoints(fallback.lfHeight));
        // Zero and anything beyond 500 points either way give the default height. The check runs
        // on the 64-bit number, before the cast to int could cut it.
        font.lfHeight = points == 0 || points < -500 || points > 500 ? fallback.lfHeight : pointsToPixels(int(points));
        const qint64 weight = file.integer(section, u"lfWeight", fallback.lfWeight);
        font.lfWeight = weight < 0 || weight > 1000 ? fallback.lfWeight : int(weight);
        // This and the next two fields keep the low 8 bits instead of rejecting large numbers: 256
        // is read as 0.
        font.lfItalic = std::uint8_t(file.integer(section, u"lfItalic", fallback.lfItalic) & 0xFF);
        font.lfCharSet = std::uint8_t(file.integer(section, u"lfCharSet", fallback.lfCharSet) & 0xFF);
        font.lfPitchAndFamily = std::uint8_t(file.integer(section, u"lfPitchAndFamily", fallback.lfPitchAndFamily) & 0xFF);
        // A blank or overlong face name discards the whole font, including a valid height and
        // weight, so that settings meant for another face are not applied to the default one.
        if (font.lfFaceName.trimmed().isEmpty() || font.lfFaceName.size() > kMaximumFaceNameLength)
            font = fallback;
        fonts[slot] = font;
    }
}

// Sets values in the given document and does nothing else, so keys outside the tables and those
// not marked as written stay as they are there.
void AppSettings::writeTo(IniFile &file) const
{
    for (const IntegerKey &key : kIntegerKeys) {
        if (key.written)
            file.setValue(key.section, key.key, formatInteger(key.width, key.get(*this)));
    }
    for (const StringKey &key : kStringKeys) {
        if (!key.written)
            continue;
        if (key.quoted)
            file.setQuotedValue(key.section, key.key, key.get(*this));
        else
            file.setValue(key.section, key.key, key.get(*this));
    }
    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        const LogFont &font = fonts[slot];
        const char16_t *section = kFontSections[slot];
        file.setValue(section, u"lfFaceName", font.lfFaceName);
        // Points do not depend on the DPI, so a font keeps its physical size when the program next
        // starts at another DPI.
        file.setValue(section, u"lfHeight_pt", QString::number(pixelsToPoints(font.lfHeight)));
        file.setValue(section, u"lfWeight", QString::number(font.lfWeight));
        file.setValue(section, u"lfItalic", QString::number(font.lfItalic));
        file.setValue(section, u"lfCharSet", QString::number(font.lfCharSet));
        file.setValue(section, u"lfPitchAndFamily", QString::number(font.lfPitchAndFamily));
    }
}

// The single way to disk in this class: the other writers merely edit a document, so the refusal
// below protects the unreadable file from them too.
Result<void> AppSettings::updateFile(const std::function<void(IniFile &)> &edit)
{
    if (iniUnreadable)
        return iniError;
    // Handing over m_ini keeps the loaded copy in step, so readLayout() and readStartDirectory()
    // see the change without another load().
    return IniFile::update(iniPath, edit, &m_ini);
}

Result<void> AppSettings::write()
{
    return updateFile([this](IniFile &file) { writeTo(file); });
}

// The layout is not a member of the record; each call derives it from the loaded document.
AppSettings::Layout AppSettings::readLayout() const
{
    Layout layout;
    const Layout defaults;
    // Negative numbers and those above 1000000 give the default, which also keeps the cast to int
    // within range.
    auto read = [&](const char16_t *key, int fallback) {
        const qint64 value = m_ini.integer(u"Layout", key, fallback);
        return value < 0 || value > 1000000 ? fallback : int(value);
    };
    layout.HRatio = read(u"HRatio", defaults.HRatio);
    layout.HRatioMax = read(u"HRatioMax", defaults.HRatioMax);
    layout.VRatio = read(u"VRatio", defaults.VRatio);
    layout.VRatioMax = read(u"VRatioMax", defaults.VRatioMax);
    // A ratio must lie inside its whole; otherwise both parts go back.
    if (layout.HRatioMax <= 0 || layout.HRatio > layout.HRatioMax) {
        // Resetting both keeps the pair consistent. If the file has HRatio=300 but no HRatioMax,
        // the default whole of 2 is smaller than 300, so the result is 1 of 2.
        layout.HRatio = defaults.HRatio;
        layout.HRatioMax = defaults.HRatioMax;
    }
    // Checked apart from the horizontal pair, so one bad split does not reset the other.
    if (layout.VRatioMax <= 0 || layout.VRatio > layout.VRatioMax) {
        layout.VRatio = defaults.VRatio;
        layout.VRatioMax = defaults.VRatioMax;
    }
    return layout;
}

// Stores the numbers unchecked; a pair that breaks the rules of readLayout() is replaced by
// defaults when it is next read.
void AppSettings::writeLayout(IniFile &file, const Layout &layout) const
{
    file.setValue(u"Layout", u"HRatio", QString::number(layout.HRatio));
    file.setValue(u"Layout", u"HRatioMax", QString::number(layout.HRatioMax));
    file.setValue(u"Layout", u"VRatio", QString::number(layout.VRatio));
    file.setValue(u"Layout", u"VRatioMax", QString::number(layout.VRatioMax));
}

// Both switches are excluded from the full write by their table entries, so changing them in
// memory is not enough to keep them.
void AppSettings::writeIncrementalSearchSwitches(IniFile &file) const
{
    file.setValue(u"IncrementalSearch", u"FromTop", QString::number(IncrementalSearch.FromTop));
    file.setValue(u"IncrementalSearch", u"UseMigemo", QString::number(IncrementalSearch.UseMigemo));
}

// Answers from the loaded copy, so a path put into another document by writeStartDirectory() shows
// up only once updateFile() has applied it.
QString AppSettings::readStartDirectory(int pane, const QString &defaultText) const
{
    return m_ini.string(u"StartDirectory", startDirectoryKey(pane), defaultText);
}

void AppSettings::writeStartDirectory(IniFile &file, int pane, const QString &path) const
{
    file.setValue(u"StartDirectory", startDirectoryKey(pane), path);
}

// Turns the edges into position and size: left 100, top 50, right 900, bottom 650 are stored as
// 800 by 600 at 100, 50. The members change along with the document, so a later write() does not
// bring back the old rectangle.
void AppSettings::writeWindowState(IniFile &file, int left, int top, int right, int bottom)
{
    Option.StartSizeX = right - left;
    Option.StartSizeY = bottom - top;
    Option.StartPosX = left;
    Option.StartPosY = top;
    // The rectangle is in pixels, so the DPI in force is recorded beside it.
    Option.SavedDpi = currentDpi;
    file.setValue(u"Option", u"StartSizeX", QString::number(Option.StartSizeX));
    file.setValue(u"Option", u"StartSizeY", QString::number(Option.StartSizeY));
    file.setValue(u"Option", u"StartPosX", QString::number(Option.StartPosX));
    file.setValue(u"Option", u"StartPosY", QString::number(Option.StartPosY));
    file.setValue(u"Option", u"SavedDpi", QString::number(Option.SavedDpi));
}

// The table accepts 0 and 1 for this key; another number would be read back as the default 0.
void AppSettings::writeActivePane(IniFile &file, int pane)
{
    Option.StartViewNo = pane;
    file.setValue(u"Option", u"StartViewNo", QString::number(pane));
}

// Call it after load(), since it relies on firstRun, the two start modes and the loaded document.
void AppSettings::completeStartDirectories(const QString &currentDirectory, const QString &home)
{
    for (int pane = 0; pane < 2; ++pane) {
        if (firstRun) {
            startDirectory[pane] = home;
            // The remembered name belonged to the directory just replaced by home.
            startCursorName[pane].clear();
            continue;
        }
        // A directory already given, such as one from the command line, takes precedence over the
        // mode.
        if (!startDirectory[pane].isEmpty())
            continue;
        const int mode = pane == 0 ? Option.StartDirMode0 : Option.StartDirMode1;
        // Each pane follows its own mode. The result can still be empty when the file has no entry
        // for the pane.
        startDirectory[pane] = mode == 1 ? currentDirectory : readStartDirectory(pane);
    }
}

LogFont AppSettings::defaultFont(FontSlot slot) const
{
    const bool fixed = slot == FontSlot::Text || slot == FontSlot::Binary;
    LogFont font;
    font.lfFaceName = fixed ? QStringLiteral("Noto Sans Mono CJK JP") : QStringLiteral("Noto Sans CJK JP");
    // Eleven points as a character height, hence negative: -15 pixels at 96 DPI and -22 at 144.
    font.lfHeight = pointsToPixels(-11);
    font.lfWeight = 400;
    font.lfCharSet = 128; // the Japanese character set
    font.lfPitchAndFamily = fixed ? 1 : 0;
    return font;
}

// There are 72 points to an inch. A DPI of zero or less counts as 96, and the sign of the height
// is kept.
int AppSettings::pointsToPixels(int points) const
{
    return int(std::lround(double(points) * (currentDpi > 0 ? currentDpi : 96) / 72.0));
}

// Undoes pointsToPixels(): at 96 DPI, 11 points become 15 pixels, and 15 pixels are 11.25 points,
// rounded to 11. From 72 DPI upwards the pixel rounding is too small to shift a whole number of
// points.
int AppSettings::pixelsToPoints(int pixels) const
{
    return int(std::lround(double(pixels) * 72.0 / (currentDpi > 0 ? currentDpi : 96)));
}

} // namespace vexo
