/*
 * Turns one pane's model into a scrollable widget: it paints the visible rows, passes input on,
 * and runs the dialogs, popups and history jumps that change the pane's place. Those changes end
 * in showChangeResult, which shows an error, opens a sub-list popup, or calls showChanges to
 * restart the folder watch, lay out, repaint and emit the signals. Refreshes and the retreat from
 * a vanished folder call the model directly and do these steps themselves. The model's top line is
 * the scroll position; the vertical bar mirrors it and writes user scrolling back through
 * scrollContentsBy. Two linked views refresh and retreat together while their paths are equal.
 */
#include "pane/DirPaneView.h"

#include "pane/BusyFlag.h"
#include "pane/ColorRef.h"
#include "pane/DirJumpDialog.h"
#include "pane/DisplayOptBit.h"
#include "pane/DriveInfoDialog.h"
#include "pane/EntryColors.h"
#include "pane/EntryLineText.h"
#include "pane/ErrorBox.h"
#include "pane/FunctionCodeMenu.h"
#include "pane/GetMaskNameDialog.h"
#include "pane/HistoryStore.h"
#include "pane/CMigemoDll.h"
#include "pane/IncrementalSearchDialog.h"
#include "pane/LogDriveDialog.h"
#include "pane/PaneChangeWatch.h"
#include "pane/PaneChange.h"
#include "pane/PaneInputHandler.h"
#include "pane/PlacePath.h"
#include "pane/SortDialog.h"
#include "platform/Environment.h"
#include "platform/ProcessLauncher.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <cerrno>

namespace vexo {

namespace {

// Numbers of interface texts, looked up with uiText when a mask dialog or its error message is
// shown.
constexpr int kTextMaskCaption = 190;
constexpr int kTextMaskLabel = 191;
constexpr int kTextFindMarkCaption = 192;
constexpr int kTextFindMarkLabel = 193;
constexpr int kTextBadExpression = 61300;
constexpr int kTextNoMask = 61301;
// Bit of ScrollBarFlag. Without it the bar is hidden, but its range and value are still kept, so
// scrollHorizontally goes on working.
constexpr std::uint16_t kHorizontalScrollBar = 0x1;
// Qt reports 120 for one 15-degree step of an ordinary wheel.
constexpr int kWheelNotch = 120; // eighths of a degree

} // namespace

// The pane, settings and history are held by reference and must outlive the view. The watch is
// only created and connected here; it is started by startWatching once the pane has a place to
// show.
DirPaneView::DirPaneView(CDirView &pane, AppSettings &settings, HistoryStore &history, QWidget *parent)
    : QAbstractScrollArea(parent), m_pane(pane), m_settings(settings), m_history(history)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Fills m_metrics before anything asks for visible lines or a row, since both divide by the
    // line height.
    applyFont();
    setHorizontalScrollBarPolicy((settings.Option.ScrollBarFlag & kHorizontalScrollBar) ? Qt::ScrollBarAsNeeded
                                                                                          : Qt::ScrollBarAlwaysOff);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the damaged
    // area itself: drawLine fills the full row width and the space below the last entry is filled
    // separately.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_watch = new PaneChangeWatch(this);
    // Answers false while the busy flag is set or the pane is in the middle of an operation, a
    // change of place or a refresh, so an automatic re-read does not cut into one.
    m_watch->setReadyCheck([this] {
        return !BusyFlag::isSet() && !m_pane.isOperationRunning() && !m_pane.isChanging() && !m_pane.isRefreshing();
    });
    // Automatic refresh for both panes: the second argument makes refreshPane end quietly when
    // nothing was read and there was no error.
    connect(m_watch, &PaneChangeWatch::refreshWanted, this, [this] { refreshPane(false, true); });
    connect(m_watch, &PaneChangeWatch::folderGone, this, &DirPaneView::onFolderGone);
    connect(m_watch, &PaneChangeWatch::slowClose, this, &DirPaneView::warnSlowChangeCheck);
}

// The order matters: the metrics give the line height, that gives the number of visible lines for
// the model, and only then can the columns be laid out and the cursor be scrolled into view.
void DirPaneView::applyFont()
{
    const LogFont &logFont = m_settings.fonts[int(FontSlot::Dir)];
    setFont(fontFromLogFont(logFont));
    viewport()->setFont(font());
    m_metrics = PaneFontMetrics::measure(font(), logFont.lfCharSet);
    m_pane.setVisibleLines(visibleLines());
    layOutColumns();
    refreshView();
}

