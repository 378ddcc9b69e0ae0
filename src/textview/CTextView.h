#pragma once

#include "pane/CUnitScrollView.h"
#include "pane/FrameViewer.h"
#include "textview/TextSearch.h"
#include "textview/TextSelection.h"

#include <QFont>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

namespace vexo {

class ViewerHost;
class ViewerWait;
struct TextViewerServices;

// The text viewer: shows the document (CTextData) a cell at a time over
// the panes or beside one, decoding only the rows in sight as it draws;
// scrolls, selects by byte ranges, copies, searches and hands the file to
// the editor. Every action is a function number from the key map, the
// mouse, the menu or the popup, run by runFunction(); numbers it does not
// run go to the frame. Created each time the viewer is shown; destroying it
// closes the document. UI thread.
class CTextView : public CUnitScrollView, public FrameViewer {
    Q_OBJECT
public:
    // Display flags (DispFlag of [Text]).
    struct Display {
        static constexpr std::uint16_t LineEndArrows = 0x1;
        static constexpr std::uint16_t EndOfFileMark = 0x2;
        static constexpr std::uint16_t CloseOnEditor = 0x4;
        static constexpr std::uint16_t LineNumbers = 0x8;
        static constexpr std::uint16_t PhysicalLineNumbers = 0x10;
        static constexpr std::uint16_t TabArrows = 0x20;
    };
    // Status-bar panes the view fills.
    static constexpr int kStatusPanes = 4;
    // Units of a row the view decodes (10000 columns and the terminator).
    static constexpr int kRowUnits = 10001;

    CTextView(TextViewerServices &services, ViewerHost &host, QWidget *parent = nullptr);
    ~CTextView() override;

    // FrameViewer
    QWidget *widget() override { return this; }
    int statusPaneCount() const override { return kStatusPanes; }
    bool present(const QString &path) override;
    void runFunction(std::uint16_t code) override;

    // What tests and the status bar read.
    std::int64_t topRow() const { return scrollPosition(Qt::Vertical); }
    const TextSelection &selection() const { return m_selection; }
    std::uint16_t displayFlags() const { return m_display; }
    bool isFitToWindow() const { return m_fit; }
    int cellWidth() const { return m_cellWidth; }
    int lineHeight() const { return m_lineHeight; }
    // The line-number column's format: digits, a colon and a blank.
    QString lineNumberText(std::int64_t row) const;
    // The byte offset under a point of the viewport.
    std::uint64_t offsetAt(QPoint point);
    // Searches (as Find Next / Find Previous do) for text; false when
    // nothing was found or the search was refused.
    bool find(const QString &text, bool caseSensitive, bool regularExpression, bool forward, bool fromBeginning);

signals:
    // A search ended without a match (the box is shown too).
    void searchFailed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void scrolledBy(Qt::Orientation orientation, std::int64_t delta) override;

private:
    struct RowLayout;

    // Showing and layout.
    bool openFile(const QString &path);
    void takeFontMetrics();
    void updateFitMetrics();
    void updateScrollSizes();
    void onLayoutAdvanced();
    void fitToWindow();
    void relayoutKeepingPosition(bool rereadSize);
    int gutterColumns() const;
    bool lineNumbersShown() const { return m_display & Display::LineNumbers; }

    // Functions.
    void exitViewer();
    void scrollLines(std::int64_t lines);
    void scrollColumns(std::int64_t columns, bool edgeMovesFocus);
    void jumpToTop();
    void jumpToBottom();
    void startEditor();
    void shellExecute();
    void runExternalCommand(int index);
    void zoom(int points);
    void toggleViewerMode();
    void setTextCode(int code);
    void setTabSize(int size);
    void changeTextWidth();
    void toggleFit();
    void copyToClipboard();
    void selectAll();
    void showFindDialog();
    void findAgain(bool forward);
    bool runSearch(const TextSearchPattern &pattern, std::uint64_t start, bool forward);
    void showMatch(const TextSearchMatch &match, bool forward);

    // Drawing and hit testing.
    bool layOutRow(std::int64_t row, RowLayout &layout);
    int unitX(const RowLayout &layout, int unit) const;
    void drawRow(QPainter &painter, std::int64_t row, int y);
    std::uint64_t offsetAtDocument(std::int64_t row, int documentX);
    void extendSelection(QPoint point);

    void updateStatus();
    void showMessage(const QString &text);
    std::int64_t visibleRows() const { return pageUnits(Qt::Vertical); }

    TextViewerServices &m_services;
    ViewerHost &m_host;
    CTextData &m_document;
    QString m_path;
    TextSelection m_selection;
    std::optional<TextSearchPattern> m_pattern;
    bool m_lastCaseSensitive = false;
    bool m_lastExpression = false;

    std::uint16_t m_display = 3;
    bool m_fit = false;
    int m_requestedWidth = 0;
    bool m_suppressDrawing = false;
    bool m_fitPosted = false;
    ViewerWait *m_wait = nullptr;

    QFont m_font;
    QFont m_symbolFont;
    int m_cellWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    bool m_proportional = false;

    // Dragging.
    bool m_dragging = false;
    bool m_blockMode = false;
    std::uint64_t m_anchorOffset = 0;
    std::uint64_t m_lastOffset = 0;
    std::int64_t m_anchorRow = 0;
    int m_anchorX = 0; // document pixels
    QPoint m_lastPoint;
    QTimer m_autoScroll;

    std::vector<char16_t> m_units;
    std::vector<int> m_columns;
};

} // namespace vexo
