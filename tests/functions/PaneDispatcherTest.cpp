#include "functions/PaneDispatcher.h"

#include "DispatcherFixture.h"
#include "functions/FunctionCatalogue.h"
#include "pane/BusyFlag.h"
#include "pane/DisplayOptBit.h"
#include "pane/PaneChange.h"
#include "settings/StringTable.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

using namespace vexo;

namespace {

constexpr std::uint32_t kWrapBit = 0x800000;
constexpr std::uint32_t kArrowToParentBit = 0x4;

using PaneDispatcherTest = test::DispatcherFixture;

} // namespace

TEST_F(PaneDispatcherTest, CursorMovesByLinesAndPagesWrappingOnlyWhereAllowed)
{
    for (int i = 0; i < 20; ++i)
        dir.writeFile("many/f" + QByteArray::number(100 + i)); // ".." and 20 files: last index 20
    open(left, dir.path() + u"many/"_qs);
    struct Row {
        const char *name;
        bool wrap;
        int visibleLines;
        int start;
        int function;
        int cursor;
        int top;
    };
    const Row rows[] = {
        {"line-down-wraps-at-the-end", true, 10, 20, 3, 0, 0},
        {"line-down-stops-without-wrap", false, 10, 20, 3, 20, 11},
        {"line-up-wraps-at-the-top", true, 10, 0, 2, 20, 11},
        {"line-up-stops-without-wrap", false, 10, 0, 2, 0, 0},
        {"page-down-moves-visible-minus-two", false, 10, 0, 5, 8, 0},
        {"page-down-keeps-a-line-below-the-cursor", false, 10, 8, 5, 16, 8},
        {"page-down-stops-at-the-last-entry-even-with-wrap", true, 10, 16, 5, 20, 11},
        {"page-down-in-two-lines-moves-one", false, 2, 0, 5, 1, 1},
        {"page-up-stops-at-the-first-entry-even-with-wrap", true, 10, 3, 4, 0, 0},
        {"jump-to-bottom", false, 10, 3, 54, 20, 11},
        {"jump-to-top", true, 10, 15, 53, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        settings.Option.FilerOpt = row.wrap ? settings.Option.FilerOpt | kWrapBit : settings.Option.FilerOpt & ~kWrapBit;
        left.setVisibleLines(row.visibleLines);
        left.setTopLine(0);
        left.setCursor(row.start);
        left.scrollCursorIntoView();
        ui.takeChanges(0);
        run(FunctionCode(row.function));
        EXPECT_EQ(left.cursor(), row.cursor);
        EXPECT_EQ(left.topLine(), row.top);
        if (row.cursor != row.start) {
            EXPECT_TRUE(ui.takeChanges(0) & PaneChange::Cursor);
        }
    }

    // A pane that never read a place ignores every move.
    run(54, 1);
    EXPECT_EQ(right.cursor(), 0);
    EXPECT_EQ(ui.takeChanges(1), 0u);
}

TEST_F(PaneDispatcherTest, MarkFunctionsMarkTheirRangesAndKeepTheTotals)
{
    open(left, dir.path() + u"marks/"_qs);
    ASSERT_EQ(left.entries().size(), 6);
    struct Row {
        const char *name;
        FunctionCode code;
        int cursor;
        QStringList premarked;
        QStringList marked;
        int cursorAfter;
    };
    const QStringList files{u"a"_qs, u"b"_qs, u"c"_qs};
    const QStringList everything{u"d1"_qs, u"d2"_qs, u"a"_qs, u"b"_qs, u"c"_qs};
    const Row rows[] = {
        {"mark-toggles-and-moves-down", 13, 3, {}, {u"a"_qs}, 4},
        {"mark-clears-a-mark", 13, 3, {u"a"_qs}, {}, 4},
        {"mark-on-the-parent-only-moves", 13, 0, {}, {}, 1},
        {"mark-and-move-up", 110, 4, {}, {u"b"_qs}, 3},
        {"mark-all-files", 85, 0, {}, files, 0},
        {"mark-all-with-directories-but-never-the-parent", 93, 0, {}, everything, 0},
        {"toggle-all-files", 38, 0, {u"d1"_qs, u"a"_qs}, {u"d1"_qs, u"b"_qs, u"c"_qs}, 0},
        {"toggle-all-with-directories", 94, 0, {u"d1"_qs, u"a"_qs}, {u"d2"_qs, u"b"_qs, u"c"_qs}, 0},
        {"above-files-includes-the-cursor-line", 111, 4, {}, {u"a"_qs, u"b"_qs}, 4},
        {"above-with-directories", 113, 3, {}, {u"d1"_qs, u"d2"_qs, u"a"_qs}, 3},
        {"toggle-above-files", 115, 4, {u"a"_qs}, {u"b"_qs}, 4},
        {"toggle-above-with-directories", 117, 2, {u"d1"_qs}, {u"d2"_qs}, 2},
        {"below-files-from-the-cursor", 112, 4, {}, {u"b"_qs, u"c"_qs}, 4},
        {"below-files-after-the-cursor", makeFunctionCode(112, 1), 4, {}, {u"c"_qs}, 4},
        {"below-with-directories", 114, 1, {}, everything, 1},
        {"below-after-the-last-entry-is-nothing", makeFunctionCode(114, 1), 5, {}, {}, 5},
        {"toggle-below-files", 116, 3, {u"b"_qs}, {u"a"_qs, u"c"_qs}, 3},
        {"toggle-below-with-directories-after-the-cursor", makeFunctionCode(118, 1), 1, {u"d2"_qs}, files, 1},
        {"clear", 39, 0, {u"d1"_qs, u"a"_qs}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        left.clearMarks();
        left.restoreMarks(row.premarked);
        left.setCursor(row.cursor);
        ui.takeChanges(0);
        run(row.code);
        EXPECT_EQ(left.markedNames(), row.marked);
        EXPECT_EQ(left.cursor(), row.cursorAfter);
        EXPECT_EQ(left.markCount(), row.marked.size());
        const std::uint64_t total = left.markedTotal();
        left.recountMarks();
        EXPECT_EQ(left.markedTotal(), total);
        if (row.marked != row.premarked) {
            EXPECT_TRUE(ui.takeChanges(0) & PaneChange::Marks); // the strip shows the new counts
        }
    }

    // Clear marks with nothing marked changes nothing.
    left.clearMarks();
    ui.takeChanges(0);
    run(39);
    EXPECT_EQ(ui.takeChanges(0), 0u);
}

TEST_F(PaneDispatcherTest, FirstCharacterJumpFindsTheNextEntryOrBuildsAPrefix)
{
    for (const char *name : {"bravo/", "apple", "banana", "bean", "cherry", "2nd"}) {
        if (QByteArray(name).endsWith('/'))
            dir.makeFolder(QByteArray("jump/") + name);
        else
            dir.writeFile(QByteArray("jump/") + name);
    }
    open(left, dir.path() + u"jump/"_qs);
    auto jump = [&](char c) { run(makeFunctionCode(FunctionNumber::FirstCharacterJump, c)); };

    // One character: the next entry after the cursor that starts with it,
    // wrapping round; none leaves the cursor.
    QStringList landed;
    for (char c : {'B', 'B', 'B', 'B', '2', 'Z'}) {
        jump(c);
        landed.append(cursorName(left));
    }
    EXPECT_EQ(landed, (QStringList{u"bravo"_qs, u"banana"_qs, u"bean"_qs, u"bravo"_qs, u"2nd"_qs, u"2nd"_qs}));
    EXPECT_EQ(ui.jumpTimerStarts, 0);

    // Incremental: a prefix from the cursor on, shown on the status bar; a
    // character that finds nothing beeps and is dropped.
    settings.Option.IncrementalTopCharJump = 1;
    left.setCursor(0);
    jump('B');
    EXPECT_EQ(cursorName(left), u"bravo");
    jump('E');
    EXPECT_EQ(cursorName(left), u"bean");
    EXPECT_EQ(ui.statusTexts.last(), uiText(197) + u" : BE"_qs);
    jump('X');
    EXPECT_EQ(cursorName(left), u"bean");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(dispatcher.jumpText(0), u"BE");
    EXPECT_TRUE(ui.jumpTimerRunning[0]);
    EXPECT_EQ(ui.jumpTimerStarts, 3);

    // Any other function ends it, and so does character 0 (a lone modifier)
    // and the timer.
    run(FunctionNumber::LineUp);
    EXPECT_TRUE(dispatcher.jumpText(0).isEmpty());
    EXPECT_FALSE(ui.jumpTimerRunning[0]);
    EXPECT_EQ(cursorName(left), u"banana");
    jump('C');
    EXPECT_EQ(cursorName(left), u"cherry");
    jump(0);
    EXPECT_TRUE(dispatcher.jumpText(0).isEmpty());
    jump('A');
    dispatcher.endFirstCharacterJump(0);
    EXPECT_TRUE(dispatcher.jumpText(0).isEmpty());
    EXPECT_FALSE(ui.jumpTimerRunning[0]);
}

TEST_F(PaneDispatcherTest, ConditionsBusyFlagAndHandOverDecideWhatRuns)
{
    open(left, dir.path() + u"marks/"_qs);
    open(right, dir.path());

    // A function without a handler says so; refused by a condition it says
    // nothing (Copy while the other pane shows the drive list).
    run(15);
    ASSERT_EQ(ui.statusTexts.size(), 1);
    EXPECT_TRUE(ui.statusTexts.last().contains(FunctionCatalogue::name(15)));
    open(right, QString());
    run(15);
    EXPECT_EQ(ui.statusTexts.size(), 1);

    // Frame-level numbers and unmapped keys (0) go to the frame.
    run(34);
    run(0);
    EXPECT_EQ(ui.frameCodes, (std::vector<FunctionCode>{34, 0}));

    // A registered handler gets the call; functions marked for it record
    // the work history first.
    QStringList workHistory;
    dispatcher.hooks().recordWorkHistory = [&](const QString &path) { workHistory.append(path); };
    open(right, dir.path());
    std::optional<FunctionCall> seen;
    bool busyInside = false;
    dispatcher.setHandler(15, [&](const FunctionCall &call) {
        seen.emplace(call);
        busyInside = BusyFlag::isSet();
        call.dispatcher.runFunction(call.paneIndex, FunctionNumber::LineDown); // ignored while busy
    }, {.holdsBusyFlag = true});
    const int cursor = left.cursor();
    run(makeFunctionCode(15, 7), 0);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->paneIndex, 0);
    EXPECT_EQ(&seen->other, &right);
    EXPECT_EQ(seen->parameter(), 7);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(BusyFlag::isSet());
    EXPECT_EQ(left.cursor(), cursor);
    EXPECT_EQ(workHistory, QStringList{dir.path() + u"marks/"_qs});
    run(FunctionNumber::LineDown);
    EXPECT_EQ(workHistory.size(), 1);

    // While something else holds the busy flag nothing runs.
    {
        BusyScope busy;
        run(FunctionNumber::LineDown);
        run(34);
    }
    EXPECT_EQ(left.cursor(), cursor + 1);
    EXPECT_EQ(ui.frameCodes.size(), 2);

    // A built-in function can be replaced.
    int replaced = 0;
    dispatcher.setHandler(FunctionNumber::LineDown, [&](const FunctionCall &) { ++replaced; });
    run(FunctionNumber::LineDown);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(left.cursor(), cursor + 1);
}

TEST_F(PaneDispatcherTest, ArrowsAndNavigationGoWhereTheyShould)
{
    const QString marks = dir.path() + u"marks/"_qs;
    const QString d1 = marks + u"d1/"_qs;
    const QString d2 = marks + u"d2/"_qs;
    struct Row {
        const char *name;
        bool arrowToParent;
        int paneIndex;
        int function;
        int activated; // -1: none
        QString leftPath;
        QString rightPath;
    };
    // Both panes start in d1 and d2.
    const Row rows[] = {
        {"left-arrow-in-the-left-pane-goes-up", true, 0, 11, -1, marks, d2},
        {"left-arrow-in-the-left-pane-without-the-option-does-nothing", false, 0, 11, -1, d1, d2},
        {"left-arrow-in-the-right-pane-activates-the-left", true, 1, 11, 0, d1, d2},
        {"right-arrow-in-the-left-pane-activates-the-right", true, 0, 12, 1, d1, d2},
        {"right-arrow-in-the-right-pane-goes-up", true, 1, 12, -1, d1, marks},
        {"right-arrow-in-the-right-pane-without-the-option-does-nothing", false, 1, 12, -1, d1, d2},
        {"tab-activates-the-other", false, 0, 23, 1, d1, d2},
        {"backspace-goes-up", false, 1, 24, -1, d1, marks},
        {"the-other-pane-to-this-folder", false, 0, 22, -1, d1, d1},
        {"this-pane-to-the-other-folder", false, 1, 82, -1, d1, d1},
        {"drive-list", false, 0, 97, -1, QString(), d2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open(left, d1);
        open(right, d2);
        ui.activated.clear();
        settings.Option.FilerOpt = row.arrowToParent ? settings.Option.FilerOpt | kArrowToParentBit
                                                     : settings.Option.FilerOpt & ~kArrowToParentBit;
        run(FunctionCode(row.function), row.paneIndex);
        EXPECT_EQ(ui.activated, row.activated < 0 ? std::vector<int>{} : std::vector<int>{row.activated});
        EXPECT_EQ(left.path(), row.leftPath);
        EXPECT_EQ(right.path(), row.rightPath);
    }

    // Going up puts the cursor on the folder left; Open by other view sends
    // the other pane into the folder under the cursor.
    open(left, d1);
    run(FunctionNumber::ToUpperDirectory);
    EXPECT_EQ(cursorName(left), u"d1");
    run(103);
    EXPECT_EQ(right.path(), d1);

    // While an operation works on the pane it stays where it is.
    {
        CDirView::WorkingScope working(left);
        run(FunctionNumber::ToUpperDirectory);
        EXPECT_EQ(left.path(), marks);
    }
    EXPECT_FALSE(left.isOperationRunning());

    // A place that is gone leaves the pane where it was and shows why.
    dir.writeFile("gone/x");
    open(left, dir.path() + u"gone/"_qs);
    ASSERT_TRUE(QDir(dir.path() + u"gone"_qs).removeRecursively());
    run(82, 1);
    EXPECT_EQ(right.path(), d1);
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(ui.errors[0].errorCode, ENOENT);
}

TEST_F(PaneDispatcherTest, DriveStepsAndTheRootComeFromTheDriveLetters)
{
    dir.makeFolder("d/inner");
    dir.makeFolder("f");
    // D and F pinned to folders, E to one that does not exist.
    loadSettings("[DriveLetters]\nD=" + dir.encodedPath() + "d\nE=" + dir.encodedPath() + "missing\nF="
                 + dir.encodedPath() + "f\n");
    open(left, dir.path() + u"d/inner/"_qs);
    run(72); // To root directory: the root of drive D
    EXPECT_EQ(left.path(), dir.path() + u"d/"_qs);
    run(56); // Increment drive: E cannot be entered
    EXPECT_EQ(left.path(), dir.path() + u"f/"_qs);
    run(57);
    EXPECT_EQ(left.path(), dir.path() + u"d/"_qs);
    run(57); // down to C, the root file system
    EXPECT_EQ(left.driveSlots().letterIndexOf(left.path()), 2);

    // From the drive list the count starts at A: B, then C.
    open(left, QString());
    run(56);
    EXPECT_EQ(left.driveSlots().letterIndexOf(left.path()), 2);

    // A drive jump goes to the letter's folder.
    run(makeFunctionCode(FunctionNumber::JumpDrive, 'F' - 'A' + 1));
    EXPECT_EQ(left.path(), dir.path() + u"f/"_qs);
}

TEST_F(PaneDispatcherTest, DisplayTogglesFlipTheirOptionsForBothPanes)
{
    using namespace DisplayOptBit;
    open(left, dir.path() + u"marks/"_qs);
    open(right, dir.path());
    AppSettings::OptionSection &option = settings.Option;

    // Date & time flips both bits: dates alone become times alone.
    option.FilerOpt = (option.FilerOpt | ShowDate) & ~ShowTime;
    run(127);
    EXPECT_EQ(option.FilerOpt & (ShowDate | ShowTime), ShowTime);
    run(125);
    EXPECT_EQ(option.FilerOpt & (ShowDate | ShowTime), ShowDate | ShowTime);
    run(126);
    EXPECT_EQ(option.FilerOpt & (ShowDate | ShowTime), ShowDate);
    EXPECT_TRUE(ui.takeChanges(0) & PaneChange::Layout);
    EXPECT_TRUE(ui.takeChanges(1) & PaneChange::Layout);

    // The size display steps both panes through its four styles.
    QList<int> styles;
    left.setSizeDisplayMode(2);
    right.setSizeDisplayMode(4);
    for (int i = 0; i < 4; ++i) {
        run(119);
        styles << left.sizeDisplayMode() << right.sizeDisplayMode();
    }
    EXPECT_EQ(styles, (QList<int>{3, 5, 4, 2, 5, 3, 2, 4}));

    // Hidden files: both panes are read again, marks and cursor kept.
    dir.writeFile("marks/.dot");
    open(left, dir.path() + u"marks/"_qs);
    option.FilerOpt &= ~FilerOptBit::HideHiddenFiles;
    left.restoreMarks({u"a"_qs, u".dot"_qs});
    ASSERT_TRUE(left.setCursorToName(u"b"_qs));
    run(124);
    EXPECT_EQ(left.entries().indexOfName(u".dot"_qs), -1);
    EXPECT_EQ(left.markedNames(), QStringList{u"a"_qs});
    EXPECT_EQ(cursorName(left), u"b");
    run(124);
    EXPECT_NE(left.entries().indexOfName(u".dot"_qs), -1);
    EXPECT_EQ(left.markedNames(), QStringList{u"a"_qs});

    // Header display flips its status-bar bit.
    const std::uint16_t status = option.StatusBarFlag;
    run(67);
    EXPECT_EQ(option.StatusBarFlag, status ^ 0x2);
    EXPECT_TRUE(ui.takeChanges(0) & PaneChange::Status);
}

TEST_F(PaneDispatcherTest, ZoomStepsThumbnailsOrTheFont)
{
    open(left, dir.path() + u"marks/"_qs);
    open(right, dir.path());
    run(FunctionNumber::ZoomIn);
    run(FunctionNumber::ZoomOut);
    run(FunctionNumber::ZoomOut);
    EXPECT_EQ(ui.fontSteps, -1);

    int restarts = 0;
    dispatcher.hooks().restartThumbnails = [&] { ++restarts; };
    left.setThumbnailMode(true);
    settings.Option.ThumbnailSize = 160;
    QList<int> sizes;
    for (int i = 0; i < 4; ++i) {
        run(FunctionNumber::ZoomIn);
        sizes << settings.Option.ThumbnailSize;
    }
    settings.Option.ThumbnailSize = 160;
    for (int i = 0; i < 4; ++i) {
        run(FunctionNumber::ZoomOut);
        sizes << settings.Option.ThumbnailSize;
    }
    EXPECT_EQ(sizes, (QList<int>{192, 224, 256, 256, 128, 96, 64, 64}));
    EXPECT_EQ(restarts, 6);
    EXPECT_EQ(ui.fontSteps, -1);
}