int DirPaneView::lineHeight() const
{
    return m_metrics.lineHeight;
}

// The result depends on the font metrics, the viewport width, the display options, and the largest
// size and longest extension in the list. After a change to one of them this must run again, or
// drawLine places text by old columns.
void DirPaneView::layOutColumns()
{
    ColumnLayoutInput input;
    input.clientWidth = viewport()->width();
    input.filerOpt = m_settings.Option.FilerOpt;
    input.extWidth = m_settings.Option.ExtWidth;
    input.sizeDisplayMode = m_pane.sizeDisplayMode();
    input.largestSize = m_pane.entries().largestSize();
    input.longestExtension = m_pane.entries().longestExtension();
    m_columns = ColumnLayout::compute(m_metrics, input);
    QScrollBar *bar = horizontalScrollBar();
    // The range is the part of a line that does not fit: a line of 900 pixels in a 600 pixel
    // viewport scrolls from 0 to 300, and one that fits gives 0 to 0.
    bar->setRange(0, std::max(0, m_columns.lineWidth - input.clientWidth));
    bar->setPageStep(std::max(1, input.clientWidth));
    bar->setSingleStep(m_metrics.averageCharWidth);
}

// Counts whole lines only: 410 pixels at 20 per line give 20. The minimum of 1 keeps page steps
// and the clamp in popupPosition valid when the viewport is lower than one line.
int DirPaneView::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

bool DirPaneView::changeDirectory(const QString &path, const QString &mask, const ChangeDirectoryOptions &options)
{
    CMultiWildName built;
    built.set(mask);
    return changeDirectory(path, built, options);
}

// The wait cursor covers only the model's read. It is taken off before the result is shown,
// because that step may open a modal box or a popup.
bool DirPaneView::changeDirectory(const QString &path, const CMultiWildName &mask, const ChangeDirectoryOptions &options)
{
    setCursor(Qt::WaitCursor);
    const ChangeDirectoryResult result = m_pane.changeDirectory(path, mask, options);
    unsetCursor();
    return showChangeResult(result);
}

void DirPaneView::showChanges(unsigned changes)
{
    // A new place implies a new list, so this branch does the whole set of updates and returns;
    // the finer bits below would only repeat parts of it.
    if (changes & PaneChange::Place) {
        startWatching();
        layOutColumns();
        refreshView();
        emit pathChanged(m_pane.index());
        emit stripChanged(m_pane.index());
        emit cursorMoved(m_pane.index());
        return;
    }
    if (changes & PaneChange::Layout)
        layOutColumns();
    // The bits below add up. Marks with Lines, as runFindMarkDialog passes them, repaints and
    // emits stripChanged but not cursorMoved. The model's top line is taken as it stands here;
    // unlike refreshView, this does not scroll the cursor into view.
    if (changes & (PaneChange::Cursor | PaneChange::Lines | PaneChange::Layout)) {
        updateScrollBar();
        viewport()->update();
    }
    if (changes & PaneChange::Marks)
        emit stripChanged(m_pane.index());
    if (changes & (PaneChange::Cursor | PaneChange::Status))
        emit cursorMoved(m_pane.index());
}

// Three characters at an average width of 8 move the bar by 24 pixels. The scroll bar clamps the
// value to its range, so a large count stops at the edge.
void DirPaneView::scrollHorizontally(int characters)
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + characters * m_metrics.averageCharWidth);
}

