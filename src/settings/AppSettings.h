#pragma once

#include "platform/Result.h"
#include "settings/IniFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace vexo {

// One font slot as the settings file keeps it (a LOGFONT): the height in
// pixels at the DPI current at start-up, negative for a character height.
struct LogFont {
    QString lfFaceName;
    int lfHeight = 0;
    int lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfPitchAndFamily = 0;

    bool operator==(const LogFont &) const = default;
};

enum class FontSlot { Dir, Text, Binary, Info, Msg, Dialog };
constexpr int kFontSlotCount = 6;

// FilerOpt bits that the foundation itself reads (the others belong to the
// code that uses them and are named there).
namespace FilerOptBit {
constexpr std::uint32_t NoDirectoryExtension = 0x40000;
constexpr std::uint32_t NoParentOfRootToDriveList = 0x80000;
constexpr std::uint32_t NoCursorMemory = 0x200;
constexpr std::uint32_t HideHiddenFiles = 0x20000;
constexpr std::uint32_t NoRegisteredDirsInDriveList = 0x100000;
constexpr std::uint32_t SaveHorizontalSplit = 0x2000;
constexpr std::uint32_t SaveVerticalSplit = 0x4000;
constexpr std::uint32_t NoNetworkVolumeNames = 0x10;
} // namespace FilerOptBit

// Flags of the start-up request, set by the command line.
namespace CommandLineFlag {
constexpr std::uint32_t NoExec = 0x01;
constexpr std::uint32_t Exec = 0x02;
constexpr std::uint32_t NoMulti = 0x04;
constexpr std::uint32_t Multi = 0x08;
constexpr std::uint32_t NotAct = 0x10;
constexpr std::uint32_t ActOrder = 0x20;
} // namespace CommandLineFlag

// The settings record: every key of the settings file under its own name
// and width, grouped by section, the file's path and the start-up request.
// Plain data plus the reader and writer; the UI thread owns it. Reading
// never fails: a missing key, a text that is not a number, or a value
// outside the key's valid range gives the key's default.
class AppSettings {
public:
    struct OptionSection {
        std::uint16_t Transparent = 0;
        std::uint16_t TransBrightness = 100;
        std::uint16_t TransOpt = 0x33;
        QString TransFile;
        std::uint16_t Sort = 0x0303;
        std::int32_t ScanSusiePlugin = 0;
        QString SusieDir;
        QString Editor;
        QString EditorCmdLine = defaultEditorCommandLine();
        QString MigemoDict;
        std::int32_t LoadMigemoOnStartup = 0;
        QString AdditionalDllDir;
        std::uint16_t AutoMoveFlag = 9;
        std::uint16_t SizeCalcMode = 0;
        std::int32_t StartSizeMode = 0;
        std::int32_t StartSizeX = -1;
        std::int32_t StartSizeY = -1;
        std::int32_t StartPosMode = 0;
        std::int32_t StartPosX = -1;
        std::int32_t StartPosY = -1;
        std::uint16_t StartDirMode0 = 0;
        std::uint16_t StartDirMode1 = 0;
        std::int32_t StartViewNo = 0;
        std::int32_t StartNoDefExec = 0;
        std::int32_t SavedDpi = 96;
        std::uint16_t QueryFlag = 0x2F;
        std::uint16_t QueryDestOpt = 7;
        std::int32_t NoMultiInstance = 0;
        std::int16_t IncrementalSearchShift = 1;
        std::uint8_t IncrementalTopCharJump = 0;
        std::int32_t AutoRefreshTime = 5;
        std::uint16_t FileOpMode = 0;
        std::uint32_t ExplorerModeDrv = 0;
        std::uint16_t StatusBarFlag = 1;
        std::uint32_t TitleNotDispDrv = 0;
        std::uint32_t FilerOpt = 0x1005007C;
        std::uint16_t ScrollBarFlag = 0xBE;
        std::int32_t FileDiffTime = 0;
        std::int32_t ExtWidth = 4;
        std::int32_t DispFileSize = 1;
        std::uint8_t SplitterWidth = 3;
        std::uint8_t MigemoMinChar = 3;
        std::uint16_t MouseOpt = 3;
        std::uint16_t DirSizeOpt = 2;
        std::uint32_t SideViewOpt = 4;
        std::int32_t ThumbnailSize = 160;
        std::int32_t DirHistoryMax = 16;
        std::int32_t LayeredAlpha = 176;
        std::uint32_t COL_LayeredBk = 0;
        std::int32_t Language = 1;
        QString DefArcExt = QStringLiteral("zip");
        std::int32_t SndValidate = 0;
        QString SndDir;
    };
    struct DirSection {
        std::uint32_t COL_NORMAL = 0xFFFFFF;
        std::uint32_t COL_DIR = 0xFFFF00;
        std::uint32_t COL_RDONLY = 0x00FF00;
        std::uint32_t COL_HIDDEN = 0xFF0000;
        std::uint32_t COL_BK = 0x000000;
        std::uint32_t COL_NOTACT = 0x808080;
        std::uint32_t COL_MARK = 0xFF0000;
        std::uint32_t COL_SYSTEM = 0x0000FF;
        std::uint32_t COL_SELECT = 0xFFFFFF;
        std::uint16_t ValidFlag = 2;
        std::uint16_t WheelScroll = 1;
        std::uint16_t WheelFuncShift = 1;
        std::uint16_t WheelFuncCtrl = 2;
        std::uint16_t WheelFuncShiftCtrl = 3;
        std::uint16_t MButtonFunc = 0;
        std::uint16_t CursorWidth = 2;
        std::int32_t ProportionalFont = 1;
    };
    struct TextSection {
        std::uint16_t Tab = 8;
        std::uint16_t Width = 0;
        std::uint32_t FgColor = 0xFFFFFF;
        std::uint32_t BkColor = 0;
        std::uint32_t SymbolColor = 0xFFFF00;
        std::uint16_t DefaultViewerMode = 0;
        std::uint16_t DefaultTextCode = 0;
        std::uint16_t UnknownTextCode = 1;
        QString Tab4Files = QStringLiteral("*.c,*.cpp,*.h");
        std::uint16_t DispFlag = 3;
        std::uint16_t WheelScroll = 1;
        std::uint16_t WheelFuncShift = 1;
        std::uint16_t WheelFuncCtrl = 2;
        std::uint16_t WheelFuncShiftCtrl = 3;
        std::uint16_t MButtonFunc = 2;
        std::uint16_t BlockModeShiftKey = 4;
        std::int32_t ProportionalFont = 0;
    };
    struct GraphSection {
        std::uint32_t BkColor = 0;
        std::uint32_t Flag = 0x6B;
        std::uint16_t WheelFunc = 0;
        std::uint16_t WheelFuncShift = 1;
        std::uint16_t WheelFuncCtrl = 2;
        std::uint16_t WheelFuncShiftCtrl = 3;
        std::uint16_t MButtonFunc = 1;
        std::uint16_t ZoomDiff = 10;
        std::uint16_t SlideShowInt = 5;
    };
    struct InfoSection {
        std::uint32_t FgColor = 0x00FF00;
        std::uint32_t BkColor = 0;
    };
    struct MsgSection {
        std::uint32_t FgColor = 0xFFFFFF;
        std::uint32_t BkColor = 0;
        std::int32_t BufferSize = 1024;
        QString Prompt = QStringLiteral("Ready");
        std::int32_t LineCount = 4;
    };
    struct IncrementalSearchSection {
        std::int32_t FromTop = 1;
        std::int32_t UseMigemo = 0;
    };
    struct Layout {
        std::int32_t HRatio = 1;
        std::int32_t HRatioMax = 2;
        std::int32_t VRatio = 3;
        std::int32_t VRatioMax = 4;
    };

