#pragma once

#include "app/SplitRatio.h"
#include "fileops/OperationChannel.h"
#include "fileops/ProgressMeter.h"
#include "functions/FrameDispatcher.h"
#include "functions/FunctionCode.h"
#include "functions/WindowKind.h"
#include "pane/ViewerHost.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSplitter;
class QStackedLayout;

namespace vexo {

class CDirApp;
class CDirDoc;
class CInfoView;
class CMessageLogView;
class CStatusBarEx;
class DirPaneView;
class FrameViewer;
class MainMenu;
class PaneFunctionsFrame;
struct MainMenuItem;

// The main window. It owns the fixed arrangement: an inner split of the
// two panes, each under its information strip, and, when the log is
// always shown (FilerOpt 0x800, read at start), an outer split with the
// message log below. Over it go the viewers: over the whole pane area, or
// beside the active pane in place of the other one (the side view); a
// temporary message log takes the lowest quarter during a log session.
// The split proportions survive resizing and, with FilerOpt 0x2000/0x4000,
// the next run. It owns the status bar with its panes, the session button
// and progress bar of long work, the title, the main menu of each window
// kind, and the channel operations on other threads write through. It
// receives command lines from other instances and stores the window state
// at exit. UI thread, except operationChannel(), which is thread-safe.
class CMainFrame : public QMainWindow, public ViewerHost {
    Q_OBJECT
public:
    static constexpr int kMenuHelpContents = 32800;
    static constexpr int kMenuLanguage = 32835;
    static constexpr int kMenuFirstTime = 32836;
    static constexpr int kMenuAbout = 57664;
    // The session button's command.
    static constexpr int kSessionCommand = 1013;

    CMainFrame(CDirApp &app, CDirDoc &document);
    ~CMainFrame() override;

    DirPaneView &paneView(int index) { return *m_views[size_t(index)]; }
    CInfoView &infoView(int index) { return *m_strips[size_t(index)]; }

    // The frame-level functions, which the panes and the viewers hand on,
    // and the pane functions; features register their handlers with them.
    FrameDispatcher &frameFunctions() { return m_frameFunctions; }
    PaneFunctionsFrame &paneFunctions() { return *m_paneFunctions; }

    // The first status-bar pane's text, until the cursor moves.
    void showStatusText(const QString &text);

    // Each pane opens its start directory (else the current folder), puts
    // its cursor on the start cursor name and, for the active pane when
    // opening is allowed, opens that entry.
    void openStartDirectories();

    // Makes pane index the active one and gives it the focus; the title
    // follows. With FilerOpt 0x2000000 the two columns swap their widths
    // when the focus moves from the other pane. While a side view shows,
    // the other side is the viewer: asking for the hidden pane focuses it.
    void activatePane(int index);

    // A command line handed over by another instance. Ignored (but taken)
    // while the program is busy or a modal dialog is open.
    bool receiveCommandLine(const QStringList &words);

    // Shows the number of entries a slow read has delivered ("" clears).
    void showReadProgress(std::optional<qint64> itemsRead);

    // Rebuilds the texts that depend on the language.
    void retranslate();

    // Stores the window state, the active pane, the split ratios and the
    // start directories (once; closing calls it too).
    void storeStateAtExit();

    // --- viewers ------------------------------------------------------------
    // Makes a viewer of kind (Text, Image or Preview); the frame calls it
    // when the kind is shown and no such viewer exists. The viewer's widget
    // gets parent.
    using ViewerFactory = std::function<FrameViewer *(ViewerHost &host, QWidget *parent)>;
    void setViewerFactory(ViewKind kind, ViewerFactory factory);
    // The viewer of kind while it exists, else null.
    FrameViewer *viewer(ViewKind kind) const;
    // The viewer shown beside the active pane, or null.
    FrameViewer *sideViewer() const;
    // The file the current viewer shows ("" with the panes).
    const QString &viewerPath() const { return m_viewerPath; }
    // Side view (on) or full-window placement of the next viewer shown.
    bool isSideViewSwitchOn() const { return m_sideViewSwitch; }
    // The message log while one exists: the permanent row, or the
    // temporary one during a log session.
    CMessageLogView *messageLog() const { return m_log; }
    bool hasPermanentLog() const { return m_outer != nullptr; }

    void showView(ViewKind kind, const QString &path = {}) override;
    bool dismissSameFile(ViewKind kind, const QString &path) override;
    // "VEXO" when text is empty, else "VEXO - [text]".
    void setTitle(const QString &text) override;
    void setStatusPaneText(int paneId, const QString &text) override;
    void setStatusPaneCount(int count) override;
    void showWorkText(int kind) override;
    void createSessionControls(const QString &caption, std::uint16_t flags, bool withProgressBar) override;
    void setSessionButton(const QString &caption, std::uint16_t flags) override;
    void removeSessionControls() override;
    std::uint16_t sessionFlags() const override { return m_channel.sessionFlags(); }
    void setSessionProgress(int position, int maximum) override;
    void runFrameFunction(std::uint16_t code) override;
    // The text of status pane id ("" for a pane that is not there).
    QString statusPaneText(int paneId) const;
    CStatusBarEx &statusBarEx() { return *m_statusBar; }

    // --- operations -----------------------------------------------------------
    // How operations on any thread write to the log, show progress and read
    // the cancel request; drained on the UI thread.
    OperationChannel &operationChannel() { return m_channel; }
    // The log's own calls on the UI thread: dropped while no log exists.
    void appendLog(const QString &text, bool newLine);
    void showPrompt(bool suppress = false);
    // Command 1013: the session button, or Escape during a session, or
    // Enter/Escape in a log that waits to be closed.
    void pressSessionButton();