// The tests run from the most particular kind of row to the plain file, and the first match
// decides. With no entry under the cursor nothing happens.
void DirPaneView::openCursorEntry(int parameter)
{
    const CFileInfo *entry = m_pane.cursorEntry();
    if (!entry)
        return;
    if (entry->isParent()) {
        goToParent();
        return;
    }
    if (entry->isSpecial()) {
        // The name of a special row is the complete place to go to, so it is not appended to the
        // current path.
        changeDirectory(entry->name());
        return;
    }
    if (entry->isDirectory()) {
        // No separator is put between path and name: the pane's path is relied on to end with one,
        // and the new path gets its own trailing slash to keep that rule.
        changeDirectory(m_pane.path() + entry->name() + u'/');
        return;
    }
    const QString file = m_pane.path() + entry->name();
    if (m_pane.virtualKind() != 0) {
        // A member: an archive inside is entered, text the viewer shows
        // goes there, anything else opens from a copy in the private work
        // area.
        if (m_pane.isEnterableAsFolder(file)) {
            changeDirectory(file + PlacePath::kArchiveSeparator.toString());
            return;
        }
        if (m_memberOpener && m_memberOpener(*this, parameter)) {
            refreshView();
            return;
        }
        // Reached only when the member is not entered as a folder and the member opener did not
        // show it. A cancelled extraction ends without a message; other errors go to
        // showPlaceError, which prefers the text of the virtual place.
        Result<QString> local = m_pane.extractForOpening(file);
        if (!local) {
            if (!local.error().isCancelled())
                showPlaceError(local.error());
            return;
        }
        if (Result<void> opened = platform::openWithAssociation(*local, QString()); !opened)
            showSystemError(this, opened.error());
        return;
    }
    // With an opener set, real files of all types go to it, archives included. The two ways of
    // opening below serve a view that has none.
    if (m_fileOpener) {
        m_fileOpener(*this, parameter); // the file's type decides
        refreshView(); // the cursor may have moved on
        return;
    }
    if (m_pane.isEnterableAsFolder(file)) {
        changeDirectory(file + PlacePath::kArchiveSeparator.toString());
        return;
    }
    if (Result<void> opened = platform::openWithAssociation(file, m_pane.path()); !opened)
        showSystemError(this, opened.error());
}

QPoint DirPaneView::popupPosition() const
{
    const int line = std::clamp(m_pane.cursor() - m_pane.topLine() + 1, 1, visibleLines());
    return viewport()->mapToGlobal(QPoint(viewport()->width() / 3, line * lineHeight()));
}

void DirPaneView::goToParent()
{
    // An empty path stands for the drive list, which has no parent.
    if (!m_pane.path().isEmpty())
        changeDirectory(m_pane.path() + QStringLiteral("../"));
}

void DirPaneView::incrementalSearch(const std::function<int(const QKeyEvent &)> &keyLookup)
{
    IncrementalSearchDialog dialog(*this, m_settings, CMigemoDll::instance(), window());
    if (keyLookup)
        dialog.setKeyLookup(keyLookup);
    // When the dialog has to come over its own pane, the names (the left
    // half) stay visible.
    dialog.placeBesidePane(window()->geometry(), mapToGlobal(QPoint(width() / 2, 0)).x());
    dialog.exec();
}

// The entry colours and the cursor bar both depend on the active state, so the whole viewport is
// repainted.
void DirPaneView::setActive(bool active)
{
    m_pane.setActive(active);
    viewport()->update();
}

// Scrolling the cursor into view can move the top line, so the scroll bar is updated after it.
void DirPaneView::refreshView()
{
    m_pane.scrollCursorIntoView();
    updateScrollBar();
    viewport()->update();
}

// The bar counts rows, not pixels: 100 entries with 30 visible lines give 0 to 70, and a list that
// fits gives 0 to 0. The range goes first because a scroll bar clamps a new value to its current
// range.
void DirPaneView::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, m_pane.entries().size() - visibleLines()));
    bar->setPageStep(visibleLines());
    bar->setValue(m_pane.topLine());
}

