#pragma once

#include "pane/CDirView.h"
#include "pane/ColumnLayout.h"
#include "pane/PaneFontMetrics.h"
#include "pane/PopupMenuItem.h"

#include <QAbstractScrollArea>

#include <functional>

namespace vexo {

class AppSettings;
class PaneChangeWatch;
class HistoryStore;
class PaneInputHandler;

// Draws one pane's entries line by line (name, extension column, size
// right-aligned, date, in the colours of the entry, the cursor bar on the
// active pane). Clicks become calls on its CDirView; keys, the wheel, the
// middle button and double clicks go to the input handler. Keeps
// no copy of the entries: it paints the visible rows straight from the
// model; glyph widths are measured once per font and the columns once per
// width or list change. UI thread.
class DirPaneView : public QAbstractScrollArea {
    Q_OBJECT
public:
    DirPaneView(CDirView &pane, AppSettings &settings, HistoryStore &history, QWidget *parent = nullptr);

    CDirView &pane() { return m_pane; }

    // Where keys, the wheel, the middle button and double clicks go.
    void setInputHandler(PaneInputHandler *handler) { m_input = handler; }

    // Shows what changed in the pane (PaneChange bits): columns, scroll
    // position, lines, and the signals for the strip, the status text and
    // the title.
    void showChanges(unsigned changes);
    // Scrolls sideways by characters (negative: left).
    void scrollHorizontally(int characters);
    // Takes the directory font of the settings again (after a zoom).
    void applyFont();

    // Changes the pane's place and shows the outcome: the new list, or the
    // system-error box with the path tried.
    bool changeDirectory(const QString &path, const QString &mask = QStringLiteral("*.*"),
                         const ChangeDirectoryOptions &options = {});
    bool changeDirectory(const QString &path, const CMultiWildName &mask, const ChangeDirectoryOptions &options);

    // Enter on the cursor entry: a folder, the parent entry, a drive-list
    // row or a network item is entered; a file goes to the file opener
    // with parameter (Return 0, a double-click 1), or without one opens
    // with the desktop's association.
    void openCursorEntry(int parameter = 0);

    // What opening a file does: the application wires the file types here.
    using FileOpener = std::function<void(DirPaneView &view, int parameter)>;
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }
    // What opening a member of an archive does first: true when it was
    // shown (the file types send text to the viewer, which reads it from
    // the archive); else it opens from a copy in the work area.
    using MemberOpener = std::function<bool(DirPaneView &view, int parameter)>;
    void setMemberOpener(MemberOpener opener) { m_memberOpener = std::move(opener); }

    // Where a popup for the cursor entry opens, in global coordinates: a
    // third of the width from the left, below the cursor line.
    QPoint popupPosition() const;
    void goToParent();
    // Function 66: the incremental search dialog beside this pane, modal.
    // keyLookup gives the directory key map's function number of a key
    // (the dialog's own default map when empty).
    void incrementalSearch(const std::function<int(const QKeyEvent &)> &keyLookup = {});

    void setActive(bool active);
    // Brings the cursor line into view and repaints.
    void refreshView();
    // Lays the columns out again for the list, the width and the options.
    void layOutColumns();
    const ColumnLayout &columns() const { return m_columns; }

    // The pane's functions that need a dialog or change the display.
    void runSortDialog();        // Sort
    void runMaskDialog();        // File Mask
    void runFindMarkDialog();    // Find Mark
    void showDriveInformation(); // Drive Information

    // The pane on the other side, refreshed with this one when both show
    // the same place.
    void setOtherView(DirPaneView *other) { m_otherView = other; }

    // --- places, histories and refresh: what the function dispatcher calls
    // Refresh (44): re-reads the pane keeping marks, cursor and scroll, then
    // the other pane when it shows the same place (unless thisPaneOnly). A
    // folder that is gone moves the pane to its nearest existing parent.
    void refresh(bool thisPaneOnly = false);
    // To previous directory (98: +1) and To next directory (99: -1).
    void stepHistory(int direction);
    // 132 + (i << 8): entry i of the directory history (1-based).
    void goToDirectoryHistory(int i);
    // 141 + (i << 8): entry i - 1 of the work history.
    void goToWorkHistory(int i);
    // 29 + (n << 8): registered directory n; a sub-list shows its popup.
    void goToRegistered(int number);
    // Registered Directory (Select) (131): the popup of the top level.
    void selectRegisteredDirectory();
    // History Directory (Select) (133): the directory and work histories.
    void selectHistoryDirectory();
    // Registered/History Directory Menu (28): the directory-jump dialog;
    // with editMode (the key dialog's editor button) only the registered
    // directories are edited. What changed is stored, then the pane goes to
    // the place chosen.
    void showDirectoryJumpDialog(bool editMode = false);
    // LogDisk (26): the drive-change dialog, then the place chosen.
    void showDriveChangeDialog();
    // Runs a code that the popups above produce (29, 132, 141).
    void runPopupCode(std::uint16_t functionCode);

signals:
    void focusEntered(int paneIndex);
    void pathChanged(int paneIndex);
    // The marks, the list or the place changed: the strip shows new counts.
    void stripChanged(int paneIndex);
    void cursorMoved(int paneIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Tab switches panes here, it does not move the focus along widgets.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void drawLine(QPainter &painter, int row, int y);
    // Builds a mask from a dialog's text; shows why when it is not valid.
    bool maskFromDialog(const QString &text, bool regularExpression, CMultiWildName &mask);
    int lineHeight() const;
    int visibleLines() const;
    // The scroll bar follows the list and the pane's top line.
    void updateScrollBar();
    int rowAt(int y) const;
    // Shows what a change of place ended in: the error box, a group's
    // popup, or the new list (watched from now on).
    bool showChangeResult(const ChangeDirectoryResult &result);
    // The error box of a place: the archive's own text, or the system's.
    void showPlaceError(const Error &error);
    void showPopup(const QList<PopupMenuItem> &items);
    void startWatching();
    // After the watched folder went away (or an automatic re-read failed).
    void onFolderGone();
    void refreshPane(bool thisPaneOnly, bool automatic);
    // Moves to the nearest parent of the vanished folder that still exists.
    void leaveVanishedFolder();
    void warnSlowChangeCheck();

    CDirView &m_pane;
    AppSettings &m_settings;
    DirPaneView *m_otherView = nullptr;
    PaneChangeWatch *m_watch = nullptr;
    bool m_slowCheckWarned = false;
    HistoryStore &m_history;
    PaneInputHandler *m_input = nullptr;
    PaneFontMetrics m_metrics;
    ColumnLayout m_columns;
    FileOpener m_fileOpener;
    MemberOpener m_memberOpener;
    int m_wheelRemainder = 0; // eighths of a degree short of a notch
};

} // namespace vexo
