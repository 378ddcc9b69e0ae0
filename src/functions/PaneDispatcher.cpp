/*
 * Runs numbered functions for a two-pane file view. runFunction is the central path: it drops
 * calls that are not allowed, then uses the handler registered for the number, reports a pane
 * function that has none, or passes the number on to the frame. The constructor fills the handler
 * table with the cursor, mark, place and display functions, and setHandler can add to or replace
 * them. Handlers change a pane first and then tell PaneUi what to redraw. Both panes share the
 * settings, so option changes refresh both, while the typed jump text is kept per pane.
 */
#include "functions/PaneDispatcher.h"

#include "functions/FunctionConditions.h"
#include "functions/PaneUi.h"
#include "functions/detail/NotAvailable.h"
#include "pane/BusyFlag.h"
#include "pane/DisplayOptBit.h"
#include "pane/DriveSlotTable.h"
#include "pane/PaneChange.h"
#include "pane/PlacePath.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

namespace vexo {

namespace {

// FilerOpt: an arrow pointing away from the other pane goes to the parent.
constexpr std::uint32_t kArrowToParentBit = 0x4;
// FilerOpt: compare marking reads both lists again first.
constexpr std::uint32_t kRefreshBeforeCompareBit = 0x80;
// StatusBarFlag: the status text carries the file's header line.
constexpr std::uint16_t kHeaderDisplayBit = 0x2;

constexpr int kTextJumpCaption = 197;
constexpr int kTextNoOtherDrive = 61801;

constexpr int kDriveLetters = 26;
constexpr int kThumbnailStep = 32;
constexpr int kThumbnailLargest = 255; // no zoom in above this
constexpr int kThumbnailSmallest = 65; // no zoom out below this

// The numbers the panes run themselves (the rest belongs to the frame and
// the viewers).
constexpr int kPaneFunctions[] = {
    // cursor
    2, 3, 4, 5, 6, 7, 11, 12, 23, 30, 53, 54,
    // marks
    13, 38, 39, 85, 93, 94, 110, 111, 112, 113, 114, 115, 116, 117, 118,
    // places
    22, 24, 27, 29, 41, 56, 57, 72, 82, 97, 98, 99, 103, 132, 141,
    // display
    44, 45, 46, 67, 119, 124, 125, 126, 127, 136, 137,
    // operations, files, dialogs and popups
    10, 14, 15, 16, 17, 18, 19, 20, 21, 25, 26, 28, 31, 32, 33, 36, 37, 40, 42, 43, 58, 60, 66, 74, 75, 76, 83,
    84, 92, 96, 104, 109, 122, 128, 130, 131, 133, 134, 138, 139,
};

// Functions whose end gets the "long command finished" sound when they ran
// for a while.
constexpr int kLongCommands[] = {15, 16, 17, 31, 32, 60, 96, 122};

template <typename Range>
bool contains(const Range &range, int number)
{
    return std::find(std::begin(range), std::end(range), number) != std::end(range);
}

struct MenuCommand {
    int command;
    int function;
};

// Pairs of menu command and function number; functionForMenuCommand searches them in order.
constexpr MenuCommand kMenuCommands[] = {
    {32779, 36}, {32812, 26}, {32813, 58}, {32794, 93}, {32795, 39}, {32790, 75}, {32814, 92}, {32776, 76},
    {32806, 73}, {32807, 74}, {32801, 63}, {32815, 95}, {32830, 135}, {32831, 136}, {32832, 137},
};

// Taken afresh for each call, because path, entries and mode change as functions run.
PaneFacts factsOf(const CDirView &pane)
{
    return PaneFacts::of(pane.path(), !pane.entries().isEmpty(), pane.virtualKind(), pane.isListMode());
}

} // namespace

// The panes are held by pointer and must outlive the dispatcher. The built-in handlers capture
// this, so the object has to stay at its address.
PaneDispatcher::PaneDispatcher(CDirView &pane0, CDirView &pane1, AppSettings &settings, PaneUi &ui)
    : m_panes{&pane0, &pane1}, m_settings(settings), m_ui(ui)
{
    registerBuiltInFunctions();
}

// Tells only whether the number is in the panes' list, not whether a handler exists; runFunction
// uses the difference to report a function as not available.
bool PaneDispatcher::isPaneFunction(int number)
{
    return contains(kPaneFunctions, number);
}

// Returns 0 for a command without an entry.
int PaneDispatcher::functionForMenuCommand(int command)
{
    for (const MenuCommand &entry : kMenuCommands) {
        if (entry.command == command)
            return entry.function;
    }
    return 0;
}

// Replaces an earlier handler together with its options, so a later registration overrides a
// built-in one. Numbers outside the table are ignored.
void PaneDispatcher::setHandler(int number, FunctionHandler handler, HandlerOptions options)
{
    if (number >= 0 && number < kFunctionCount)
        m_slots[size_t(number)] = Slot{std::move(handler), options};
}

// Each number gets its own copy of the handler, so state captured by value is not shared between
// them.
void PaneDispatcher::setHandler(std::initializer_list<int> numbers, const FunctionHandler &handler,
                                HandlerOptions options)
{
    for (int number : numbers)
        setHandler(number, handler, options);
}

// A slot holding an empty handler counts as having none, so registering an empty one turns a
// function off again.
bool PaneDispatcher::hasHandler(int number) const
{
    return number >= 0 && number < kFunctionCount && m_slots[size_t(number)].handler;
}

void PaneDispatcher::runFunction(int paneIndex, FunctionCode code)
{
    // A call made while the busy flag is set is dropped, not queued.
    if (BusyFlag::isSet())
        return;
    // Forces the index to 0 or 1, which 1 - paneIndex below relies on to name the other pane.
    paneIndex &= 1;
    const int number = functionNumberOf(code);
    CDirView &here = pane(paneIndex);
    CDirView &there = pane(1 - paneIndex);
    // A refused function returns before history, sound and the typed jump text are touched.
    if (!FunctionConditions::isAllowed(number, factsOf(here), factsOf(there)))
        return;
    // Recorded before the function runs, while the path is still the one it was started from.
    if (FunctionConditions::recordsWorkHistory(number) && m_hooks.recordWorkHistory)
        m_hooks.recordWorkHistory(here.path());
    // Read once up front, so the closing sound follows the setting as it was at the start even if
    // the handler changes it.
    const bool sounds = m_settings.Option.SndValidate != 0 && m_hooks.playSound;
    if (sounds)
        m_hooks.playSound(number);
    QElapsedTimer started;
    started.start();
    // Another function ends a first-character jump in progress; the jump itself is exempt because
    // it extends the text typed so far.
    if (number != FunctionNumber::FirstCharacterJump)
        endFirstCharacterJump(paneIndex);

    // A registered handler wins even for a number outside the panes' list, so a frame function can
    // be taken over by setting a handler.
    if (hasHandler(number)) {
        const Slot &slot = m_slots[size_t(number)];
        // The scope object lives until the end of this block, so it also ends when the handler
        // throws, and it is gone before the closing sound plays.
        std::optional<BusyScope> busy;
        if (slot.options.holdsBusyFlag)
            busy.emplace();
        // The handler is called through a reference into the table, so it must not replace its own
        // slot while it runs.
        slot.handler(FunctionCall{*this, paneIndex, here, there, code});
    } else if (isPaneFunction(number)) {
        reportNotAvailable(code);
    } else {
        m_ui.runFrameFunction(code);
    }

    // Only the listed commands get the second sound, and only when the whole call took longer than
    // kLongCommandMs.
    if (sounds && contains(kLongCommands, number) && started.elapsed() > kLongCommandMs)
        m_hooks.playSound(kLongCommandSound);
}

void PaneDispatcher::reportNotAvailable(FunctionCode code)
{
    m_ui.showStatusText(detail::notAvailableText(code));
}

// --- building blocks -------------------------------------------------------

void PaneDispatcher::moveCursor(int paneIndex, int delta, bool allowWrap)
{
    // Redraws only when the pane reports that the cursor moved, for instance not for a step that
    // had no effect.
    if (pane(paneIndex).moveCursor(delta, allowWrap))
        m_ui.paneChanged(paneIndex, PaneChange::Cursor | PaneChange::Lines);
}

bool PaneDispatcher::goTo(int paneIndex, const QString &path)
{
    return showChangeResult(paneIndex, pane(paneIndex).changeDirectory(path));
}

bool PaneDispatcher::changeDirectory(int paneIndex, const QString &path, const CMultiWildName &mask,
                                     const ChangeDirectoryOptions &options)
{
    return showChangeResult(paneIndex, pane(paneIndex).changeDirectory(path, mask, options));
}

// Error and change are handled separately, since a result may carry both. The return value tells
// only whether the place changed; stepDrive depends on it to decide whether to try the next drive.
bool PaneDispatcher::showChangeResult(int paneIndex, const ChangeDirectoryResult &result)
{
    if (result.error)
        m_ui.showError(paneIndex, *result.error);
    if (result.changed)
        m_ui.paneChanged(paneIndex, PaneChange::Place);
    return result.changed;
}

// Reads the pane's folder again while keeping marks, cursor and scroll position. A reread hook
// takes over the whole job, including restoring that state and reporting the change.
void PaneDispatcher::reread(int paneIndex)
{
    if (m_hooks.reread) {
        m_hooks.reread(paneIndex);
        return;
    }
    CDirView &target = pane(paneIndex);
    // Saved before the directory change, which replaces the entries. Names are kept rather than
    // indexes because entries can shift when files come or go.
    const QStringList marked = target.markedNames();
    const QString cursorName = target.cursorEntry() ? target.cursorEntry()->name() : QString();
    const int cursor = target.cursor();
    const int top = target.topLine();
    ChangeDirectoryOptions options;
    // The pane is sent to the place it already shows, with its own mask, sort and virtual kind, so
    // that only the entries can differ.
    options.force = true;
    options.rememberCursor = false;
    options.sort = target.sort();
    options.virtualKind = target.virtualKind();
    const ChangeDirectoryResult result = target.changeDirectory(target.path(), target.mask(), options);
    if (result.changed) {
        target.restoreMarks(marked);
        // An entry that went away leaves the cursor where it was.
        if (!target.setCursorToName(cursorName))
            target.setCursor(cursor);
        // The old top line goes first and the scroll after it, so the view moves only as far as
        // the cursor needs.
        target.setTopLine(top);
        target.scrollCursorIntoView();
    }
    // Also reached when the reread failed: the error is shown, and marks and cursor have not been
    // touched.
    showChangeResult(paneIndex, result);
}

void PaneDispatcher::compareMark(int paneIndex, const CompareChoice &choice)
{
    if (m_settings.Option.FilerOpt & kRefreshBeforeCompareBit) {
        // Both lists: a fresh one compared with a stale one marks by what
        // the disk no longer holds.
        reread(paneIndex);
        reread(1 - paneIndex);
    }
    // Must follow the rereads, which would otherwise work on marks this call has just set.
    pane(paneIndex).compareMark(pane(1 - paneIndex), choice);
    m_ui.paneChanged(paneIndex, PaneChange::Marks | PaneChange::Lines);
}

// --- built-in functions ----------------------------------------------------

void PaneDispatcher::registerBuiltInFunctions()
{
    registerCursorFunctions();
    registerMarkFunctions();
    registerPlaceFunctions();
    registerDisplayFunctions();
}

void PaneDispatcher::registerCursorFunctions()
{
    // Single steps may wrap round the ends of the list, page steps and the jumps to top and bottom
    // may not.
    setHandler(FunctionNumber::LineUp, [this](const FunctionCall &call) { moveCursor(call.paneIndex, -1, true); });
    setHandler(FunctionNumber::LineDown, [this](const FunctionCall &call) { moveCursor(call.paneIndex, 1, true); });
    setHandler(FunctionNumber::PageUp,
               [this](const FunctionCall &call) { moveCursor(call.paneIndex, -call.pane.pageSize(), false); });
    setHandler(FunctionNumber::PageDown,
               [this](const FunctionCall &call) { moveCursor(call.paneIndex, call.pane.pageSize(), false); });
    // LineLeft, LineRight, Jump to top, Jump to bottom.
    setHandler(6, [this](const FunctionCall &call) { m_ui.scrollHorizontally(call.paneIndex, -1); });
    setHandler(7, [this](const FunctionCall &call) { m_ui.scrollHorizontally(call.paneIndex, 1); });
    setHandler(53, [this](const FunctionCall &call) { moveCursor(call.paneIndex, -call.pane.cursor(), false); });
    // The jump is expressed as a distance: with 20 entries and the cursor at 7, the delta is 20 -
    // 1 - 7 = 12.
    setHandler(54, [this](const FunctionCall &call) {
        moveCursor(call.paneIndex, call.pane.entries().size() - 1 - call.pane.cursor(), false);
    });
    // ToLeftWindow and ToRightWindow: towards the other pane it is the other
    // pane; away from it the parent folder when FilerOpt 0x4 says so.
    const FunctionHandler sideways = [this](const FunctionCall &call) {
        // 11 leads to pane 0 and 12 to pane 1. In pane 1, 11 activates pane 0; in pane 0 it goes
        // to the parent or does nothing.
        const int towards = call.number() == 11 ? 0 : 1;
        if (call.paneIndex != towards)
            m_ui.activatePane(towards);
        else if (m_settings.Option.FilerOpt & kArrowToParentBit)
            goToParent(call.paneIndex);
    };
    setHandler({11, 12}, sideways);
    // GoToOtherWindow.
    setHandler(23, [this](const FunctionCall &call) { m_ui.activatePane(1 - call.paneIndex); });
    setHandler(FunctionNumber::FirstCharacterJump,
               [this](const FunctionCall &call) { firstCharacterJump(call.paneIndex, call.parameter()); });
}

void PaneDispatcher::registerMarkFunctions()
{
    using MarkMode = CDirView::MarkMode;
    // Builds the handler for either direction. The mark is toggled before the cursor leaves the
    // entry, and the pane is moved directly so that one paneChanged covers both changes.
    const auto markAndStep = [this](int step) {
        return [this, step](const FunctionCall &call) {
            call.pane.markEntry(call.pane.cursor(), MarkMode::Toggle);
            call.pane.moveCursor(step, true);
            m_ui.paneChanged(call.paneIndex, PaneChange::Marks | PaneChange::Lines | PaneChange::Cursor);
        };
    };
    setHandler(FunctionNumber::Mark, markAndStep(1));
    setHandler(FunctionNumber::MarkAndMoveUp, markAndStep(-1));

    enum class Range { All, Above, Below };
    struct MarkFunction {
        int number;
        Range range;
        MarkMode mode;
        bool includeDirectories;
    };
    // One row per function: number, range, whether marks are set or toggled, and whether
    // directories take part.
    static constexpr MarkFunction kMarkFunctions[] = {
        {85, Range::All, MarkMode::Set, false},      {93, Range::All, MarkMode::Set, true},
        {38, Range::All, MarkMode::Toggle, false},   {94, Range::All, MarkMode::Toggle, true},
        {111, Range::Above, MarkMode::Set, false},   {113, Range::Above, MarkMode::Set, true},
        {115, Range::Above, MarkMode::Toggle, false}, {117, Range::Above, MarkMode::Toggle, true},
        {112, Range::Below, MarkMode::Set, false},   {114, Range::Below, MarkMode::Set, true},
        {116, Range::Below, MarkMode::Toggle, false}, {118, Range::Below, MarkMode::Toggle, true},
    };
    for (const MarkFunction &function : kMarkFunctions) {
        setHandler(function.number, [this, function](const FunctionCall &call) {
            CDirView &pane = call.pane;
            // Below the cursor: parameter bit 0 (" (exCursor)") starts after it.
            const int first = function.range == Range::Below ? pane.cursor() + (call.parameter() & 1) : 0;
            // All and Below have no upper end and pass -1. With the cursor at 5, Above covers 0 to
            // 5, and Below with parameter bit 0 set starts at 6.
            const int last = function.range == Range::Above ? pane.cursor() : -1;
            pane.markRange(first, last, function.mode, function.includeDirectories);
            m_ui.paneChanged(call.paneIndex, PaneChange::Marks | PaneChange::Lines);
        });
    }
    // Mark Clear: nothing to redraw when nothing was marked.
    setHandler(39, [this](const FunctionCall &call) {
        if (call.pane.clearMarks())
            m_ui.paneChanged(call.paneIndex, PaneChange::Marks | PaneChange::Lines);
    });
}

void PaneDispatcher::registerPlaceFunctions()
{
    setHandler(FunctionNumber::ToUpperDirectory, [this](const FunctionCall &call) { goToParent(call.paneIndex); });
    // To root directory, To drive list, ToNetwork.
    setHandler(72, [this](const FunctionCall &call) { goToRoot(call.paneIndex); });
    setHandler(97, [this](const FunctionCall &call) { goTo(call.paneIndex, PlacePath::kDriveListPlace.toString()); });
    setHandler(41, [this](const FunctionCall &call) { goTo(call.paneIndex, PlacePath::kNetworkRoot.toString()); });
    // ChangeToSameDirectory; from a search-result list the other pane goes
    // to the folder of the found file under the cursor.
    setHandler(22, [this](const FunctionCall &call) {
        // The pane's own path is the fallback when it is no result list or has no entry under the
        // cursor.
        QString place = call.pane.path();
        if (call.pane.isListMode() && call.pane.cursorEntry()) {
            const QString found = call.pane.cursorFullPath();
            // Keeps the closing slash: "/d/sub/a.txt" gives "/d/sub/".
            place = found.left(found.lastIndexOf(u'/') + 1);
        }
        goTo(1 - call.paneIndex, place);
    });
    // ChangeToOppositeDirectory.
    setHandler(82, [this](const FunctionCall &call) { goTo(call.paneIndex, call.other.path()); });
    // Open by other view. A link to a folder lists as a folder: the kernel
    // resolves it.
    setHandler(103, [this](const FunctionCall &call) {
        const CFileInfo *entry = call.pane.cursorEntry();
        // An empty list has no cursor entry, and files are ignored; the other pane then stays
        // where it is.
        if (entry && entry->isDirectory())
            goTo(1 - call.paneIndex, call.pane.cursorFullPath());
    });
    // Increment drive, Decrement drive.
    setHandler(56, [this](const FunctionCall &call) { stepDrive(call.paneIndex, 1); });
    setHandler(57, [this](const FunctionCall &call) { stepDrive(call.paneIndex, -1); });
    setHandler(FunctionNumber::JumpDrive, [this](const FunctionCall &call) {
        const int letter = call.parameter();
        // 1 is A and 26 is Z, so 3 goes to "C:". Other values, including 0 for no letter, are
        // ignored.
        if (letter >= 1 && letter <= kDriveLetters)
            goTo(call.paneIndex, QString(QChar(u'A' + letter - 1)) + u':');
    });
}

void PaneDispatcher::registerDisplayFunctions()
{
    setHandler(FunctionNumber::Refresh, [this](const FunctionCall &call) {
        reread(call.paneIndex);
        reread(1 - call.paneIndex);
    });
    // Toggle Showing Hidden File & Directory, Date, Time, Date & Time; Toggle
    // Icon Display.
    setHandler(124, [this](const FunctionCall &) { toggleFilerOpt(FilerOptBit::HideHiddenFiles, true); });
    // Date and time alter only how lines are drawn, so these toggles repaint; hidden files and
    // icons need the entries read again.
    setHandler(125, [this](const FunctionCall &) { toggleFilerOpt(DisplayOptBit::ShowDate, false); });
    setHandler(126, [this](const FunctionCall &) { toggleFilerOpt(DisplayOptBit::ShowTime, false); });
    // Each bit flips on its own: with only the date shown, this leaves only the time shown.
    setHandler(127, [this](const FunctionCall &) {
        toggleFilerOpt(DisplayOptBit::ShowDate | DisplayOptBit::ShowTime, false);
    });
    setHandler(136, [this](const FunctionCall &) { toggleFilerOpt(DisplayOptBit::ShowIcons, true); });
    // Switch File Size Display: this pane, then the other.
    setHandler(119, [this](const FunctionCall &call) {
        for (int index : {call.paneIndex, 1 - call.paneIndex}) {
            pane(index).cycleSizeDisplay(1);
            m_ui.paneChanged(index, PaneChange::Layout | PaneChange::Lines);
        }
    });
    // Toggle Header Display.
    setHandler(67, [this](const FunctionCall &call) {
        // Changes the settings in memory; this handler does not write them out.
        m_settings.Option.StatusBarFlag ^= kHeaderDisplayBit;
        m_ui.paneChanged(call.paneIndex, PaneChange::Status);
    });
    setHandler(FunctionNumber::ZoomIn, [this](const FunctionCall &call) { zoom(call.paneIndex, true); });
    setHandler(FunctionNumber::ZoomOut, [this](const FunctionCall &call) { zoom(call.paneIndex, false); });
}

// --- the functions' work ---------------------------------------------------

void PaneDispatcher::setJumpTimer(int paneIndex, bool running)
{
    JumpState &jump = m_jumps[size_t(paneIndex)];
    // Stopping a stopped timer does nothing, but starting a running one goes through to the UI
    // again.
    if (jump.timerRunning == running && !running)
        return;
    jump.timerRunning = running;
    m_ui.setJumpTimer(paneIndex, running);
}

// Ends the jump for one pane: the timer stops and the typed text is forgotten. It may be called at
// any time, also when no jump is in progress.
void PaneDispatcher::endFirstCharacterJump(int paneIndex)
{
    paneIndex &= 1;
    setJumpTimer(paneIndex, false);
    JumpState &jump = m_jumps[size_t(paneIndex)];
    // Without typed text nothing on screen changes, so the redraw is skipped.
    if (jump.typed.isEmpty())
        return;
    jump.typed.clear();
    m_ui.paneChanged(paneIndex, PaneChange::Lines | PaneChange::Status);
}

// Moves to an entry by its first characters. The plain mode looks at one character and steps on to
// the next match; the incremental mode collects characters into a prefix and keeps a timer for it.
void PaneDispatcher::firstCharacterJump(int paneIndex, int character)
{
    CDirView &target = pane(paneIndex);
    const CFileInfoArray &entries = target.entries();
    const int count = entries.size();
    // Character 0 ends the jump in both modes and searches for nothing.
    if (character == 0) {
        endFirstCharacterJump(paneIndex);
        return;
    }
    const QChar typed{char16_t(character)};
    if (!m_settings.Option.IncrementalTopCharJump) {
        // The next entry after the cursor, wrapping, whose name starts with
        // the character.
        for (int step = 1; step < count; ++step) {
            // The modulo wraps the search: at the last of 5 entries, step 1 gives (4 + 1) % 5 = 0.
            // An empty list never gets here, so count is not 0.
            const int index = (target.cursor() + step) % count;
            const QString &name = entries[index].name();
            // Only the name is upper-cased, so a letter must arrive in upper case to match. The
            // incremental search below ignores case on both sides.
            if (!name.isEmpty() && name.at(0).toUpper() == typed) {
                // index is already wrapped, so the distance may be negative and no wrapping is
                // asked for.
                moveCursor(paneIndex, index - target.cursor(), false);
                return;
            }
        }
        return;
    }

    JumpState &jump = m_jumps[size_t(paneIndex)];
    // At the limit the key is ignored and the timer keeps its current run.
    if (jump.typed.size() >= kJumpTextLimit)
        return;
    // Stopped for the search and started again at the end for a hit as well as a miss, so the time
    // counts from the latest key.
    setJumpTimer(paneIndex, false);
    const QString wanted = jump.typed + typed;
    // From the cursor itself, wrapping: the entry already found stays found
    // while it still matches the longer text.
    int found = -1;
    for (int step = 0; step < count && found < 0; ++step) {
        const int index = (target.cursor() + step) % count;
        if (entries[index].name().startsWith(wanted, Qt::CaseInsensitive))
            found = index;
    }
    // A miss rejects only the new character: after "ab", an x without a match beeps and leaves
    // "ab" to be continued.
    if (found < 0) {
        m_ui.beep();
    } else {
        jump.typed = wanted;
        if (found != target.cursor())
            moveCursor(paneIndex, found - target.cursor(), false);
        m_ui.showStatusText(TextFormat::format(QStringLiteral("%s : %s"), {uiText(kTextJumpCaption), jump.typed}));
    }
    setJumpTimer(paneIndex, true);
}

void PaneDispatcher::goToParent(int paneIndex)
{
    const QString &path = pane(paneIndex).path();
    // An empty path has no parent. The step up is left to the directory change, and the text joins
    // up only because the path ends with a slash: "/d/sub/" becomes "/d/sub/../".
    if (!path.isEmpty())
        goTo(paneIndex, path + QStringLiteral("../"));
}

void PaneDispatcher::goToRoot(int paneIndex)
{
    const CDirView &target = pane(paneIndex);
    const QString &path = target.path();
    if (path.isEmpty())
        return;
    // A local place's root is the folder of its drive letter: "/" for C:, a
    // mount point or a pinned folder for the others.
    QString root;
    if (path.startsWith(u'/')) {
        const DriveSlot *slot = target.driveSlots().slotForPath(path);
        // A local path that belongs to no drive slot falls back to the file system root.
        root = slot ? slot->folder : QStringLiteral("/");
    } else {
        root = PlacePath::rootOf(path);
    }
    // A place for which no root was found leaves the pane as it is.
    if (!root.isEmpty())
        goTo(paneIndex, root);
}

// Goes to the next drive in the direction of step that can be entered, or shows a message when
// there is none.
void PaneDispatcher::stepDrive(int paneIndex, int step)
{
    const CDirView &target = pane(paneIndex);
    // The letter comes from the slot table only; a place without one
    // (the drive list, a network level) counts from A.
    int letter = std::max(0, target.driveSlots().letterIndexOf(target.path()));
    // One full pass at most: drives that cannot be entered are skipped.
    for (int tried = 0; tried < kDriveLetters - 1; ++tried) {
        // Adding 26 before the modulo keeps the value from going negative: from A (0), step -1
        // gives 25, which is Z.
        letter = (letter + step + kDriveLetters) % kDriveLetters;
        const QChar driveLetter{char16_t(u'A' + letter)};
        if (!target.driveSlots().slotForLetter(driveLetter))
            continue;
        // A drive that fails has its error shown by goTo, and the search goes on with the next
        // letter.
        if (goTo(paneIndex, QString(driveLetter) + u':'))
            return;
    }
    m_ui.showStatusText(uiText(kTextNoOtherDrive));
}

// Outside thumbnail mode zooming means the font; in thumbnail mode it changes the one thumbnail
// size that both panes use.
void PaneDispatcher::zoom(int paneIndex, bool zoomIn)
{
    if (!pane(paneIndex).isThumbnailMode()) {
        m_ui.zoomFont(zoomIn ? 1 : -1);
        return;
    }
    std::int32_t &size = m_settings.Option.ThumbnailSize;
    // The limit is tested before the step, so the size may pass it once: 255 still grows to 287,
    // and 287 grows no further.
    if (zoomIn ? size > kThumbnailLargest : size < kThumbnailSmallest)
        return;
    size += zoomIn ? kThumbnailStep : -kThumbnailStep;
    // The size is shared, so the other pane is laid out and read again too if it shows thumbnails.
    for (int index : {paneIndex, 1 - paneIndex}) {
        if (!pane(index).isThumbnailMode())
            continue;
        m_ui.paneChanged(index, PaneChange::Layout);
        reread(index);
    }
    // Comes after both rereads, so that the restart meets the new entries and the new size.
    if (m_hooks.restartThumbnails)
        m_hooks.restartThumbnails();
}

// Flips the given bits and refreshes both panes, as FilerOpt applies to both. rereadPanes is for
// bits that affect the entries themselves; without it the existing entries are only laid out and
// drawn again.
void PaneDispatcher::toggleFilerOpt(std::uint32_t bits, bool rereadPanes)
{
    m_settings.Option.FilerOpt ^= bits;
    for (int index = 0; index < 2; ++index) {
        if (rereadPanes)
            reread(index);
        else
            m_ui.paneChanged(index, PaneChange::Layout | PaneChange::Lines);
    }
}

} // namespace vexo