void DirPaneView::runSortDialog()
{
    AppSettings::OptionSection &option = m_settings.Option;
    SortDialog dialog(option.Sort, false, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SortSpecification chosen = dialog.result();
    m_pane.setSort(chosen.word());
    // A real key sorts the entries already in memory, with no access to the folder.
    if (chosen.primaryKey() != SortKey::None) {
        m_pane.sortPane(chosen.word());
        refreshView();
    } else {
        // Only a fresh read brings the reading order back.
        ChangeDirectoryOptions options;
        options.sort = chosen.word();
        options.force = true;
        changeDirectory(m_pane.path(), CMultiWildName(m_pane.mask()), options);
    }
    // Read before option.Sort is overwritten below. Choosing the default stores the new word;
    // withdrawing it clears just the MakeDefault bit and keeps the rest of the old word; if
    // neither applies, the settings file is not written.
    const bool wasDefault = option.Sort & SortSpecification::MakeDefault;
    if (chosen.makeDefault() || wasDefault) {
        option.Sort = chosen.makeDefault() ? chosen.word() : std::uint16_t(option.Sort & ~SortSpecification::MakeDefault);
        if (Result<void> written = m_settings.write(); !written)
            showSystemError(this, written.error().errorCode, uiText(TextId::SettingsWriteFailed));
    }
}

// Only a text that forms a valid mask enters the find-file history. On false the message has
// already been shown, so callers simply return and must not use the mask.
bool DirPaneView::maskFromDialog(const QString &text, bool regularExpression, CMultiWildName &mask)
{
    if (mask.set(text, regularExpression)) {
        m_history.addFindFileText(text);
        return true;
    }
    if (regularExpression)
        showErrorMessage(this, uiText(kTextBadExpression) + u'\n' + mask.regularExpression().errorText());
    else
        showErrorMessage(this, uiText(kTextNoMask));
    return false;
}

void DirPaneView::runMaskDialog()
{
    GetMaskNameDialog dialog(uiText(kTextMaskCaption), uiText(kTextMaskLabel), QStringLiteral("*.*"),
                             m_history.findFileHistory(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.text().isEmpty())
        return;
    CMultiWildName mask;
    if (!maskFromDialog(dialog.text(), dialog.isRegularExpression(), mask))
        return;
    ChangeDirectoryOptions options;
    // The options start from their defaults, so the pane's current sort is copied in; otherwise
    // setting a mask could change the order of the list.
    options.sort = m_pane.sort();
    changeDirectory(m_pane.path(), mask, options);
}

void DirPaneView::runFindMarkDialog()
{
    GetMaskNameDialog dialog(uiText(kTextFindMarkCaption), uiText(kTextFindMarkLabel), QString(),
                             m_history.findFileHistory(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.text().isEmpty())
        return;
    CMultiWildName mask;
    if (!maskFromDialog(dialog.text(), dialog.isRegularExpression(), mask))
        return;
    // Marks entries in the list as it stands, without a new read, so the marks and lines are all
    // that needs showing.
    m_pane.markByMask(mask);
    showChanges(PaneChange::Marks | PaneChange::Lines);
}

void DirPaneView::showDriveInformation()
{
    const QString root = PlacePath::rootOf(m_pane.path());
    // Falls back to the full path when no root can be derived from it.
    DriveInfoDialog dialog(root.isEmpty() ? m_pane.path() : root, m_pane.freeSpace(), this);
    dialog.exec();
}

int DirPaneView::rowAt(int y) const
{
    const int row = m_pane.topLine() + y / lineHeight();
    return row < m_pane.entries().size() ? row : -1;
}

// Replaces the pixel scrolling of the base class, since the vertical value is a row number. The
// distances are not needed: the top line is read from the bar, and the repaint picks up the
// horizontal value in drawLine.
void DirPaneView::scrollContentsBy(int, int)
{
    m_pane.setTopLine(verticalScrollBar()->value());
    viewport()->update();
}

// Height decides the visible lines and width the columns, so both are worked out anew before the
// cursor is brought back into view.
void DirPaneView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_pane.setVisibleLines(visibleLines());
    layOutColumns();
    refreshView();
}

void DirPaneView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    emit focusEntered(m_pane.index());
}

void DirPaneView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = lineHeight();
    const CFileInfoArray &entries = m_pane.entries();
    // Only the lines the damaged area touches are drawn.
    const QRect damaged = event->rect();
    const int firstLine = std::max(0, damaged.top() / height);
    const int lastLine = damaged.bottom() / height;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int row = m_pane.topLine() + line;
        const int y = line * height;
        // Past the last entry one fill covers everything down to the bottom edge, so the loop can
        // stop. An empty list is painted by this branch alone.
        if (row >= entries.size()) {
            painter.fillRect(QRect(0, y, viewport()->width(), viewport()->height() - y),
                             colorFromColorRef(m_settings.Dir.COL_BK));
            break;
        }
        drawLine(painter, row, y);
    }
}

