/*
 * Shows the open document as rows of one segment each, and runs most keys, menu choices and wheel
 * actions as function numbers through runFunction. Rows are decoded anew for painting and hit
 * testing into the shared buffers m_units and m_columns, so a RowLayout is good only until the
 * next row is laid out. A change of width, tab size or code goes to the document first and then
 * through relayoutKeepingPosition, which finds the top row again by its byte offset. While m_wait
 * is set, functions, fitting and status updates are held back.
 */
#include "textview/CTextView.h"

#include "pane/ColorRef.h"
#include "pane/ErrorBox.h"
#include "pane/HistoryStore.h"
#include "pane/PaneFontMetrics.h"
#include "pane/ViewerHost.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"
#include "textview/FindTextDialog.h"
#include "textview/LineEndKinds.h"
#include "textview/LineStartState.h"
#include "textview/SelectionText.h"
#include "textview/TextViewerServices.h"
#include "textview/ViewerWait.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QMessageBox>
#include <QStyle>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

namespace vexo {

namespace {

// Function numbers of the catalogue that the view runs.
namespace Fn {
constexpr int Exit = 1;
constexpr int LineUp = 2;
constexpr int LineDown = 3;
constexpr int PageUp = 4;
constexpr int PageDown = 5;
constexpr int LineLeft = 6;
constexpr int LineRight = 7;
constexpr int PageLeft = 8;
constexpr int PageRight = 9;
constexpr int Editor = 19;
constexpr int ShellExecute = 25;
constexpr int ExternalCommand = 40;
constexpr int Refresh = 44;
constexpr int ZoomIn = 45;
constexpr int ZoomOut = 46;
constexpr int ModeChange = 47;
constexpr int Find = 50;
constexpr int FindNext = 51;
constexpr int FindPrevious = 52;
constexpr int JumpToTop = 53;
constexpr int JumpToBottom = 54;
constexpr int DisplaySymbol = 59;
constexpr int ToggleTabSize = 69;
constexpr int ChangeTextWidth = 70;
constexpr int Copy = 77;
constexpr int SelectAll = 78;
constexpr int CodeShiftJis = 79;
constexpr int CodeJis = 80;
constexpr int CodeEuc = 81;
constexpr int CodeUtf7 = 105;
constexpr int CodeUtf8 = 106;
constexpr int CodeUtf16Le = 107;
constexpr int CodeUtf16Be = 108;
constexpr int DisplayLineNumbers = 100;
constexpr int ToggleFit = 101;
} // namespace Fn

// String table ids of this view's messages, prompt and context menu captions, looked up through
// uiText.
constexpr int kTextNotFound = 438;
constexpr int kTextWidthPrompt = 439;
constexpr int kTextSeveralMarked = 447;
constexpr int kTextCantUseClipboard = 62204;
constexpr int kTextPopupCopy = 62205;
constexpr int kTextPopupSelectAll = 62206;
constexpr int kTextPopupOpen = 62207;
constexpr int kTextPopupCancel = 62208;
constexpr int kTextMemberNoEditor = 62209;

// A wrap width from here up counts as no wrapping: updateScrollSizes then takes the horizontal
// range from the widest line. It is also the largest width the prompt accepts.
constexpr int kNoWrap = 10000;
// Passed as the byte limit when a hit test measures by columns, so that the column limit is what
// ends the walk.
constexpr std::uint64_t kMaxSegmentBytes = 65536;
// One wheel notch in the units of QWheelEvent::angleDelta, which are eighths of a degree.
constexpr int kWheelStep = 120;
// ScrollBarFlag bits of this view: horizontal, vertical.
constexpr std::uint16_t kHorizontalBarBit = 0x4;
constexpr std::uint16_t kVerticalBarBit = 0x8;
// MouseOpt: the wheel zooms the other way round.
constexpr std::uint16_t kWheelZoomReversed = 0x4;
constexpr int kSmallestPointSize = 4;
constexpr int kLargestPointSize = 144;

// Packs the modifiers as Shift 1, Ctrl 2 and Alt 4, so Shift with Ctrl gives 3. A mouse press
// compares all three bits with the block mode setting; the wheel looks at the lower two only.
int modifierBits(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

// One row as drawn: its segment, what decoding gave, and the x of every
// unit (one more for the end of the text).
struct CTextView::RowLayout {
    TextLineOfs_t segment;
    // The characters themselves are in the view's m_units, which the next layOutRow overwrites.
    DecodedSegment decoded;
    // In viewport pixels with the horizontal scroll already taken off, so text scrolled out on the
    // left has negative values.
    std::vector<int> xs;
};

// Display flags, requested width, scroll bars and font are taken from the settings once, here;
// colours and mouse settings are read at each use. The two row buffers are one element longer than
// the capacity given to the decoder, which leaves room for the entry at the end of the text.
CTextView::CTextView(TextViewerServices &services, ViewerHost &host, QWidget *parent)
    : CUnitScrollView(parent),
      m_services(services),
      m_host(host),
      m_document(services.document),
      m_units(kRowUnits + 1),
      m_columns(kRowUnits + 1)
{
    setObjectName(QStringLiteral("textView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt then does not erase the viewport before a paint, so paintEvent has to fill the whole clip
    // itself, even when it draws no rows.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    const AppSettings &settings = m_services.settings;
    m_display = settings.Text.DispFlag;
    m_requestedWidth = settings.Text.Width;
    const std::uint16_t bars = settings.Option.ScrollBarFlag;
    // Bit 0 stands for the horizontal bar and bit 1 for the vertical one: a ScrollBarFlag of 0xC
    // gives 3, both bars.
    setEnabledScrollBars(((bars & kHorizontalBarBit) ? 1 : 0) | ((bars & kVerticalBarBit) ? 2 : 0));
    m_font = fontFromLogFont(settings.fonts[size_t(FontSlot::Text)]);
    takeFontMetrics();
    m_autoScroll.setSingleShot(false);
    // A pointer resting outside the window sends no move events. The timer feeds its current
    // position to extendSelection instead, so the selection goes on growing by a line per tick.
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { extendSelection(viewport()->mapFromGlobal(QCursor::pos())); });
    // The handler touches widgets, which Qt allows on the GUI thread only, while the pass emits
    // from its own thread.
    connect(&m_document, &CTextData::layoutAdvanced, this, &CTextView::onLayoutAdvanced, Qt::QueuedConnection);
    connect(&m_document, &CTextData::layoutFinished, this, &CTextView::onLayoutAdvanced, Qt::QueuedConnection);
}

CTextView::~CTextView()
{
    // Disconnected before the close, so that the end of the pass is not reported to a view being
    // destroyed. The document belongs to the services and outlives the view, so it is closed here,
    // not deleted.
    disconnect(&m_document, nullptr, this, nullptr);
    m_document.close();
}

// --- showing a file ---------------------------------------------------------------------

bool CTextView::present(const QString &path)
{
    // An empty path asks for what is already open to be shown again; the result tells whether
    // there is anything.
    if (path.isEmpty()) {
        updateStatus();
        viewport()->update();
        return m_document.isOpen();
    }
    return openFile(path);
}

bool CTextView::openFile(const QString &path)
{
    std::optional<TextViewerOpening> opening;
    // nextOpening is handed over once and counts only for the path it was made for.
    if (m_services.nextOpening && m_services.nextOpening->path == path)
        opening = std::move(m_services.nextOpening);
    // Needed in both cases: a moved-from optional still holds a value, and an opening meant for
    // another path must not wait for a later file.
    m_services.nextOpening.reset();
    const TextOpenRequest request = opening ? opening->request : TextOpenRequest{};

    // The selection is kept as byte offsets, which mean nothing in another file.
    m_selection.clear();
    m_dragging = false;
    // The fitted width needs the window before the document computes it.
    updateFitMetrics();
    Result<void> opened = opening && opening->memberBytes
                              ? m_document.openMemory(path, std::move(*opening->memberBytes), request)
                              : m_document.open(path, request);
    if (!opened) {
        const Error &error = opened.error();
        showSystemError(this, error.errorCode, uiText(error.messageId) + u' ' + path);
        return false;
    }
    m_path = path;
    m_host.setTitle(path);
    // A width setting of 0 or less means fitting to the window; from here on a resize can lay the
    // text out again.
    m_fit = m_document.widthSetting() <= 0;
    setScrollPosition(Qt::Horizontal, 0);
    {
        // The first screen, or down to the line shown last time.
        ViewerWait wait(m_host);
        m_wait = &wait;
        // The wait ends when the table holds more segments than this, or when the pass ends. With
        // a remembered line of 500 and 40 visible rows it waits for 501 segments, so row 500
        // exists; a file opened at its top waits for 41.
        const std::int64_t wanted = std::max<std::int64_t>(m_document.rememberedTopLine(), visibleRows());
        m_document.waitForLayout(wanted, std::nullopt, wait.keepWaiting());
        m_wait = nullptr;
    }
    // A document of automatic mode would be decided here (binary once a
    // control character was met); the binary view takes over then.
    updateScrollSizes();
    // After updateScrollSizes, so that the vertical total already counts the rows laid out during
    // the wait.
    setScrollPosition(Qt::Vertical, m_document.rememberedTopLine());
    updateStatus();
    viewport()->update();
    return true;
}

void CTextView::takeFontMetrics()
{
    const QFontMetrics metrics(m_font);
    m_cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    // Painting and hit testing divide by the line height, so it must not become 0.
    m_lineHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
    const int wide = metrics.horizontalAdvance(QStringLiteral("\uFF58")); // full-width x
    // The font counts as a cell grid only when it is fixed pitch, the full-width x is exactly as
    // wide as two plain ones, and a narrow and a wide letter together fill two cells. With cells
    // of 8 pixels both checks must give 16. Otherwise layOutRow measures character by character.
    m_proportional = !QFontInfo(m_font).fixedPitch() || metrics.horizontalAdvance(QStringLiteral("xx")) != wide
        || metrics.horizontalAdvance(QStringLiteral("iw")) != 2 * m_cellWidth;
    // Line-end arrows must stay within a cell or two.
    m_symbolFont = m_font;
    const int arrow = metrics.horizontalAdvance(QStringLiteral("\u2193"));
    // An arrow wider than one and a half cells is narrowed. With a cell of 8 and an arrow of 16,
    // 32 exceeds 24 and the stretch becomes 50 percent; an arrow of 12 stays as it is. The stretch
    // does not go below 25.
    if (arrow * 2 > 3 * m_cellWidth)
        m_symbolFont.setStretch(std::max(25, 100 * m_cellWidth / std::max(1, arrow)));
    setUnitSize(m_cellWidth, m_lineHeight);
}

void CTextView::updateFitMetrics()
{
    FitMetrics metrics;
    metrics.clientWidth = width() - 2 * frameWidth();
    metrics.edgeWidth = 0;
    // The bar's width is set aside unless the bar is switched off altogether, even while it is
    // hidden. Otherwise a bar that appears as lines arrive would change the wrap width and call
    // for another layout.
    metrics.scrollBarWidth =
        verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    metrics.cellWidth = m_cellWidth;
    metrics.lineNumbers = lineNumbersShown();
    m_document.setFitMetrics(metrics);
}

int CTextView::gutterColumns() const
{
    // 0 while line numbers are hidden, so callers can add the gutter without asking first.
    return lineNumbersShown() ? m_document.gutterColumns() : 0;
}

void CTextView::updateScrollSizes()
{
    // With wrapping the horizontal range is the wrap width, whatever the lines hold. Without it,
    // the range follows the widest line the pass has reported, kept within 1 to kNoWrap: a widest
    // line of 250 columns and a gutter of 6 give 256.
    const int wrap = m_document.wrapWidth();
    const std::int64_t columns =
        (wrap >= kNoWrap ? std::clamp<std::int64_t>(m_document.widestLine(), 1, kNoWrap) : wrap) + gutterColumns();
    setTotalUnits(columns, m_document.lineCount());
}

void CTextView::onLayoutAdvanced()
{
    // A queued signal can arrive after the document was closed, or during the wait in
    // relayoutKeepingPosition, which refreshes sizes, status and picture itself when it is done.
    if (m_suppressDrawing || !m_document.isOpen())
        return;
    // The old total tells whether new rows fall in sight: with top row 100 and 40 visible rows, a
    // repaint is needed only if fewer than 141 rows were known before. Segments added further down
    // change just the scroll range and the status.
    const std::int64_t before = totalUnits(Qt::Vertical);
    updateScrollSizes();
    updateStatus();
    // Rows that were missing in sight have come.
    if (before < topRow() + visibleRows() + 1)
        viewport()->update();
}

void CTextView::resizeEvent(QResizeEvent *event)
{
    CUnitScrollView::resizeEvent(event);
    if (!m_fit || !m_document.isOpen() || m_fitPosted)
        return;
    // Resizing comes in bursts: one relayout for all of them.
    m_fitPosted = true;
    // The queued call runs once control is back in the event loop. Giving this as the context
    // makes Qt drop the call if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        m_fitPosted = false;
        fitToWindow();
    }, Qt::QueuedConnection);
}

void CTextView::fitToWindow()
{
    // Checked again because the posted call runs later, when fitting may be off or the document
    // closed. During a wait, a relayout would restart the very pass that is being waited for.
    if (!m_fit || !m_document.isOpen() || m_wait)
        return;
    updateFitMetrics();
    // Taken before the new setting goes in. A resize by a few pixels often gives the same number
    // of columns, and then the costly layout is skipped.
    const int before = m_document.wrapWidth();
    if (m_document.setWidth(0) != before)
        relayoutKeepingPosition(false);
}

void CTextView::relayoutKeepingPosition(bool rereadSize)
{
    if (!m_document.isOpen())
        return;
    // Positions are kept as byte offsets, because a row index points at other text once the
    // segments are cut differently. Both must be read before relayout empties the table.
    const std::uint64_t topOffset = m_document.segmentOffset(topRow());
    // Near the end of the file this is the file size, which no segment starts beyond, so the wait
    // below then lasts until the pass ends.
    const std::uint64_t belowOffset = m_document.segmentOffset(topRow() + visibleRows());
    if (Result<void> done = m_document.relayout(rereadSize); !done) {
        showSystemError(this, done.error().errorCode, uiText(done.error().messageId) + u' ' + m_path);
        return;
    }
    // Events are handled during the wait while the table is only partly filled. With this flag set
    // paintEvent draws just the background, and scrolledBy and onLayoutAdvanced do nothing.
    m_suppressDrawing = true;
    {
        ViewerWait wait(m_host);
        m_wait = &wait;
        m_document.waitForLayout(0, belowOffset, wait.keepWaiting());
        m_wait = nullptr;
    }
    m_suppressDrawing = false;
    updateScrollSizes();
    // The segment found is the one that holds the old top offset, so it may begin a little before
    // it. An empty table gives -1, which becomes row 0.
    setScrollPosition(Qt::Vertical, std::max<std::int64_t>(0, m_document.findSegment(topOffset).index));
    updateStatus();
    viewport()->update();
}

// --- functions ------------------------------------------------------------------------------

void CTextView::runFunction(std::uint16_t code)
{
    if (m_wait)
        return; // no function while a modal wait runs
    // The low byte is the function number, the high byte its parameter: 0x0445 is function 69 with
    // parameter 4, which sets the tab size to 4.
    const int number = code & 0xFF;
    const int parameter = code >> 8;
    switch (number) {
    case Fn::Exit: exitViewer(); break;
    // repaint draws at once, where update would merge requests, so a held key scrolls visibly line
    // by line.
    case Fn::LineUp: scrollLines(-1); viewport()->repaint(); break;
    case Fn::LineDown: scrollLines(1); viewport()->repaint(); break;
    case Fn::PageUp: scrollLines(-visibleRows()); break;
    case Fn::PageDown: scrollLines(visibleRows()); break;
    case Fn::LineLeft: scrollColumns(-1, true); break;
    case Fn::LineRight: scrollColumns(1, true); break;
    case Fn::PageLeft: scrollColumns(-pageUnits(Qt::Horizontal), false); break;
    case Fn::PageRight: scrollColumns(pageUnits(Qt::Horizontal), false); break;
    case Fn::Editor: startEditor(); break;
    case Fn::ShellExecute: shellExecute(); break;
    case Fn::ExternalCommand: runExternalCommand(parameter); break;
    case Fn::Refresh: relayoutKeepingPosition(true); break;
    case Fn::ZoomIn: zoom(1); break;
    case Fn::ZoomOut: zoom(-1); break;
    case Fn::ModeChange: toggleViewerMode(); break;
    case Fn::Find: showFindDialog(); break;
    case Fn::FindNext: findAgain(true); break;
    case Fn::FindPrevious: findAgain(false); break;
    case Fn::JumpToTop: jumpToTop(); break;
    case Fn::JumpToBottom: jumpToBottom(); break;
    case Fn::DisplaySymbol:
        m_display ^= Display::LineEndArrows | Display::EndOfFileMark;
        viewport()->update();
        break;
    case Fn::ToggleTabSize: {
        // A menu item names the size; the key steps 2, 4, 8.
        const int size = m_document.tabSize();
        // From a size outside the cycle, such as 3, the key goes to 2, just as it does from 8.
        setTabSize(parameter > 0 ? parameter : size == 2 ? 4 : size == 4 ? 8 : 2);
        break;
    }
    case Fn::ChangeTextWidth: changeTextWidth(); break;
    case Fn::Copy: copyToClipboard(); break;
    case Fn::SelectAll: selectAll(); break;
    case Fn::CodeShiftJis: setTextCode(int(TextCode::ShiftJis)); break;
    case Fn::CodeJis: setTextCode(int(TextCode::Jis)); break;
    case Fn::CodeEuc: setTextCode(int(TextCode::Euc)); break;
    case Fn::CodeUtf8: setTextCode(int(TextCode::Utf8)); break;
    case Fn::CodeUtf16Le: setTextCode(int(TextCode::Utf16Le)); break;
    case Fn::CodeUtf16Be: setTextCode(int(TextCode::Utf16Be)); break;
    case Fn::CodeUtf7: setTextCode(int(TextCode::Utf7)); break;
    case Fn::DisplayLineNumbers:
        m_display ^= Display::LineNumbers;
        updateScrollSizes();
        // The gutter takes its columns from the fitted width, so showing or hiding it can change
        // where lines wrap.
        if (m_fit)
            fitToWindow();
        viewport()->update();
        break;
    case Fn::ToggleFit: toggleFit(); break;
    // Numbers the view does not run itself go to the frame with the whole code, parameter
    // included.
    default: m_host.runFrameFunction(code); break;
    }
}

void CTextView::exitViewer()
{
    // The state is saved before the panes are shown. The history keeps the line in 32 bits, hence
    // the cap on the row.
    if (m_document.isOpen())
        m_document.rememberState(m_path, std::int32_t(std::min<std::int64_t>(topRow(), INT32_MAX)));
    m_host.showView(ViewKind::Panes, {});
}

void CTextView::scrollLines(std::int64_t lines)
{
    scrollByUnits(Qt::Vertical, lines);
    updateStatus();
}

void CTextView::scrollColumns(std::int64_t columns, bool edgeMovesFocus)
{
    if (scrollByUnits(Qt::Horizontal, columns) || !edgeMovesFocus)
        return;
    // At the edge of a side view the pane on that side takes the focus.
    QWidget *top = window();
    // A view wider than nine tenths of the window is taken to have no pane beside it.
    if (!top || width() > top->width() * 9 / 10)
        return;
    const bool viewerOnRight = mapTo(top, QPoint(0, 0)).x() > top->width() / 4;
    // The view counts as the right-hand one when its left edge lies beyond a quarter of the
    // window's width. Only a move towards the other pane goes on: left from a right-hand view,
    // right from a left-hand one.
    if ((columns < 0) == viewerOnRight)
        m_host.runFrameFunction(23);
}

void CTextView::jumpToTop()
{
    setScrollPosition(Qt::Vertical, 0);
    updateStatus();
}

void CTextView::jumpToBottom()
{
    // The last row is known only when the pass has ended. The segment count asked for is the
    // table's maximum, so in practice the wait ends with the pass or when the user gives up; after
    // that the jump goes to the last row laid out so far.
    if (m_document.isRunning()) {
        ViewerWait wait(m_host);
        m_wait = &wait;
        m_document.waitForLayout(TextLineTable::kMaxSegments, std::nullopt, wait.keepWaiting());
        m_wait = nullptr;
    }
    updateScrollSizes();
    setScrollPosition(Qt::Vertical, scrollLimit(Qt::Vertical));
    updateStatus();
    viewport()->update();
}

void CTextView::startEditor()
{
    if (!m_document.isOpen() || !m_services.launchEditor)
        return;
    if (m_document.isInMemory()) {
        showMessage(uiText(kTextMemberNoEditor));
        return;
    }
    // Row and line number are read before close() below, which frees the table they come from.
    const std::int64_t top = topRow();
    // The editor gets a one-based line, counted the way the gutter counts: segments when physical
    // line numbers are on, logical lines otherwise.
    const qint64 line = (m_display & Display::PhysicalLineNumbers) ? top + 1 : qint64(m_document.logicalLineOf(top)) + 1;
    const QString path = m_path;
    const bool close = m_display & Display::CloseOnEditor;
    if (close) {
        m_document.rememberState(m_path, std::int32_t(std::min<std::int64_t>(top, INT32_MAX)));
        m_document.close();
    }
    Result<void> started = m_services.launchEditor(line, path);
    if (!started && !started.error().isCancelled())
        showSystemError(this, started.error().errorCode, QStringLiteral("FileExecute"));
    // The panes come back even if the editor did not start, because the document is already closed
    // by then.
    if (close)
        m_host.showView(ViewKind::Panes, {});
}

void CTextView::shellExecute()
{
    // A block selection can consist of several ranges, which do not make one text to open.
    if (m_selection.ranges().size() > 1) {
        showMessage(uiText(kTextSeveralMarked));
        return;
    }
    if (m_selection.isEmpty() || !m_services.openText)
        return;
    ViewerWait wait(m_host);
    Result<QString> text = SelectionText::build(m_document, m_selection.ranges(), wait.keepWaiting());
    if (!text) {
        // Giving up the wait is not reported. An error without a message id of its own is shown as
        // the too-large one.
        if (!text.error().isCancelled())
            showMessage(uiText(text.error().messageId ? text.error().messageId : SelectionText::TooLarge));
        return;
    }
    // A selection easily takes in blanks or a line break at its ends, which are no part of the
    // name to open.
    Result<void> opened = m_services.openText(text->trimmed());
    if (!opened && !opened.error().isCancelled())
        showSystemError(this, opened.error().errorCode, QStringLiteral("FileExecute"));
}

void CTextView::runExternalCommand(int index)
{
    if (!m_services.runExternalCommand)
        return;
    // Asked before the command runs, so that the position can be remembered and the document
    // closed first. Without this service the viewer stays open.
    const bool closes = m_services.externalCommandClosesViewer && m_services.externalCommandClosesViewer(index);
    if (closes) {
        m_document.rememberState(m_path, std::int32_t(std::min<std::int64_t>(topRow(), INT32_MAX)));
        m_document.close();
    }
    m_services.runExternalCommand(index);
    if (closes)
        m_host.showView(ViewKind::Panes, {});
}

void CTextView::zoom(int points)
{
    // For a font sized in pixels Qt reports a point size of -1. Size is then not positive, and the
    // step below is made in pixels with a floor of 4.
    const int size = m_font.pointSize() > 0 ? m_font.pointSize() : int(m_font.pointSizeF());
    const int next = std::clamp(size + points, kSmallestPointSize, kLargestPointSize);
    if (size > 0 && next == size)
        return;
    if (size > 0)
        m_font.setPointSize(next);
    else
        m_font.setPixelSize(std::max(4, m_font.pixelSize() + points));
    // In this order, since the fit metrics are built from the cell width measured here.
    takeFontMetrics();
    updateFitMetrics();
    if (m_fit && m_document.isOpen() && m_document.setWidth(0) != m_document.wrapWidth())
        relayoutKeepingPosition(false);
    else if (m_fit)
        fitToWindow();
    updateScrollSizes();
    viewport()->update();
}

void CTextView::toggleViewerMode()
{
    // The binary view switches in here: text to binary keeps the top
    // segment's offset, binary to text the segment of the top row's bytes.
}

void CTextView::setTextCode(int code)
{
    // The document's code may have been detected rather than chosen; choosing the same one again
    // costs no layout.
    if (!m_document.isOpen() || int(m_document.textCode()) == code)
        return;
    m_document.setTextCode(TextCode(code));
    relayoutKeepingPosition(false);
    m_document.markChanged(CTextData::Changed::TextCode);
}

void CTextView::setTabSize(int size)
{
    if (!m_document.isOpen() || size <= 0 || size == m_document.tabSize())
        return;
    m_document.setTabSize(size);
    // A tab moves the text behind it to other columns, so lines can wrap elsewhere and a repaint
    // alone would not do.
    relayoutKeepingPosition(false);
    m_document.markChanged(CTextData::Changed::TabSize);
}

void CTextView::changeTextWidth()
{
    if (!m_document.isOpen())
        return;
    bool ok = false;
    const int width = QInputDialog::getInt(this, QStringLiteral("VEXO"), uiText(kTextWidthPrompt),
                                           m_document.wrapWidth(), 0, kNoWrap, 1, &ok);
    if (!ok)
        return;
    // Kept for toggleFit: after an answer of 80, fitting and switching back gives 80 again. An
    // answer of 0 turns fitting on, and switching back from that gives kNoWrap.
    m_requestedWidth = width;
    m_fit = width == 0;
    updateFitMetrics();
    m_document.setWidth(width);
    relayoutKeepingPosition(false);
    m_document.markChanged(CTextData::Changed::Width);
}

void CTextView::toggleFit()
{
    if (!m_document.isOpen())
        return;
    m_fit = !m_fit;
    if (m_fit) {
        updateFitMetrics();
        m_document.setWidth(0);
    } else {
        m_document.setWidth(m_requestedWidth > 0 ? m_requestedWidth : kNoWrap);
    }
    relayoutKeepingPosition(false);
}

void CTextView::selectAll()
{
    if (!m_document.isOpen())
        return;
    // The selection is a range of bytes, not of rows, so it covers the whole file even while the
    // pass is still laying it out.
    m_selection.selectAll(m_document.fileSize());
    updateStatus();
    viewport()->update();
}

void CTextView::copyToClipboard()
{
    if (m_selection.totalBytes() == 0)
        return;
    // Built inside a lambda so that the wait is over and m_wait is clear again before a message
    // box opens or the clipboard is used.
    Result<QString> text = [&] {
        ViewerWait wait(m_host);
        m_wait = &wait;
        Result<QString> built = SelectionText::build(m_document, m_selection.ranges(), wait.keepWaiting());
        m_wait = nullptr;
        return built;
    }();
    if (!text) {
        const Error &error = text.error();
        if (error.isCancelled())
            return;
        if (error.messageId == SelectionText::TooLarge)
            showMessage(uiText(SelectionText::TooLarge));
        else
            showSystemError(this, error.errorCode, uiText(error.messageId) + u' ' + m_path);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        showMessage(uiText(kTextCantUseClipboard));
        return;
    }
    clipboard->setText(*text, QClipboard::Clipboard);
    // Platforms with a primary selection, such as X11, get the text there too, for pasting with
    // the middle button.
    if (clipboard->supportsSelection())
        clipboard->setText(*text, QClipboard::Selection);
}

// --- search -----------------------------------------------------------------------------------

void CTextView::showFindDialog()
{
    if (!m_document.isOpen())
        return;
    FindTextDialog dialog(m_services.history, m_services.settings.Option.FilerOpt, m_lastCaseSensitive,
                          m_lastExpression, this);
    dialog.exec();
    if (dialog.start() == FindTextDialog::Start::Cancelled)
        return;
    // A search from the dialog always runs forward, from the start of the file or from the top
    // row.
    find(dialog.text(), dialog.caseSensitive(), dialog.regularExpression(), true,
         dialog.start() == FindTextDialog::Start::FromBeginning);
}

bool CTextView::find(const QString &text, bool caseSensitive, bool regularExpression, bool forward,
                     bool fromBeginning)
{
    // Kept even if the pattern turns out to be invalid, so that the next dialog opens with the
    // same choices.
    m_lastCaseSensitive = caseSensitive;
    m_lastExpression = regularExpression;
    Result<TextSearchPattern> pattern = TextSearch::makePattern(text, caseSensitive, regularExpression,
                                                                m_document.textCode(), m_document.transcodeOptions());
    if (!pattern) {
        const Error &error = pattern.error();
        QString message = TextFormat::format(uiText(error.messageId), {text});
        if (error.messageId == TextSearchTextId::BadExpression)
            message = TextFormat::format(uiText(error.messageId), {error.detail});
        showMessage(message);
        // After a failed search text, findAgain must not go on with the pattern from before it.
        m_pattern.reset();
        return false;
    }
    m_pattern = *pattern;
    const std::uint64_t start = fromBeginning ? 0 : m_document.segmentOffset(topRow());
    // A backward search starts below the last visible row, so that matches on screen lie before
    // the start and can be found. With top row 100 and 40 visible rows it begins at the offset of
    // row 141, or at the file size when there is no such row.
    if (!fromBeginning && !forward)
        return runSearch(*m_pattern, m_document.segmentOffset(topRow() + visibleRows() + 1), false);
    return runSearch(*m_pattern, start, forward);
}

void CTextView::findAgain(bool forward)
{
    if (!m_document.isOpen())
        return;
    // With no pattern made yet, the newest text of the search history is used with the options of
    // the last search.
    if (!m_pattern) {
        const QStringList &recent = m_services.history.texts(HistoryList::FindText);
        if (recent.isEmpty())
            return;
        Result<TextSearchPattern> pattern =
            TextSearch::makePattern(recent.first(), m_lastCaseSensitive, m_lastExpression, m_document.textCode(),
                                    m_document.transcodeOptions());
        if (!pattern) {
            // find makes the same pattern again, fails the same way and shows the message for it.
            find(recent.first(), m_lastCaseSensitive, m_lastExpression, forward, false);
            return;
        }
        m_pattern = *pattern;
    }
    const std::int64_t top = topRow();
    const std::int64_t rows = visibleRows();
    auto visible = [&](std::uint64_t offset) {
        const std::int64_t row = m_document.findSegment(offset).index;
        return row >= top && row < top + rows;
    };
    std::uint64_t start;
    if (forward) {
        // A selection in sight is where the search continues: after its end going forward, so the
        // match just shown is not found again, and before its start going backward. Once the user
        // has scrolled away from it, the search starts from the visible rows. The end is
        // exclusive, so end - 1 is the last selected byte.
        const bool useSelection = !m_selection.isEmpty() && visible(m_selection.ranges().last().end - 1);
        start = useSelection ? m_selection.ranges().last().end : m_document.segmentOffset(top);
    } else {
        const bool useSelection = !m_selection.isEmpty() && visible(m_selection.ranges().first().start);
        start = useSelection ? m_selection.ranges().first().start : m_document.segmentOffset(top + rows + 1);
    }
    runSearch(*m_pattern, start, forward);
}

bool CTextView::runSearch(const TextSearchPattern &pattern, std::uint64_t start, bool forward)
{
    TextSearch::SearchResult result;
    {
        ViewerWait wait(m_host);
        m_wait = &wait;
        const TextSearch search(m_document, pattern);
        // The lambda refers to result, search and start in this frame, so run must not return
        // before the search has ended.
        wait.run([&](const std::atomic<bool> &cancel) {
            result = forward ? search.findForward(start, cancel) : search.findBackward(start, cancel);
        });
        m_wait = nullptr;
    }
    // Possible again now that m_wait is clear; it puts the view's own texts back after those of
    // the wait.
    updateStatus();
    switch (result.outcome) {
    case TextSearch::Outcome::Found:
        showMatch(result.match, forward);
        return true;
    case TextSearch::Outcome::Cancelled:
        return false;
    case TextSearch::Outcome::ReadFailed:
        showSystemError(this, result.error.errorCode, uiText(result.error.messageId) + u' ' + m_path);
        return false;
    case TextSearch::Outcome::NotFound:
        break;
    }
    const QStringList &recent = m_services.history.texts(HistoryList::FindText);
    const QString shown = recent.isEmpty() ? pattern.text : recent.first();
    emit searchFailed(pattern.text);
    showMessage(TextFormat::format(uiText(kTextNotFound), {shown}));
    return false;
}

void CTextView::showMatch(const TextSearchMatch &match, bool forward)
{
    // The match becomes the selection, which is also where findAgain continues from.
    m_selection.setSpan(match.offset, match.offset + match.length);
    updateScrollSizes();
    const std::int64_t first = std::max<std::int64_t>(0, m_document.findSegment(match.offset).index);
    // Looks up the last byte of the match. The length counts as at least 1, so that an empty match
    // at offset 500 gives 500 and not 499; a length of 4 gives 503.
    const std::int64_t last =
        std::max<std::int64_t>(0, m_document.findSegment(match.offset + std::max<std::uint64_t>(match.length, 1) - 1).index);
    const std::int64_t top = topRow();
    const std::int64_t rows = visibleRows();
    // A match out of sight goes to the bottom row after a forward search and to the top row after
    // a backward one. With its last segment at 250 and 40 visible rows the top becomes 211. A
    // match in sight leaves the position alone.
    if (forward && (last < top || last >= top + rows))
        setScrollPosition(Qt::Vertical, last - rows + 1);
    else if (!forward && (first < top || first >= top + rows))
        setScrollPosition(Qt::Vertical, first);
    // Without wrapping the match may lie beyond the right edge.
    const CTextData::Measure measure =
        m_document.measureSegment(first, std::size_t(match.offset - m_document.segmentOffset(first)), 65536);
    const std::int64_t column = measure.measure.columns + gutterColumns();
    const std::int64_t left = scrollPosition(Qt::Horizontal);
    // The column includes the gutter, and so does the scroll range. Scrolling to the column less
    // the gutter puts the match a gutter's width in from the left edge, or right at the edge when
    // there are no line numbers.
    if (column < left || column >= left + pageUnits(Qt::Horizontal))
        setScrollPosition(Qt::Horizontal, column - gutterColumns());
    updateStatus();
    viewport()->update();
}

// --- drawing ------------------------------------------------------------------------------------

QString CTextView::lineNumberText(std::int64_t row) const
{
    // The gutter less its two columns for the colon and the blank: a file of 12345 bytes has a
    // gutter of 7 columns and 5 digits.
    const int digits = std::max(1, m_document.gutterColumns() - 2);
    const std::optional<TextLineOfs_t> segment = m_document.segment(row);
    if (!segment)
        return {};
    // The continuation of a wrapped line gets blanks in place of a number, padded to the same
    // width.
    if (!(m_display & Display::PhysicalLineNumbers) && !(segment->startState & LineStartState::BeginsLogicalLine))
        return QString(digits, u' ') + QStringLiteral(": ");
    const qint64 number = (m_display & Display::PhysicalLineNumbers) ? row + 1 : qint64(segment->logicalLine) + 1;
    return QStringLiteral("%1: ").arg(number, digits);
}

bool CTextView::layOutRow(std::int64_t row, RowLayout &layout)
{
    // Fails when the row is not laid out yet or its bytes cannot be read. drawRow then leaves the
    // row blank, and a hit test falls back on the start of the segment.
    const std::optional<TextLineOfs_t> segment = m_document.segment(row);
    if (!segment)
        return false;
    layout.segment = *segment;
    Result<DecodedSegment> decoded =
        m_document.decodeSegment(*segment, m_units.data(), kRowUnits, 0, m_columns.data());
    if (!decoded)
        return false;
    layout.decoded = *decoded;
    const int units = decoded->units;
    // The x of text column 0, negative once the text is scrolled out to the left: a gutter of 6, a
    // scroll position of 10 and cells of 8 pixels give -32.
    const int x0 = int((gutterColumns() - scrollPosition(Qt::Horizontal)) * m_cellWidth);
    layout.xs.resize(size_t(units) + 1);
    // On a cell grid the decoder's columns give each x directly, with no measuring.
    if (!m_proportional) {
        for (int u = 0; u <= units; ++u)
            layout.xs[size_t(u)] = x0 + m_columns[size_t(u)] * m_cellWidth;
        return true;
    }
    const QFontMetrics metrics(m_font);
    const int tabStop = std::max(1, m_document.tabSize() * m_cellWidth);
    int x = x0;
    for (int u = 0; u < units; ++u) {
        layout.xs[size_t(u)] = x;
        const char16_t c = m_units[size_t(u)];
        if (c == u'\t') {
            // Moves on to the next multiple of the tab stop, counted from the start of the text.
            // With a stop of 64 pixels, a tab at 70 leads to 128, and so does one at exactly 64.
            x = x0 + ((x - x0) / tabStop + 1) * tabStop;
        } else if (QChar::isHighSurrogate(c) && u + 1 < units) {
            // A surrogate pair is measured as one character. Its second unit gets the x behind the
            // pair and so has no width of its own.
            x += metrics.horizontalAdvance(QString(reinterpret_cast<const QChar *>(&m_units[size_t(u)]), 2));
            layout.xs[size_t(++u)] = x;
        } else if (!QChar::isLowSurrogate(c)) {
            x += metrics.horizontalAdvance(QChar(c));
        }
    }
    layout.xs[size_t(units)] = x;
    return true;
}

int CTextView::unitX(const RowLayout &layout, int unit) const
{
    // The clamp makes an index beyond the text, such as one that counts a selected line break,
    // give the end of the text.
    return layout.xs[size_t(std::clamp(unit, 0, layout.decoded.units))];
}

void CTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const AppSettings &settings = m_services.settings;
    const QColor background = colorFromColorRef(settings.Text.BkColor);
    const QRect clip = event->rect();
    painter.fillRect(clip, background);
    if (m_suppressDrawing || !m_document.isOpen())
        return;
    const std::int64_t top = topRow();
    // Only rows the clip touches are decoded, plus one to spare. With rows of 20 pixels, top row
    // 100 and a clip from y 50 to 99, these are rows 102 to 105. For an empty table last is -1 and
    // the loop does not run.
    const std::int64_t first = top + clip.top() / m_lineHeight;
    const std::int64_t last = std::min(top + clip.bottom() / m_lineHeight + 1, m_document.lineCount() - 1);
    for (std::int64_t row = first; row <= last; ++row)
        drawRow(painter, row, int((row - top) * m_lineHeight));
}

void CTextView::drawRow(QPainter &painter, std::int64_t row, int y)
{
    RowLayout layout;
    if (!layOutRow(row, layout))
        return;
    const AppSettings &settings = m_services.settings;
    const QColor foreground = colorFromColorRef(settings.Text.FgColor);
    const QColor background = colorFromColorRef(settings.Text.BkColor);
    const QColor symbol = colorFromColorRef(settings.Text.SymbolColor);
    const int units = layout.decoded.units;
    const int baseline = y + m_ascent;
    painter.setFont(m_font);

    if (lineNumbersShown()) {
        painter.setPen(symbol);
        // Drawn at document column 0, so the gutter scrolls sideways together with the text.
        painter.drawText(int(-scrollPosition(Qt::Horizontal) * m_cellWidth), baseline, lineNumberText(row));
    }

    // Selected units: [start, end), end = units + 1 when the break is in.
    const std::uint64_t start = layout.segment.offset;
    const std::uint64_t end = start + layout.segment.length;
    std::vector<std::pair<int, int>> selected;
    if (m_selection.touches(start, end)) {
        for (const MarkOffset_t &range : m_selection.ranges()) {
            if (range.end <= start || range.start >= end)
                continue;
            // The range is cut to this segment and then turned into units by measuring from the
            // segment's start. For a segment at 1000 with 50 bytes and a selection from 1010 to
            // 2000, a is 10 and b is 50.
            const std::size_t a = std::size_t(std::max(range.start, start) - start);
            const std::size_t b = std::size_t(std::min(range.end, end) - start);
            const int ua = a == 0 ? 0 : m_document.measureSegment(layout.segment, a, 65536).measure.units;
            const int ub = m_document.measureSegment(layout.segment, b, 65536).measure.units;
            selected.emplace_back(ua, ub);
        }
    }
    auto isSelected = [&](int unit) {
        return std::any_of(selected.begin(), selected.end(), [unit](const auto &s) { return unit >= s.first && unit < s.second; });
    };
    const int endKind = layout.decoded.endKind & 3;
    for (const auto &[ua, ub] : selected) {
        const int x1 = unitX(layout, ua);
        const int x2 = ub > units ? unitX(layout, units) + m_cellWidth : unitX(layout, ub);
        // Fills only where text is selected; a selected break adds one cell to the bar. When
        // nothing but the break is selected, the mark at the end of the row shows it, if marks are
        // on.
        if (ua < std::min(ub, units))
            painter.fillRect(QRect(x1, y, x2 - x1, m_lineHeight), foreground);
    }

    const QFontMetrics metrics(m_font);
    const bool arrows = (m_display & Display::TabArrows) && (m_display & (Display::LineEndArrows | Display::EndOfFileMark));
    int runStart = 0;
    // Draws the units from runStart up to runEnd, which all share one selection state. Selected
    // text takes the background colour, since its bar is filled with the foreground colour.
    auto flush = [&](int runEnd) {
        if (runEnd <= runStart)
            return;
        const QString text(reinterpret_cast<const QChar *>(&m_units[size_t(runStart)]), runEnd - runStart);
        painter.setPen(isSelected(runStart) ? background : foreground);
        const int x = unitX(layout, runStart);
        // On a cell grid one call will do only if the text measures exactly what its columns take:
        // ten cells of 8 pixels must come to 80.
        if (m_proportional || metrics.horizontalAdvance(text) == unitX(layout, runEnd) - x) {
            painter.drawText(x, baseline, text);
        } else {
            // A glyph from another font is wider or narrower than its
            // cells: each character goes to its own column.
            for (int u = runStart; u < runEnd; ++u) {
                const char16_t c = m_units[size_t(u)];
                if (QChar::isLowSurrogate(c))
                    continue;
                const int n = QChar::isHighSurrogate(c) && u + 1 < runEnd ? 2 : 1;
                painter.drawText(unitX(layout, u), baseline,
                                 QString(reinterpret_cast<const QChar *>(&m_units[size_t(u)]), n));
            }
        }
    };
    for (int u = 0; u < units; ++u) {
        const char16_t c = m_units[size_t(u)];
        // A run ends at a tab, at the unit 0x0001, which is drawn as a dot, and where the
        // selection begins or ends. Tab and dot belong to no run: for ab, a tab and cd, the first
        // flush draws ab, runStart moves to 3 and the last flush draws cd.
        const bool breaks = c == u'\t' || c == 0x0001 || (u > runStart && isSelected(u) != isSelected(runStart));
        if (!breaks)
            continue;
        flush(u);
        runStart = u;
        if (c == u'\t' || c == 0x0001) {
            const bool on = isSelected(u);
            if (c == 0x0001) {
                painter.setPen(on ? background : symbol);
                painter.drawText(unitX(layout, u), baseline, QStringLiteral("."));
            } else if (arrows) {
                painter.setPen(on ? background : symbol);
                painter.setFont(m_symbolFont);
                painter.drawText(unitX(layout, u), baseline, QStringLiteral("\u2192"));
                // flush draws with whatever font the painter has, so the text font must be back
                // before the next run.
                painter.setFont(m_font);
            }
            runStart = u + 1;
        }
    }
    flush(units);

    const bool breakSelected = std::any_of(selected.begin(), selected.end(), [units](const auto &s) { return s.second > units; });
    QString mark;
    if (endKind == DecodedSegment::kLineBreak && (m_display & Display::LineEndArrows))
        mark = QStringLiteral("\u2193");
    else if (endKind == DecodedSegment::kEndMark && (m_display & Display::EndOfFileMark))
        mark = QStringLiteral("[EOF]");
    if (!mark.isEmpty()) {
        const int x = unitX(layout, units);
        painter.setFont(m_symbolFont);
        if (breakSelected) {
            // The bar behind a selected mark is as wide as the mark itself, so the end-of-file
            // text is covered as well as a single arrow.
            painter.fillRect(QRect(x, y, QFontMetrics(m_symbolFont).horizontalAdvance(mark), m_lineHeight), symbol);
            painter.setPen(background);
        } else {
            painter.setPen(symbol);
        }
        painter.drawText(x, baseline, mark);
        painter.setFont(m_font);
    }
}

void CTextView::scrolledBy(Qt::Orientation orientation, std::int64_t delta)
{
    // While a relayout waits, the picture no longer matches the table, and relayoutKeepingPosition
    // repaints all of it at the end.
    if (m_suppressDrawing)
        return;
    CUnitScrollView::scrolledBy(orientation, delta);
}

// --- hit testing and the mouse -----------------------------------------------------------------

std::uint64_t CTextView::offsetAtDocument(std::int64_t row, int documentX)
{
    // documentX counts from the left end of the document, gutter included, and does not depend on
    // the scroll position. A drag can therefore keep its anchor while the view scrolls. A row
    // outside the table is moved to the nearest one; an empty table gives 0.
    const std::int64_t count = m_document.lineCount();
    if (count == 0)
        return 0;
    row = std::clamp<std::int64_t>(row, 0, count - 1);
    RowLayout layout;
    if (!layOutRow(row, layout))
        return m_document.segmentOffset(row);
    const int x = documentX - int(scrollPosition(Qt::Horizontal) * m_cellWidth);
    const int units = layout.decoded.units;
    int unit = 0;
    // From the middle of a character on, the point belongs to the position behind it: for a
    // character from x 80 to 88, 83 stays in front and 84 goes behind.
    while (unit < units && x >= (unitX(layout, unit) + unitX(layout, unit + 1) + 1) / 2)
        ++unit;
    // Half a cell or more beyond the text takes the whole segment including its line break; nearer
    // than that gives the end of the text, before the break.
    if (unit >= units && x >= unitX(layout, units) + m_cellWidth / 2)
        return layout.segment.offset + m_document.measureSegment(layout.segment, kMaxSegmentBytes, 65536).measure.bytes;
    const int column = unit < units ? m_columns[size_t(unit)] : m_columns[size_t(units)];
    if (column == 0)
        return layout.segment.offset;
    // The decoded units carry no byte positions, so the column is turned into a byte count by
    // walking the segment again.
    return layout.segment.offset + m_document.measureSegment(layout.segment, kMaxSegmentBytes, column).measure.bytes;
}

std::uint64_t CTextView::offsetAt(QPoint point)
{
    const std::int64_t row = topRow() + std::max(0, point.y()) / m_lineHeight;
    return offsetAtDocument(row, point.x() + int(scrollPosition(Qt::Horizontal) * m_cellWidth));
}

void CTextView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() == Qt::MiddleButton) {
        const int action = m_services.settings.Text.MButtonFunc;
        if (action == 1)
            runFunction(Fn::Refresh);
        else if (action == 2)
            runFunction(Fn::ToggleFit);
        return;
    }
    if (event->button() != Qt::LeftButton || m_document.lineCount() == 0)
        return;
    const QPoint point = event->position().toPoint();
    m_dragging = true;
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    // Scrolling while dragging follows the keyboard's repeat rate: 25 a second gives 40 ms. It is
    // held to 10 ms or more, and is 33 ms when no rate is known.
    m_autoScroll.setInterval(rate > 0 ? std::max(10, 1000 / rate) : 33);
    m_selection.clear();
    // Both start out equal, so a press without movement selects nothing: extendSelection returns
    // while the offset stays the same.
    m_anchorOffset = m_lastOffset = offsetAt(point);
    m_anchorRow = topRow() + std::max(0, point.y()) / m_lineHeight;
    // Block mode needs the anchor as a row and an x, because its ranges follow a column on the
    // screen and not the bytes in between.
    m_anchorX = point.x() + int(scrollPosition(Qt::Horizontal) * m_cellWidth);
    // The modifiers must match the setting exactly and are read only at the press: a setting of 4
    // asks for Alt alone, and Shift with Alt, which is 5, does not count.
    m_blockMode = modifierBits(event->modifiers()) == m_services.settings.Text.BlockModeShiftKey;
    m_lastPoint = point;
    updateStatus();
    viewport()->update();
}

