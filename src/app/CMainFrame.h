#pragma once

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <optional>

class QLabel;
class QSplitter;

namespace vexo {

class CDirApp;
class CDirDoc;
class CInfoView;
class DirPaneView;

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

    DirPaneView &paneView(int index) { return *m_views[size_t(index)]; }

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
    bool m_stateStored = false;
};

} // namespace vexo