// Paints in layers: the row background, then the cursor bar, then the text, so that even a bar of
// full height stays behind the name.
void DirPaneView::drawLine(QPainter &painter, int row, int y)
{
    const AppSettings::DirSection &dir = m_settings.Dir;
    const CFileInfo &entry = m_pane.entries()[row];
    const int height = lineHeight();
    const int width = viewport()->width();
    const EntryColors colors = EntryColors::of(entry, dir, m_pane.isActive());
    painter.fillRect(QRect(0, y, width, height), colorFromColorRef(colors.background));
    if (row == m_pane.cursor() && m_pane.isActive()) {
        // A width of 0, or one larger than the line, means a bar of full height. Otherwise it lies
        // at the bottom: width 2 on a 20 pixel line at y 40 fills y 58 and 59.
        const int bar = dir.CursorWidth == 0 || dir.CursorWidth > height ? height : dir.CursorWidth;
        painter.fillRect(QRect(0, y + height - bar, width, bar), colorFromColorRef(dir.COL_SELECT));
    }
    painter.setPen(colorFromColorRef(colors.text));

    const std::uint32_t filerOpt = m_settings.Option.FilerOpt;
    EntryTextOptions options;
    options.extensionColumn = filerOpt & DisplayOptBit::ExtensionColumn;
    options.directoriesWhole = filerOpt & DisplayOptBit::DirectoriesWhole;
    options.extWidth = m_settings.Option.ExtWidth;
    options.sizeDisplayMode = m_pane.sizeDisplayMode();
    options.dateFormat = m_columns.dateFormat;
    const EntryLineText text = EntryLineText::of(entry, options);
    const QFontMetrics metrics = fontMetrics();
    // Start of the name column after horizontal scrolling. The other columns are offsets from it,
    // so they all move together; it becomes negative once the scroll value exceeds the icon width.
    const int left = m_columns.iconWidth - horizontalScrollBar()->value();
    // Shortens the text to the room with an ellipsis before drawing. A column without room or text
    // is skipped, which lets the layout drop a column by giving it no width.
    auto draw = [&](int x, int room, const QString &shown, Qt::Alignment alignment) {
        if (room <= 0 || shown.isEmpty())
            return;
        const QString fitted = cutText(shown, room, metrics, m_metrics.ellipsis, m_metrics.ellipsisWidth);
        painter.drawText(QRect(x, y, room, height), int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), fitted);
    };
    // An entry shown with its whole name may also use the extension column. The font's overhang is
    // taken off the room so that the last glyph stays clear of the next column.
    const int nameRoom = (text.wholeName ? m_columns.extensionEnd : m_columns.nameEnd) - m_metrics.overhang;
    draw(left, nameRoom, text.name, Qt::AlignLeft);
    // A detail text takes the place of the extension, size and date, running from the end of the
    // name to the right edge.
    if (!text.detail.isEmpty()) {
        draw(left + m_columns.nameEnd, m_columns.rightEdge - m_columns.nameEnd, text.detail, Qt::AlignLeft);
        return;
    }
    draw(left + m_columns.nameEnd, m_columns.extensionWidth, text.extension, Qt::AlignLeft);
    draw(left + m_columns.extensionEnd, m_columns.sizeWidth, text.size, Qt::AlignRight);
    draw(left + m_columns.sizeEnd, m_columns.dateWidth + m_metrics.averageCharWidth, text.date, Qt::AlignLeft);
}

// The base class is not called, so its own scrolling by arrow and page keys stays out of the way.
// A key the handler does not take is ignored, which lets Qt offer it to the parent widget.
void DirPaneView::keyPressEvent(QKeyEvent *event)
{
    if (m_input && m_input->keyPressed(m_pane.index(), *event))
        event->accept();
    else
        event->ignore();
}

void DirPaneView::keyReleaseEvent(QKeyEvent *event)
{
    if (m_input)
        m_input->keyReleased(m_pane.index(), *event);
    QAbstractScrollArea::keyReleaseEvent(event);
}

void DirPaneView::wheelEvent(QWheelEvent *event)
{
    // Accepted even when nothing is done with it, so the turn does not travel on to a parent
    // widget.
    event->accept();
    if (BusyFlag::isSet() || !m_input)
        return;
    // Fine-grained wheels and touchpads report parts of a notch.
    m_wheelRemainder += event->angleDelta().y();
    // The division cuts towards zero in both directions: 300 gives 2 notches and leaves 60, while
    // -50 gives none and waits for more.
    const int notches = m_wheelRemainder / kWheelNotch;
    if (notches == 0)
        return;
    m_wheelRemainder -= notches * kWheelNotch;
    // The handler turns notches and modifier keys into a distance. Moving the vertical bar then
    // reaches the model through scrollContentsBy.
    const PaneScroll scroll = m_input->wheelTurned(m_pane.index(), event->modifiers(), notches);
    if (scroll.lines != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + scroll.lines);
    if (scroll.characters != 0)
        scrollHorizontally(scroll.characters);
}

