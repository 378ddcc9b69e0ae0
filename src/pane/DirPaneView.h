#pragma once

#include "pane/CDirView.h"
#include "pane/ColumnLayout.h"
#include "pane/PaneFontMetrics.h"

#include <QAbstractScrollArea>

#include <functional>

namespace vexo {

class AppSettings;
class HistoryStore;

// Draws one pane's entries line by line (name, extension column, size
// right-aligned, date, in the colours of the entry, the cursor bar on the
// active pane) and turns keys and clicks into calls on its CDirView. Keeps
// no copy of the entries: it paints the visible rows straight from the
// model; glyph widths are measured once per font and the columns once per
// width or list change. UI thread.
class DirPaneView : public QAbstractScrollArea {
    Q_OBJECT
public:
    DirPaneView(CDirView &pane, AppSettings &settings, HistoryStore &history, QWidget *parent = nullptr);

    CDirView &pane() { return m_pane; }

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
    void markCursorAndMoveDown(); // Mark

signals:
    void focusEntered(int paneIndex);
    void pathChanged(int paneIndex);
    void switchPaneRequested();
    // The marks, the list or the place changed: the strip shows new counts.
    void stripChanged(int paneIndex);
    void cursorMoved(int paneIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
    void moveCursor(int index);
    void updateScrollBar();
    int rowAt(int y) const;

    CDirView &m_pane;
    AppSettings &m_settings;
    HistoryStore &m_history;
    PaneFontMetrics m_metrics;
    ColumnLayout m_columns;
    FileOpener m_fileOpener;
};

} // namespace vexo
