#include "pane/DirPaneView.h"

#include "pane/BusyFlag.h"
#include "pane/ColorRef.h"
#include "pane/DisplayOptBit.h"
#include "pane/DriveInfoDialog.h"
#include "pane/EntryColors.h"
#include "pane/EntryLineText.h"
#include "pane/ErrorBox.h"
#include "pane/GetMaskNameDialog.h"
#include "pane/HistoryStore.h"
#include "pane/PaneChange.h"
#include "pane/PaneInputHandler.h"
#include "pane/PlacePath.h"
#include "pane/SortDialog.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

namespace vexo {

namespace {

constexpr int kTextMaskCaption = 190;
constexpr int kTextMaskLabel = 191;
constexpr int kTextFindMarkCaption = 192;
constexpr int kTextFindMarkLabel = 193;
constexpr int kTextBadExpression = 61300;
constexpr int kTextNoMask = 61301;
constexpr std::uint16_t kHorizontalScrollBar = 0x1;
constexpr int kWheelNotch = 120; // eighths of a degree

} // namespace

DirPaneView::DirPaneView(CDirView &pane, AppSettings &settings, HistoryStore &history, QWidget *parent)
    : QAbstractScrollArea(parent), m_pane(pane), m_settings(settings), m_history(history)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    applyFont();
    setHorizontalScrollBarPolicy((settings.Option.ScrollBarFlag & kHorizontalScrollBar) ? Qt::ScrollBarAsNeeded
                                                                                          : Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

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
    bar->setRange(0, std::max(0, m_columns.lineWidth - input.clientWidth));
    bar->setPageStep(std::max(1, input.clientWidth));
    bar->setSingleStep(m_metrics.averageCharWidth);
}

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

bool DirPaneView::changeDirectory(const QString &path, const CMultiWildName &mask, const ChangeDirectoryOptions &options)
{
    setCursor(Qt::WaitCursor);
    const ChangeDirectoryResult result = m_pane.changeDirectory(path, mask, options);
    unsetCursor();
    if (result.error)
        showSystemError(this, *result.error);
    if (result.changed)
        showChanges(PaneChange::Place);
    return result.changed;
}

void DirPaneView::showChanges(unsigned changes)
{
    if (changes & PaneChange::Place) {
        layOutColumns();
        refreshView();
        emit pathChanged(m_pane.index());
        emit stripChanged(m_pane.index());
        emit cursorMoved(m_pane.index());
        return;
    }
    if (changes & PaneChange::Layout)
        layOutColumns();
    if (changes & (PaneChange::Cursor | PaneChange::Lines | PaneChange::Layout)) {
        updateScrollBar();
        viewport()->update();
    }
    if (changes & PaneChange::Marks)
        emit stripChanged(m_pane.index());
    if (changes & (PaneChange::Cursor | PaneChange::Status))
        emit cursorMoved(m_pane.index());
}

void DirPaneView::scrollHorizontally(int characters)
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + characters * m_metrics.averageCharWidth);
}

void DirPaneView::openCursorEntry()
{
    const CFileInfo *entry = m_pane.cursorEntry();
    if (!entry)
        return;
    if (entry->isParent()) {
        goToParent();
        return;
    }
    if (entry->isSpecial()) {
        changeDirectory(entry->name());
        return;
    }
    if (entry->isDirectory()) {
        changeDirectory(m_pane.path() + entry->name() + u'/');
        return;
    }
    const QString file = m_pane.path() + entry->name();
    if (file.startsWith(u'/'))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void DirPaneView::goToParent()
{
    if (!m_pane.path().isEmpty())
        changeDirectory(m_pane.path() + QStringLiteral("../"));
}

void DirPaneView::setActive(bool active)
{
    m_pane.setActive(active);
    viewport()->update();
}

void DirPaneView::refreshView()
{
    m_pane.scrollCursorIntoView();
    updateScrollBar();
    viewport()->update();
}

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
    const bool wasDefault = option.Sort & SortSpecification::MakeDefault;
    if (chosen.makeDefault() || wasDefault) {
        option.Sort = chosen.makeDefault() ? chosen.word() : std::uint16_t(option.Sort & ~SortSpecification::MakeDefault);
        if (Result<void> written = m_settings.write(); !written)
            showSystemError(this, written.error().errorCode, uiText(TextId::SettingsWriteFailed));
    }
}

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
    m_pane.markByMask(mask);
    showChanges(PaneChange::Marks | PaneChange::Lines);
}

void DirPaneView::showDriveInformation()
{
    const QString root = PlacePath::rootOf(m_pane.path());
    DriveInfoDialog dialog(root.isEmpty() ? m_pane.path() : root, m_pane.freeSpace(), this);
    dialog.exec();
}

int DirPaneView::rowAt(int y) const
{
    const int row = m_pane.topLine() + y / lineHeight();
    return row < m_pane.entries().size() ? row : -1;
}

void DirPaneView::scrollContentsBy(int, int)
{
    m_pane.setTopLine(verticalScrollBar()->value());
    viewport()->update();
}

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
        if (row >= entries.size()) {
            painter.fillRect(QRect(0, y, viewport()->width(), viewport()->height() - y),
                             colorFromColorRef(m_settings.Dir.COL_BK));
            break;
        }
        drawLine(painter, row, y);
    }
}

void DirPaneView::drawLine(QPainter &painter, int row, int y)
{
    const AppSettings::DirSection &dir = m_settings.Dir;
    const CFileInfo &entry = m_pane.entries()[row];
    const int height = lineHeight();
    const int width = viewport()->width();
    const EntryColors colors = EntryColors::of(entry, dir, m_pane.isActive());
    painter.fillRect(QRect(0, y, width, height), colorFromColorRef(colors.background));
    if (row == m_pane.cursor() && m_pane.isActive()) {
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
    const int left = m_columns.iconWidth - horizontalScrollBar()->value();
    auto draw = [&](int x, int room, const QString &shown, Qt::Alignment alignment) {
        if (room <= 0 || shown.isEmpty())
            return;
        const QString fitted = cutText(shown, room, metrics, m_metrics.ellipsis, m_metrics.ellipsisWidth);
        painter.drawText(QRect(x, y, room, height), int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), fitted);
    };
    const int nameRoom = (text.wholeName ? m_columns.extensionEnd : m_columns.nameEnd) - m_metrics.overhang;
    draw(left, nameRoom, text.name, Qt::AlignLeft);
    if (!text.detail.isEmpty()) {
        draw(left + m_columns.nameEnd, m_columns.rightEdge - m_columns.nameEnd, text.detail, Qt::AlignLeft);
        return;
    }
    draw(left + m_columns.nameEnd, m_columns.extensionWidth, text.extension, Qt::AlignLeft);
    draw(left + m_columns.extensionEnd, m_columns.sizeWidth, text.size, Qt::AlignRight);
    draw(left + m_columns.sizeEnd, m_columns.dateWidth + m_metrics.averageCharWidth, text.date, Qt::AlignLeft);
}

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
    event->accept();
    if (BusyFlag::isSet() || !m_input)
        return;
    // Fine-grained wheels and touchpads report parts of a notch.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / kWheelNotch;
    if (notches == 0)
        return;
    m_wheelRemainder -= notches * kWheelNotch;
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
        showChanges(m_pane.clickLine(row, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier));
        break;
    }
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
    if (m_pane.moveCursor(row - m_pane.cursor(), false, false))
        showChanges(PaneChange::Cursor);
    if (m_input)
        m_input->entryDoubleClicked(m_pane.index());
}

} // namespace vexo