void DirPaneView::mousePressEvent(QMouseEvent *event)
{
    if (BusyFlag::isSet())
        return;
    setFocus();
    const int row = rowAt(int(event->position().y()));
    switch (event->button()) {
    case Qt::LeftButton: {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // A click below the last entry passes row -1 on to the model; the bits it returns decide
        // what is redrawn.
        showChanges(m_pane.clickLine(row, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier));
        break;
    }
    // moveCursor takes a distance, not a row: row 7 with the cursor on 4 is passed as 3.
    case Qt::RightButton:
        // The context menus come with the shell operations; the cursor
        // already goes to the entry they will act on.
        if (row >= 0 && m_pane.moveCursor(row - m_pane.cursor(), false, false))
            showChanges(PaneChange::Cursor);
        break;
    case Qt::MiddleButton:
        if (m_input)
            m_input->middleButtonPressed(m_pane.index());
        break;
    default:
        break;
    }
}

void DirPaneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (BusyFlag::isSet() || event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(int(event->position().y()));
    if (row < 0)
        return;
    // The cursor is placed first, because the handler gets only the pane's index and has to find
    // the entry through the cursor.
    if (m_pane.moveCursor(row - m_pane.cursor(), false, false))
        showChanges(PaneChange::Cursor);
    if (m_input)
        m_input->entryDoubleClicked(m_pane.index());
}

// --- places, histories and refresh ---------------------------------------

namespace {

constexpr int kTextSlowChangeCheck = 198;
constexpr std::uint32_t kNoSlowCheckWarning = 0x8000000;

// The errors that mean the folder itself is no more.
bool isGone(const Error &error)
{
    // Other codes, such as EACCES, count as a failed read of a folder that may still exist:
    // refreshPane then shows the error and leaves the pane where it is.
    return error.errorCode == ENOENT || error.errorCode == ENOTDIR || error.errorCode == ESTALE
        || error.errorCode == ENODEV;
}

} // namespace

void DirPaneView::showPlaceError(const Error &error)
{
    const QString text = m_pane.virtualErrorText(error);
    if (text.isEmpty())
        showSystemError(this, error);
    else
        showErrorMessage(this, text);
}

// True means a new place is shown or the result named a registered group. In the second case the
// user may still have picked nothing. A choice in that popup comes back here through runPopupCode
// and goToRegistered, so nested sub-lists open one after another.
bool DirPaneView::showChangeResult(const ChangeDirectoryResult &result)
{
    if (result.error)
        showPlaceError(*result.error);
    if (!result.registeredGroup.isEmpty()) {
        // "<name>" opens that sub-list; "<>" (the drive list's row) the top.
        const RegisteredDirectoryList &registered = m_history.registered();
        // Cuts off the brackets: "<Work>" has 6 characters, so 4 are taken from position 1, and
        // "<>" leaves an empty name. A name that matches no group opens no popup.
        const QString name = result.registeredGroup.mid(1, result.registeredGroup.size() - 2);
        const CRegisteredDir *group = registered.findGroup(name);
        if (group || name.isEmpty())
            showPopup(registered.menuItems(group ? group->number : RegisteredDirectoryList::kNoParent));
        return true;
    }
    if (result.changed)
        showChanges(PaneChange::Place);
    return result.changed;
}

void DirPaneView::showPopup(const QList<PopupMenuItem> &items)
{
    // Beside the cursor line, where the keys that asked for it look.
    const int line = std::max(0, m_pane.cursor() - m_pane.topLine() + 1);
    const QPoint at = viewport()->mapToGlobal(QPoint(fontMetrics().averageCharWidth() * 4,
                                                     std::min(line * lineHeight(), viewport()->height())));
    // A code of 0 means there is nothing to run.
    if (const std::uint16_t code = FunctionCodeMenu::exec(items, at, this))
        runPopupCode(code);
}

// The low byte selects the function and the high byte carries the entry: 900 is 132 + (3 << 8), so
// it opens entry 3 of the directory history.
void DirPaneView::runPopupCode(std::uint16_t functionCode)
{
    const int parameter = functionCode >> 8;
    switch (functionCode & 0xFF) {
    case RegisteredDirectoryList::kFunctionCode:
        goToRegistered(parameter);
        break;
    case HistoryStore::kDirectoryEntryFunction:
        goToDirectoryHistory(parameter);
        break;
    case HistoryStore::kWorkEntryFunction:
        goToWorkHistory(parameter);
        break;
    default:
        break;
    }
}

void DirPaneView::stepHistory(int direction)
{
    showChangeResult(m_pane.stepHistory(direction));
}

