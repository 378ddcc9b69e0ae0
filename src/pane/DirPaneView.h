#pragma once

#include "pane/CDirView.h"
#include "pane/ColumnLayout.h"
#include "pane/PaneFontMetrics.h"

#include <QAbstractScrollArea>

namespace vexo {

class AppSettings;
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
    // row or a network item is entered; a file opens with the desktop's
    // association.
    void openCursorEntry();
    void goToParent();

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

    CDirView &m_pane;
    AppSettings &m_settings;
    HistoryStore &m_history;
    PaneInputHandler *m_input = nullptr;
    PaneFontMetrics m_metrics;
    ColumnLayout m_columns;
    int m_wheelRemainder = 0; // eighths of a degree short of a notch
};

} // namespace vexo