void CTextView::extendSelection(QPoint point)
{
    if (!m_dragging)
        return;
    // Beyond the top or bottom edge the view scrolls a line at once and the timer carries on from
    // there. Each start() begins the interval afresh, so moving the mouse puts off the next tick.
    if (point.y() < 0) {
        scrollLines(-1);
        m_autoScroll.start();
    } else if (point.y() >= viewport()->height()) {
        scrollLines(1);
        m_autoScroll.start();
    } else {
        m_autoScroll.stop();
    }
    // Taken after the scrolling above, so that it refers to the rows now in sight.
    const std::uint64_t offset = offsetAt(point);
    const int documentX = point.x() + int(scrollPosition(Qt::Horizontal) * m_cellWidth);
    if (!m_blockMode) {
        if (offset == m_lastOffset)
            return;
        m_lastOffset = offset;
        m_selection.setSpan(m_anchorOffset, offset);
    } else {
        const std::int64_t count = m_document.lineCount();
        const std::int64_t row = std::clamp<std::int64_t>(topRow() + std::max(0, point.y()) / m_lineHeight, 0, count - 1);
        const std::int64_t from = std::clamp<std::int64_t>(std::min(m_anchorRow, row), 0, count - 1);
        const std::int64_t to = std::clamp<std::int64_t>(std::max(m_anchorRow, row), 0, count - 1);
        const int left = std::min(m_anchorX, documentX);
        const int right = std::max(m_anchorX, documentX);
        QList<MarkOffset_t> ranges;
        // Each row gets a range of its own between the same two x positions; a row that ends left
        // of both gives an empty one.
        for (std::int64_t r = from; r <= to; ++r)
            ranges.append({offsetAtDocument(r, left), offsetAtDocument(r, right)});
        m_lastOffset = offset;
        m_selection.setRanges(ranges);
    }
    m_lastPoint = point;
    updateStatus();
    viewport()->update();
}

void CTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        extendSelection(event->position().toPoint());
}

void CTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_autoScroll.stop();
    }
}

void CTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        runFunction(Fn::Exit);
}

void CTextView::wheelEvent(QWheelEvent *event)
{
    const AppSettings::TextSection &text = m_services.settings.Text;
    // Positive when the wheel turns away from the user: a delta of 240 is 2 notches.
    const int notches = event->angleDelta().y() / kWheelStep;
    if (notches == 0)
        return;
    const int bits = modifierBits(event->modifiers()) & 3;
    // Without Shift or Ctrl the wheel always scrolls lines; the other three combinations take
    // their action from the settings.
    const int action = bits == 3 ? text.WheelFuncShiftCtrl : bits == 1 ? text.WheelFuncShift : bits == 2 ? text.WheelFuncCtrl : 0;
    const int step = std::max(1, int(text.WheelScroll));
    const bool away = notches > 0;
    switch (action) {
    // Turning away goes towards the start of the file: 2 notches with a step of 3 scroll by -6
    // rows.
    case 0: scrollLines(std::int64_t(-notches) * step); break;
    case 1: runFunction(away ? Fn::PageUp : Fn::PageDown); break;
    case 2: {
        const bool reversed = m_services.settings.Option.MouseOpt & kWheelZoomReversed;
        runFunction((away != reversed) ? Fn::ZoomIn : Fn::ZoomOut);
        break;
    }
    case 3: scrollColumns(std::int64_t(-notches) * step, false); break;
    default: break;
    }
    event->accept();
}

void CTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(uiText(kTextPopupCopy));
    QAction *all = menu.addAction(uiText(kTextPopupSelectAll));
    QAction *open = menu.addAction(uiText(kTextPopupOpen));
    menu.addAction(uiText(kTextPopupCancel));
    // The result is null when the menu is dismissed, and the cancel entry matches none of the
    // three; both do nothing.
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == copy)
        runFunction(Fn::Copy);
    else if (chosen == all)
        runFunction(Fn::SelectAll);
    else if (chosen == open)
        runFunction(Fn::ShellExecute);
}

void CTextView::keyPressEvent(QKeyEvent *event)
{
    // The code is packed the way runFunction splits it, so a key can carry a parameter. Without a
    // lookup service no key is bound.
    const std::uint16_t code = m_services.lookupKey ? m_services.lookupKey(*event) : 0;
    if (code == 0) {
        event->ignore(); // an Alt combination nothing is bound to reaches the menu
        return;
    }
    event->accept();
    runFunction(code);
}

void CTextView::focusInEvent(QFocusEvent *event)
{
    CUnitScrollView::focusInEvent(event);
    // The status panes belong to the host, so the view writes its own texts again when it gets the
    // focus.
    updateStatus();
}

// --- the status bar --------------------------------------------------------------------------

void CTextView::updateStatus()
{
    if (m_wait)
        return; // the wait shows its own
    const int first = ViewerHost::kFirstStatusPaneId;
    const AppSettings &settings = m_services.settings;
    m_host.setStatusPaneText(first, m_selection.statusText());
    m_host.setStatusPaneText(first + 1, LineEndKinds::label(m_document.lineEndKinds()));
    m_host.setStatusPaneText(first + 2, textCodeLabel(int(m_document.textCode()), settings.Text.UnknownTextCode));
    // Counts rows as segments, not logical lines, and from one: the top of a table of 1200
    // segments shows 1/1200. The total grows while the pass runs.
    m_host.setStatusPaneText(first + 3, QStringLiteral("%1/%2").arg(topRow() + 1).arg(m_document.lineCount()));
}

void CTextView::showMessage(const QString &text)
{
    if (m_services.showMessage) {
        m_services.showMessage(text);
        return;
    }
    QMessageBox::information(this, QStringLiteral("VEXO"), text);
}

} // namespace vexo