void DirPaneView::goToDirectoryHistory(int i)
{
    showChangeResult(m_pane.goToDirectoryHistory(i));
}

void DirPaneView::goToWorkHistory(int i)
{
    // Menu entries count from 1 and the model's work history from 0, so entry 1 becomes 0. Smaller
    // numbers are ignored.
    if (i >= 1)
        showChangeResult(m_pane.goToWorkHistory(i - 1));
}

void DirPaneView::goToRegistered(int number)
{
    showChangeResult(m_pane.goToRegistered(number));
}

void DirPaneView::selectRegisteredDirectory()
{
    showPopup(m_history.registered().menuItems());
}

void DirPaneView::selectHistoryDirectory()
{
    // The same FilerOpt bit as kWorkHistoryShown in showDirectoryJumpDialog; the two constants
    // must stay equal for the choice made there to reach this popup.
    constexpr std::uint32_t kWorkHistoryFirst = 0x10000000;
    showPopup(m_history.historyMenuItems(m_settings.Option.FilerOpt & kWorkHistoryFirst));
}

void DirPaneView::showDirectoryJumpDialog(bool editMode)
{
    constexpr std::uint32_t kWorkHistoryShown = 0x10000000;
    AppSettings::OptionSection &option = m_settings.Option;
    DirJumpDialog::Values values{m_history.registered(), m_history.directoryPaths(),
                                 m_history.texts(HistoryList::Work), bool(option.FilerOpt & kWorkHistoryShown),
                                 m_history.directoryLimit(), m_pane.path()};
    DirJumpDialog dialog(values, editMode, this);
    // The way the dialog was closed is not looked at: its change flags decide what is stored, and
    // an empty jump place means that the pane stays.
    dialog.exec();

    const DirJumpDialog::Values &result = dialog.values();
    const bool registeredChanged = dialog.registeredChanged();
    const bool optionsChanged = dialog.historyChoiceChanged() || dialog.historyMaxChanged();
    if (registeredChanged)
        m_history.registered() = result.registered;
    if (dialog.historyChoiceChanged())
        option.FilerOpt = result.showWorkHistory ? option.FilerOpt | kWorkHistoryShown
                                                 : option.FilerOpt & ~kWorkHistoryShown;
    if (dialog.historyMaxChanged()) {
        option.DirHistoryMax = result.directoryHistoryMax;
        m_history.setDirectoryLimit(result.directoryHistoryMax);
    }
    if (registeredChanged || optionsChanged) {
        // The in-memory settings and history are already up to date at this point. One update of
        // the file writes just the parts that changed, and a single message reports a failure.
        const Result<void> written = m_settings.updateFile([&](IniFile &file) {
            if (registeredChanged)
                m_history.registered().save(file);
            if (optionsChanged)
                m_settings.writeTo(file);
            if (dialog.historyMaxChanged())
                m_history.save(file); // the shorter lists at once
        });
        if (!written)
            showSystemError(this, written.error().errorCode, uiText(TextId::SettingsWriteFailed));
    }

    const DirJumpDialog::Jump &jump = dialog.jump();
    if (jump.place.isEmpty())
        return;
    // Registered places may name environment variables; history entries
    // are real paths and go as they are.
    changeDirectory(jump.fromRegistered ? platform::expandEnvironmentReferences(jump.place) : jump.place);
}

void DirPaneView::showDriveChangeDialog()
{
    const CFileInfoArray rows = m_pane.readDriveListRows();
    QList<DriveChoice> choices;
    for (int i = 0; i < rows.size(); ++i) {
        DriveChoice choice{rows[i].baseName(), rows[i].name()};
        // A drive's row names the drive ("D:"), so that it opens the folder
        // last seen there, as a typed letter does.
        for (const DriveSlot &slot : m_pane.services().driveSlots.all()) {
            const QString letter = QString(slot.letter) + u':';
            // Both conditions are needed: slots can share a folder, and the text tells which
            // letter the row belongs to. A row "D: Data" whose name is the folder of slot D gets
            // "D:" as its field text.
            if (slot.folder == rows[i].name() && choice.text.startsWith(letter + u' '))
                choice.fieldText = letter;
        }
        choices.append(choice);
    }
    LogDriveDialog dialog(choices, this);
    if (dialog.exec() != QDialog::Accepted || dialog.place().isEmpty())
        return;
    changeDirectory(platform::expandEnvironmentReferences(dialog.place()));
}

