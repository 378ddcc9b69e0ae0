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
    // row or a network item is entered; a file opens with the desktop's
    // association.
    void openCursorEntry();
    void goToParent();
    // Function 66: the incremental search dialog beside this pane, modal.
    // keyLookup gives the directory key map's function number of a key
    // (the dialog's own default map when empty).
    void incrementalSearch(const std::function<int(const QKeyEvent &)> &keyLookup = {});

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
};

} // namespace vexo