    OptionSection Option;
    DirSection Dir;
    TextSection Text;
    GraphSection Graph;
    InfoSection Info;
    MsgSection Msg;
    IncrementalSearchSection IncrementalSearch;
    std::array<LogFont, kFontSlotCount> fonts;

    // --- not keys --------------------------------------------------------
    QString iniPath;
    bool firstRun = false;
    // The file exists but could not be read: the program runs on defaults
    // and never writes over it.
    bool iniUnreadable = false;
    Error iniError;
    int currentDpi = 96;

    // The start-up request (command line, completed by the reader).
    std::array<QString, 2> startDirectory;
    std::array<QString, 2> startCursorName;
    std::uint32_t commandLineFlags = 0;

    // The defaults that suit this desktop for keys whose described defaults
    // name Windows programs.
    static QString defaultEditorCommandLine();

    // Where the settings file lives. programDir ends in '/'. The user-named
    // file wins when it exists; the program folder is used when a file can
    // be created there, else configHome/<base>/ (created when missing).
    static QString locateSettingsFile(const QString &programDir, const QString &baseName,
                                      const QString &userName, const QString &configHome);

    // Reads the file at iniPath: decides first run, then every key of the
    // tables and the fonts. The loaded document stays available to the
    // readers of list sections (iniFile()).
    void load();
    // The same from a parsed document (tests, and load itself).
    void read(const IniFile &file);

    // Writes every key of [Option] (except StartViewNo, SavedDpi, DefArcExt
    // and the sound keys, which have writers of their own), [Dir], [Text],
    // [Graph], [Info], [Msg] and the fonts. Refused while the file on disk
    // could not be read.
    Result<void> write();
    void writeTo(IniFile &file) const;

    // Applies edit to the file on disk (locked, re-read, replaced) and to
    // the loaded copy; the way list sections and single keys are stored.
    Result<void> updateFile(const std::function<void(IniFile &)> &edit);

    const IniFile &iniFile() const { return m_ini; }

    // The writers of single keys edit a document; callers batch them in one
    // updateFile() so that the file is locked and replaced once:
    //   settings.updateFile([&](IniFile &f) { settings.writeActivePane(f, 1); });
    Layout readLayout() const;
    void writeLayout(IniFile &file, const Layout &layout) const;
    void writeIncrementalSearchSwitches(IniFile &file) const;
    QString readStartDirectory(int pane, const QString &defaultText = {}) const;
    void writeStartDirectory(IniFile &file, int pane, const QString &path) const;
    // StartSizeX/Y, StartPosX/Y from the rectangle and SavedDpi = currentDpi.
    void writeWindowState(IniFile &file, int left, int top, int right, int bottom);
    void writeActivePane(IniFile &file, int pane);

    // Fills the empty start directories: on the first run both become home
    // (whatever the command line said); else mode 1 takes currentDirectory
    // and modes 0 and 2 take [StartDirectory].
    void completeStartDirectories(const QString &currentDirectory, const QString &home);

    // The default font of a slot at the current DPI.
    LogFont defaultFont(FontSlot slot) const;
    // Font heights: points to pixels and back at the current DPI, rounded
    // to nearest so that a font does not shrink at every write.
    int pointsToPixels(int points) const;
    int pixelsToPoints(int pixels) const;

private:
    IniFile m_ini;
};

} // namespace vexo
