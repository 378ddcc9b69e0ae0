#pragma once

#include "functions/FunctionCode.h"
#include "pane/CDirView.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

namespace vexo {

class AppSettings;
class PaneDispatcher;
class PaneUi;

// What a function handler is given: the pane the function runs in, the
// other pane, and the code with its parameter byte.
struct FunctionCall {
    PaneDispatcher &dispatcher;
    int paneIndex;
    CDirView &pane;
    CDirView &other;
    FunctionCode code;

    int number() const { return functionNumberOf(code); }
    int parameter() const { return functionParameterOf(code); }
};

using FunctionHandler = std::function<void(const FunctionCall &call)>;

struct HandlerOptions {
    // The dispatcher holds the process-wide busy flag while the handler runs
    // (a modal dialog, a long operation), so that input to the panes,
    // closing the window and command lines of another instance wait; it is
    // cleared on every way out of the handler.
    bool holdsBusyFlag = false;
};

// Services of features built later; each may stay empty.
struct DispatcherHooks {
    // Adds a folder to the work history (functions that record it).
    std::function<void(const QString &path)> recordWorkHistory;
    // Plays the sound of a function (slot 0..142) or kLongCommandSound;
    // called only while sounds are on.
    std::function<void(int slot)> playSound;
    // Re-reads a pane keeping its marks and cursor. Empty: a fresh read of
    // the place that puts the marks and the cursor back by name.
    std::function<void(int paneIndex)> reread;
    // Starts the icon and thumbnail service again after a size change.
    std::function<void()> restartThumbnails;
};

// The directory panes' dispatcher: every FunctionCode that reaches a pane
// (keys, the wheel, the middle button, menus, popups, the function list)
// goes through runFunction, which applies the busy flag and the
// catalogue's conditions, records the work history, plays the sound and
// runs the function's handler.
//
// Handlers live in a table indexed by function number. The dispatcher
// fills it with the functions of the pane itself (cursor, marks, places,
// display, first-character jump); the application adds the functions of
// the features it has (dialogs, file operations, viewers, commands) with
// setHandler, and may replace a built-in one the same way. A pane function
// without a handler says on the status bar that it is not available yet;
// any other number goes to the frame. Plain logic: the windows are reached
// through PaneUi. UI thread; a dispatch is O(1) plus the function.
class PaneDispatcher {
public:
    static constexpr int kJumpTimeoutMs = 4096;
    static constexpr int kJumpTextLimit = 32;
    static constexpr int kLongCommandMs = 15000;
    static constexpr int kLongCommandSound = 143;

    PaneDispatcher(CDirView &pane0, CDirView &pane1, AppSettings &settings, PaneUi &ui);
    PaneDispatcher(const PaneDispatcher &) = delete;
    PaneDispatcher &operator=(const PaneDispatcher &) = delete;

    // Runs code in pane paneIndex (0 or 1). Ignored while the busy flag is
    // set; refused silently when a catalogue condition fails.
    void runFunction(int paneIndex, FunctionCode code);

    // Makes handler run number from now on (the last registration wins; an
    // empty handler leaves the number without one). Registered at start-up,
    // not from inside a running handler.
    void setHandler(int number, FunctionHandler handler, HandlerOptions options = {});
    void setHandler(std::initializer_list<int> numbers, const FunctionHandler &handler, HandlerOptions options = {});
    bool hasHandler(int number) const;
    DispatcherHooks &hooks() { return m_hooks; }

    // Whether number is a directory-pane function (one the pane runs itself
    // rather than handing it to the frame).
    static bool isPaneFunction(int number);
    // The function a command of the main window's menu runs on the active
    // pane, or 0 for a command that is no such function.
    static int functionForMenuCommand(int command);

    // --- building blocks, for handlers too ------------------------------
    CDirView &pane(int paneIndex) { return *m_panes[size_t(paneIndex & 1)]; }
    PaneUi &ui() { return m_ui; }
    // Moves the cursor and shows it (see CDirView::moveCursor).
    void moveCursor(int paneIndex, int delta, bool allowWrap);
    // Changes the pane's place with the mask "*.*" and shows the outcome:
    // the new list, or the error box. false when the pane did not move.
    bool goTo(int paneIndex, const QString &path);
    bool changeDirectory(int paneIndex, const QString &path, const CMultiWildName &mask,
                         const ChangeDirectoryOptions &options);
    // Reads the pane's place again keeping its marks and cursor (the hook
    // when one is set).
    void reread(int paneIndex);
    // Compare marking against the other pane, after re-reading both when
    // FilerOpt 0x80 asks for fresh lists.
    void compareMark(int paneIndex, const CompareChoice &choice);
    // Says on the status bar that code's function is not available yet.
    void reportNotAvailable(FunctionCode code);
    // Ends a first-character jump: stops its timer and forgets what was
    // typed (the timer, and releasing the jump modifier, call it).
    void endFirstCharacterJump(int paneIndex);
    // The characters typed in an incremental jump so far.
    const QString &jumpText(int paneIndex) const { return m_jumps[size_t(paneIndex & 1)].typed; }

private:
    struct Slot {
        FunctionHandler handler;
        HandlerOptions options;
    };
    struct JumpState {
        QString typed;
        bool timerRunning = false;
    };

    bool showChangeResult(int paneIndex, const ChangeDirectoryResult &result);
    void registerBuiltInFunctions();
    void registerCursorFunctions();
    void registerMarkFunctions();
    void registerPlaceFunctions();
    void registerDisplayFunctions();

    void firstCharacterJump(int paneIndex, int character);
    void setJumpTimer(int paneIndex, bool running);
    void goToParent(int paneIndex);
    void goToRoot(int paneIndex);
    void stepDrive(int paneIndex, int step);
    void zoom(int paneIndex, bool zoomIn);
    // Flips FilerOpt bits, then lays both panes out again or re-reads them.
    void toggleFilerOpt(std::uint32_t bits, bool rereadPanes);

    std::array<CDirView *, 2> m_panes;
    AppSettings &m_settings;
    PaneUi &m_ui;
    std::array<Slot, kFunctionCount> m_slots;
    std::array<JumpState, 2> m_jumps;
    DispatcherHooks m_hooks;
};

} // namespace vexo
