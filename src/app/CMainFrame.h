#pragma once

#include "functions/FrameDispatcher.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QSplitter;

namespace vexo {

class CDirApp;
class CDirDoc;
class CInfoView;
class DirPaneView;
class PaneFunctionsFrame;

// The main window: the two panes side by side, the status bar, the title.
// It receives command lines from other instances and stores the window
// state at exit. UI thread.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMenuHelpContents = 32800;
    static constexpr int kMenuLanguage = 32835;
    static constexpr int kMenuFirstTime = 32836;
    static constexpr int kMenuAbout = 57664;

    CMainFrame(CDirApp &app, CDirDoc &document);
    ~CMainFrame() override;

    DirPaneView &paneView(int index) { return *m_views[size_t(index)]; }

    // The frame-level functions, which the panes and the viewers hand on,
    // and the pane functions; features register their handlers with them.
    FrameDispatcher &frameFunctions() { return m_frameFunctions; }
    void runFrameFunction(FunctionCode code) { m_frameFunctions.runFrameFunction(code); }
    PaneFunctionsFrame &paneFunctions() { return *m_paneFunctions; }

    // The first status-bar pane's text, until the cursor moves.
    void showStatusText(const QString &text);

    // Each pane opens its start directory (else the current folder), puts
    // its cursor on the start cursor name and, for the active pane when
    // opening is allowed, opens that entry.
    void openStartDirectories();

    // "VEXO" when text is empty, else "VEXO - [text]".
    void setTitle(const QString &text);

    void activatePane(int index);

    // A command line handed over by another instance. Ignored (but taken)
    // while the program is busy or a modal dialog is open.
    bool receiveCommandLine(const QStringList &words);

    // Shows the number of entries a slow read has delivered ("" clears).
    void showReadProgress(std::optional<qint64> itemsRead);

    // Rebuilds the texts that depend on the language.
    void retranslate();

    // Stores the window state, the active pane, the split and the start
    // directories (once; closing calls it too).
    void storeStateAtExit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void registerFrameFunctions();
    // The split of the two pane columns as left:right, when it shows.
    void setColumnRatio(int left, int right);
    void restoreGeometryFromSettings();
    void onPathChanged(int index);
    // The status text of the cursor entry, for the active pane.
    void showCursorStatus(int index);
    bool openingAllowed() const;

    CDirApp &m_app;
    CDirDoc &m_document;
    QSplitter *m_splitter = nullptr;
    std::array<DirPaneView *, 2> m_views{};
    std::array<CInfoView *, 2> m_strips{};
    QLabel *m_statusText = nullptr;
    FrameDispatcher m_frameFunctions;
    std::unique_ptr<PaneFunctionsFrame> m_paneFunctions;
    bool m_stateStored = false;
};

} // namespace vexo
