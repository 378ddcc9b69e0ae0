#pragma once

#include "pane/CDirView.h"

#include <QAbstractScrollArea>

#include <functional>

namespace vexo {

class AppSettings;

// Draws one pane's entries (name, size, time) and turns keys and clicks
// into calls on its CDirView. Keeps no copy of the entries: it paints the
// visible rows straight from the model. UI thread.
class DirPaneView : public QAbstractScrollArea {
    Q_OBJECT
public:
    DirPaneView(CDirView &pane, AppSettings &settings, QWidget *parent = nullptr);

    CDirView &pane() { return m_pane; }

    // Changes the pane's place and shows the outcome: the new list, or the
    // system-error box with the path tried.
    bool changeDirectory(const QString &path, const QString &mask = QStringLiteral("*.*"),
                         const ChangeDirectoryOptions &options = {});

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

    void setActive(bool active);
    // Brings the cursor line into view and repaints.
    void refreshView();

signals:
    void focusEntered(int paneIndex);
    void pathChanged(int paneIndex);
    void switchPaneRequested();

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
    int lineHeight() const;
    int visibleLines() const;
    void moveCursor(int index);
    void updateScrollBar();
    int rowAt(int y) const;

    CDirView &m_pane;
    AppSettings &m_settings;
    FileOpener m_fileOpener;
};

} // namespace vexo