void DirPaneView::startWatching()
{
    PaneChangeWatch::Target target;
    // A virtual place is no folder on disk, so the target's folder stays empty there. The path and
    // options are handed over as they are now, which is why this runs again after a change of
    // place.
    if (m_pane.virtualKind() == 0)
        target.folder = m_pane.path();
    target.mount = m_pane.mount();
    target.subtree = m_pane.isListMode();
    target.autoRefreshSeconds = m_settings.Option.AutoRefreshTime;
    target.filerOpt = m_settings.Option.FilerOpt;
    m_watch->start(target);
}

void DirPaneView::refresh(bool thisPaneOnly)
{
    refreshPane(thisPaneOnly, false);
}

void DirPaneView::refreshPane(bool thisPaneOnly, bool automatic)
{
    // Kept from before the read, because the refresh may change the path; the other pane is
    // compared with the place both showed until now.
    const QString path = m_pane.path();
    const ChangeDirectoryResult result = m_pane.refresh(visibleLines());
    const bool otherShowsIt = !thisPaneOnly && m_otherView && m_otherView->pane().path() == path;
    // Tested before the other outcomes, since onFolderGone moves both panes and shows its own
    // message. Going on would report the error a second time.
    if (result.error && isGone(*result.error)) {
        onFolderGone();
        return;
    }
    if (result.changed) {
        startWatching();
        layOutColumns();
        refreshView();
        if (m_pane.path() != path)
            emit pathChanged(m_pane.index());
        emit stripChanged(m_pane.index());
        emit cursorMoved(m_pane.index());
    } else if (result.error) {
        // Shown once, for both panes when they show the place: the watches
        // stay off until the panes are read again.
        m_watch->stop();
        if (otherShowsIt)
            m_otherView->m_watch->stop();
        showPlaceError(*result.error);
        return;
    } else if (automatic) {
        return; // a read was running or given up: the next change tries again
    }
    // Passing true keeps the other view from refreshing this one in return, which would never end.
    if (otherShowsIt)
        m_otherView->refreshPane(true, automatic);
}

void DirPaneView::onFolderGone()
{
    // Saved first: once this pane has moved, its path can no longer tell whether the other one
    // showed the same folder.
    const QString gone = m_pane.path();
    leaveVanishedFolder();
    if (m_otherView && m_otherView->pane().path() == gone)
        m_otherView->leaveVanishedFolder();
    // One message for both panes, after they moved (so that no second
    // notice arrives while it is shown).
    showSystemError(this, Error::fromErrno(ENOENT, gone));
}

void DirPaneView::leaveVanishedFolder()
{
    // Stopped first so that the watch does not report the vanished folder again during the move.
    m_watch->stop();
    ChangeDirectoryOptions options;
    options.rememberCursor = false;
    options.force = true;
    QString candidate = m_pane.path();
    // Climbs one level per round: from /a/b/c/ it tries /a/b/, then /a/. Only a parent that is
    // gone too leads to another round; success or a different error ends the loop. The empty path
    // is tried once, as the last stop.
    do {
        const PlacePath::ParentStep step = PlacePath::parentStep(candidate + QStringLiteral("../"));
        candidate = step.applies ? step.path : QString(); // at last the drive list
        const ChangeDirectoryResult result = m_pane.changeDirectory(candidate, QStringLiteral("*.*"), options);
        if (result.changed || !result.error || !isGone(*result.error))
            break;
    } while (!candidate.isEmpty());
    // The same steps as showChanges takes for a new place, run whatever the last attempt gave. The
    // failed attempts on the way up are not reported; onFolderGone shows one message at the end.
    startWatching();
    layOutColumns();
    refreshView();
    emit pathChanged(m_pane.index());
    emit stripChanged(m_pane.index());
    emit cursorMoved(m_pane.index());
}

void DirPaneView::warnSlowChangeCheck()
{
    // A hidden pane returns before the flag is set, so it can still warn once it is visible. The
    // flag is set ahead of the message box because the box runs its own event loop, in which the
    // signal could arrive again.
    if ((m_settings.Option.FilerOpt & kNoSlowCheckWarning) || !isVisible() || m_slowCheckWarned)
        return;
    m_slowCheckWarned = true; // once per pane and run
    QMessageBox::warning(this, QStringLiteral("VEXO"), uiText(kTextSlowChangeCheck));
}

} // namespace vexo
