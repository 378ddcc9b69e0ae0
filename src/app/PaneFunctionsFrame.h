#pragma once

#include "functions/PaneDispatcher.h"
#include "functions/PaneInputRouter.h"
#include "functions/PaneUi.h"
#include "pane/CompareChoice.h"

#include <QTimer>

#include <array>

namespace vexo {

class CDirDoc;
class CMainFrame;
class DirPaneView;

// The main frame's side of the directory-pane functions: the pane
// dispatcher working on the two pane views, the input router the views
// hand keys, the wheel and the middle button to, the first-character jump
// timers, and the handlers of the functions whose dialogs exist (sort,
// mask, find mark, compare, drive information, the function list) plus a
// Default that enters folders and opens files with the desktop. Features
// register further handlers at start-up through dispatcher() (pane
// functions) and CMainFrame::frameFunctions() (frame-level functions).
// UI thread.
class PaneFunctionsFrame : public PaneUi {
public:
    PaneFunctionsFrame(CMainFrame &frame, CDirDoc &document, const std::array<DirPaneView *, 2> &views);
    ~PaneFunctionsFrame() override;
    PaneFunctionsFrame(const PaneFunctionsFrame &) = delete;
    PaneFunctionsFrame &operator=(const PaneFunctionsFrame &) = delete;

    PaneDispatcher &dispatcher() { return m_dispatcher; }

    void paneChanged(int paneIndex, unsigned changes) override;
    void showError(int paneIndex, const Error &error) override;
    void showStatusText(const QString &text) override;
    void beep() override;
    void activatePane(int paneIndex) override;
    void scrollHorizontally(int paneIndex, int characters) override;
    void setJumpTimer(int paneIndex, bool running) override;
    void zoomFont(int steps) override;
    void runFrameFunction(FunctionCode code) override;

private:
    void registerHandlers();
    void compareFiles(const FunctionCall &call);
    void runFunctionList();
    DirPaneView &view(int paneIndex) { return *m_views[size_t(paneIndex & 1)]; }

    CMainFrame &m_frame;
    CDirDoc &m_document;
    std::array<DirPaneView *, 2> m_views;
    PaneDispatcher m_dispatcher;
    PaneInputRouter m_input;
    std::array<QTimer, 2> m_jumpTimers;
    CompareChoice m_compareChoice; // the last one taken, offered again
};

} // namespace vexo