    // --- split bars -----------------------------------------------------------
    // Columns first:second of the pane area; the ratio is kept even while
    // the panes do not show.
    void setColumnRatio(int first, int second);
    // The panes' row over the permanent log row; stored even without one.
    void setRowRatio(int first, int second);
    // Takes sizes the user set with the bars as the ratios (not rounding).
    void captureRatios();
    void applyRatios();
    // Swaps the two column widths when they differ by 2 pixels or more.
    void exchangePaneWidths();
    const SplitRatio &columnRatio() const { return m_columnRatio; }
    const SplitRatio &rowRatio() const { return m_rowRatio; }
    // The two column widths, and the pane and log row heights (empty
    // without a permanent log).
    QList<int> columnWidths() const;
    QList<int> rowHeights() const;

    // --- the window ----------------------------------------------------------
    // The extra-maximised state: full screen, without menu and status bar,
    // the client area filling the monitor. on: a normal window is
    // maximised, a maximised one enters the extra state; off: back to the
    // maximised window (or restored when it was not extra).
    void extraMaximize(bool on);
    bool isExtraMaximized() const;

    // --- frame-level functions (registered with frameFunctions()) -------------
    void exitFunction();                    // 1 from a pane: the side view closes, else the window
    void focusActivePane();                 // 23 from a viewer in the side view
    void moveSplitBar(int direction);       // 61 (-1), 62 (+1): one character of pane 0
    void centreSplitBar();                  // 63
    void splitBarToSide();                  // 142
    void moveBottomSplitBar(int direction); // 86 (-1), 87 (+1): one log line
    void defaultBottomSplitBar();           // 88
    void scrollLog(int lines);              // 89 (-1), 90 (+1)
    void clearLog();                        // 91
    void maximizeExtra();                   // 71
    void toggleMaximizeExtra();             // 123
    void toggleSideView();                  // 135
    void moveWindow();                      // 64
    void resizeWindow();                    // 65

    // --- menus ----------------------------------------------------------------
    // Sets the main menu of kind (only when it differs from the one set).
    void setMenuKind(WindowKind kind);
    std::optional<WindowKind> menuKind() const;
    // The menus of the window kinds (their actions, check marks).
    MainMenu &mainMenu() { return *m_menu; }

signals:
    void sessionButtonPressed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ViewerSlot {
        FrameViewer *viewer = nullptr;
        QPointer<QWidget> widget;
    };

    void buildClientArea();
    void registerFrameFunctions();
    // The log's keys and focus, permanent or temporary.
    void connectLog();
    void runMenuCommand(const MainMenuItem &item);
    void runOnActiveView(FunctionCode code);
    void restoreGeometryFromSettings();
    void onPathChanged(int index);
    // The status text of the cursor entry, for the active pane.
    void showCursorStatus(int index);
    bool openingAllowed() const;
    void onFocusChanged(QWidget *now);

    // ShowView's parts.
    ViewerSlot &slot(ViewKind kind) { return m_viewers[size_t(int(kind) - 1)]; }
    const ViewerSlot &slot(ViewKind kind) const { return m_viewers[size_t(int(kind) - 1)]; }
    std::optional<ViewKind> currentViewerKind() const;
    bool createViewer(ViewKind kind);
    void applyAutomaticMaximize();
    void undoAutomaticMaximize(ViewKind kind);
    void placeFullWindow(ViewKind kind);
    QWidget *placeSideView(ViewKind kind, const QString &path);
    // Takes the viewer widget out of a column it was placed in.
    void detachViewer(QWidget *widget);
    void setPanesEnabled(bool enabled);
    void setColumnShown(int column, QWidget *sideWidget);
    void showTemporaryLog();
    // Removes what the shown kind no longer needs; which viewers went.
    std::array<bool, 3> removeUnneeded(ViewKind kind);
    void afterViewerClosed(const std::array<bool, 3> &removed);

    // The client area's manual layout (the framework's RecalcLayout).
    void layOutClient();
    void applyColumnRatio();
    void applyRowRatio();
    int messageLineHeight() const;

    // Drains the operation channel on the UI thread.
    void drainOperationChannel();
    void beginLogSession();
    void endLogSession();

    CDirApp &m_app;
    CDirDoc &m_document;
    QWidget *m_client = nullptr;
    QSplitter *m_outer = nullptr; // only with the permanent log
    QSplitter *m_inner = nullptr;
    std::array<QWidget *, 2> m_columns{};
    std::array<QStackedLayout *, 2> m_columnStacks{};
    std::array<QWidget *, 2> m_paneBoxes{};
    std::array<DirPaneView *, 2> m_views{};
    std::array<CInfoView *, 2> m_strips{};
    CMessageLogView *m_log = nullptr;
    CStatusBarEx *m_statusBar = nullptr;

    std::array<ViewerSlot, 3> m_viewers{};
    std::array<ViewerFactory, 3> m_factories{};
    QWidget *m_fullWindowViewer = nullptr;
    QWidget *m_sideViewWidget = nullptr;
    bool m_sideViewSwitch = false;
    QString m_viewerPath;
    // 0 nothing to undo; 1 the image viewer moved a maximised window into
    // the extra state; 2 it maximised a normal window.
    int m_automaticMaximize = 0;
    bool m_extraState = false;

    SplitRatio m_columnRatio{1, 2};
    SplitRatio m_rowRatio{3, 4};
    bool m_frameReady = false;
    bool m_laidOut = false; // the splitters have had their first real sizes

    MainMenu *m_menu = nullptr;

    FrameDispatcher m_frameFunctions;
    std::unique_ptr<PaneFunctionsFrame> m_paneFunctions;
    OperationChannel m_channel;
    ProgressMeter m_progress;
    QElapsedTimer m_clock;
    bool m_escapeFilterInstalled = false;
    bool m_stateStored = false;
};

} // namespace vexo
