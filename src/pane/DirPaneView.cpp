#include "pane/DirPaneView.h"

#include "pane/BusyFlag.h"
#include "pane/ColorRef.h"
#include "pane/ErrorBox.h"
#include "pane/FunctionCodeMenu.h"
#include "pane/HistoryStore.h"
#include "pane/PaneChangeWatch.h"
#include "pane/PlacePath.h"
#include "platform/FileName.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <cerrno>

namespace vexo {

namespace {

QFont fontFrom(const LogFont &font)
{
    QFont qfont(font.lfFaceName);
    qfont.setPixelSize(std::max(1, std::abs(font.lfHeight)));
    qfont.setWeight(QFont::Weight(std::clamp(font.lfWeight == 0 ? 400 : font.lfWeight, 100, 900)));
    qfont.setItalic(font.lfItalic != 0);
    return qfont;
}

// Control characters in a name (a tab, a line break) would break the line:
// they are shown as their visible symbols.
QString printable(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return shown;
}

QString sizeText(const CFileInfo &entry)
{
    if (entry.isNetworkItem())
        return QStringLiteral("<NET>");
    if (entry.isDirectory())
        return QStringLiteral("<DIR>");
    if (!entry.isSizeKnown())
        return QStringLiteral("?");
    return QLocale::c().toString(qulonglong(entry.size));
}

QString timeText(std::int64_t seconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yy/MM/dd HH:mm")) : QStringLiteral("--/--/-- --:--");
}

} // namespace

DirPaneView::DirPaneView(CDirView &pane, AppSettings &settings, QWidget *parent)
    : QAbstractScrollArea(parent), m_pane(pane), m_settings(settings)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setFont(fontFrom(settings.fonts[int(FontSlot::Dir)]));
    setFont(viewport()->font());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_watch = new PaneChangeWatch(this);
    m_watch->setReadyCheck([this] {
        return !BusyFlag::isSet() && !m_pane.isOperationRunning() && !m_pane.isChanging() && !m_pane.isRefreshing();
    });
    connect(m_watch, &PaneChangeWatch::refreshWanted, this, [this] { refreshPane(false, true); });
    connect(m_watch, &PaneChangeWatch::folderGone, this, &DirPaneView::onFolderGone);
    connect(m_watch, &PaneChangeWatch::slowClose, this, &DirPaneView::warnSlowChangeCheck);
}

int DirPaneView::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

int DirPaneView::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

bool DirPaneView::changeDirectory(const QString &path, const QString &mask, const ChangeDirectoryOptions &options)
{
    setCursor(Qt::WaitCursor);
    const ChangeDirectoryResult result = m_pane.changeDirectory(path, mask, options);
    unsetCursor();
    return showChangeResult(result);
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
    updateScrollBar();
    const int lines = visibleLines();
    int top = m_pane.topLine();
    if (m_pane.cursor() < top)
        top = m_pane.cursor();
    else if (m_pane.cursor() >= top + lines)
        top = m_pane.cursor() - lines + 1;
    top = std::clamp(top, 0, std::max(0, m_pane.entries().size() - lines));
    m_pane.setTopLine(top);
    verticalScrollBar()->setValue(top);
    viewport()->update();
}

void DirPaneView::updateScrollBar()
{
    verticalScrollBar()->setRange(0, std::max(0, m_pane.entries().size() - visibleLines()));
    verticalScrollBar()->setPageStep(visibleLines());
}

void DirPaneView::moveCursor(int index)
{
    m_pane.setCursor(index);
    refreshView();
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
    refreshView();
}

void DirPaneView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    emit focusEntered(m_pane.index());
}

void DirPaneView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const AppSettings::DirSection &colors = m_settings.Dir;
    painter.fillRect(viewport()->rect(), colorFromColorRef(colors.COL_BK));
    painter.setFont(font());
    const int height = lineHeight();
    const QFontMetrics metrics = fontMetrics();
    const int width = viewport()->width();
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00/00/00 00:00")) + metrics.averageCharWidth();
    const int sizeWidth = metrics.horizontalAdvance(QStringLiteral("000,000,000,000")) + metrics.averageCharWidth();
    const int nameWidth = std::max(metrics.averageCharWidth() * 8, width - timeWidth - sizeWidth);
    const bool useInactive = !m_pane.isActive() && (colors.ValidFlag & 0x1);
    const CFileInfoArray &entries = m_pane.entries();
    const int last = std::min(entries.size(), m_pane.topLine() + visibleLines() + 1);

    for (int row = m_pane.topLine(); row < last; ++row) {
        const CFileInfo &entry = entries[row];
        const int y = (row - m_pane.topLine()) * height;
        std::uint32_t color = colors.COL_NORMAL;
        if (entry.isDirectory() && (colors.ValidFlag & 0x2))
            color = colors.COL_DIR;
        else if (entry.flags & EntryFlag::System)
            color = colors.COL_SYSTEM;
        else if (entry.isHidden())
            color = colors.COL_HIDDEN;
        else if (entry.flags & EntryFlag::ReadOnly)
            color = colors.COL_RDONLY;
        else if (entry.isDirectory())
            color = colors.COL_DIR;
        if (entry.mark)
            color = colors.COL_MARK;
        if (useInactive)
            color = colors.COL_NOTACT;
        painter.setPen(colorFromColorRef(color));

        const QRect nameRect(2, y, nameWidth - 4, height);
        if (entry.isSpecial() || entry.isNetworkItem()) {
            const QString shown = entry.isSpecial() ? entry.baseName() : entry.name();
            const QString left = shown.section(u'\t', 0, 0);
            const QString right = entry.isSpecial() ? shown.section(u'\t', 1) : entry.baseName();
            painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(printable(left), Qt::ElideRight, nameRect.width()));
            painter.drawText(QRect(nameWidth, y, width - nameWidth - 2, height), Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(printable(right), Qt::ElideRight, width - nameWidth - 2));
        } else {
            painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(printable(entry.name()), Qt::ElideMiddle, nameRect.width()));
            painter.drawText(QRect(nameWidth, y, sizeWidth - metrics.averageCharWidth(), height),
                             Qt::AlignVCenter | Qt::AlignRight, sizeText(entry));
            if (!entry.isParent())
                painter.drawText(QRect(nameWidth + sizeWidth, y, timeWidth, height), Qt::AlignVCenter | Qt::AlignLeft,
                                 timeText(entry.written));
        }
        if (row == m_pane.cursor() && m_pane.isActive()) {
            const int bar = m_settings.Dir.CursorWidth;
            const QColor cursorColor = colorFromColorRef(colors.COL_SELECT);
            if (bar == 0) {
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                painter.fillRect(QRect(0, y, width, height), cursorColor);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                painter.fillRect(QRect(0, y + height - bar, width, bar), cursorColor);
            }
        }
    }
}

void DirPaneView::keyPressEvent(QKeyEvent *event)
{
    if (BusyFlag::isSet())
        return;
    const int count = m_pane.entries().size();
    const int page = std::max(1, visibleLines() - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        moveCursor(m_pane.cursor() - 1);
        break;
    case Qt::Key_Down:
        moveCursor(m_pane.cursor() + 1);
        break;
    case Qt::Key_PageUp:
        moveCursor(m_pane.cursor() - page);
        break;
    case Qt::Key_PageDown:
        moveCursor(m_pane.cursor() + page);
        break;
    case Qt::Key_Home:
        moveCursor(0);
        break;
    case Qt::Key_End:
        moveCursor(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openCursorEntry();
        break;
    case Qt::Key_Backspace:
        goToParent();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        emit switchPaneRequested();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void DirPaneView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const int row = rowAt(int(event->position().y()));
    if (row >= 0)
        moveCursor(row);
}

void DirPaneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    if (row >= 0) {
        moveCursor(row);
        openCursorEntry();
    }
}

// --- places, histories and refresh ---------------------------------------

namespace {

constexpr int kTextSlowChangeCheck = 198;
constexpr std::uint32_t kNoSlowCheckWarning = 0x8000000;

// The errors that mean the folder itself is no more.
bool isGone(const Error &error)
{
    return error.errorCode == ENOENT || error.errorCode == ENOTDIR || error.errorCode == ESTALE
        || error.errorCode == ENODEV;
}

} // namespace

bool DirPaneView::showChangeResult(const ChangeDirectoryResult &result)
{
    if (result.error)
        showSystemError(this, *result.error);
    if (!result.registeredGroup.isEmpty()) {
        // "<name>" opens that sub-list; "<>" (the drive list's row) the top.
        const RegisteredDirectoryList &registered = m_pane.services().history.registered();
        const QString name = result.registeredGroup.mid(1, result.registeredGroup.size() - 2);
        const CRegisteredDir *group = registered.findGroup(name);
        if (group || name.isEmpty())
            showPopup(registered.menuItems(group ? group->number : RegisteredDirectoryList::kNoParent));
        return true;
    }
    if (result.changed) {
        startWatching();
        refreshView();
        emit pathChanged(m_pane.index());
    }
    return result.changed;
}

void DirPaneView::showPopup(const QList<PopupMenuItem> &items)
{
    // Beside the cursor line, where the keys that asked for it look.
    const int line = std::max(0, m_pane.cursor() - m_pane.topLine() + 1);
    const QPoint at = viewport()->mapToGlobal(QPoint(fontMetrics().averageCharWidth() * 4,
                                                     std::min(line * lineHeight(), viewport()->height())));
    if (const std::uint16_t code = FunctionCodeMenu::exec(items, at, this))
        runPopupCode(code);
}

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
    if (i >= 1)
        showChangeResult(m_pane.goToWorkHistory(i - 1));
}

void DirPaneView::goToRegistered(int number)
{
    showChangeResult(m_pane.goToRegistered(number));
}

void DirPaneView::selectRegisteredDirectory()
{
    showPopup(m_pane.services().history.registered().menuItems());
}

void DirPaneView::selectHistoryDirectory()
{
    constexpr std::uint32_t kWorkHistoryFirst = 0x10000000;
    showPopup(m_pane.services().history.historyMenuItems(m_settings.Option.FilerOpt & kWorkHistoryFirst));
}

void DirPaneView::startWatching()
{
    PaneChangeWatch::Target target;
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
    const QString path = m_pane.path();
    const ChangeDirectoryResult result = m_pane.refresh(visibleLines());
    const bool otherShowsIt = !thisPaneOnly && m_otherView && m_otherView->pane().path() == path;
    if (result.error && isGone(*result.error)) {
        onFolderGone();
        return;
    }
    if (result.changed) {
        startWatching();
        refreshView();
        if (m_pane.path() != path)
            emit pathChanged(m_pane.index());
    } else if (result.error) {
        // Shown once: the watch stays off until the pane is read again.
        m_watch->stop();
        showSystemError(this, *result.error);
    } else if (automatic) {
        return; // a read was running or given up: the next change tries again
    }
    if (otherShowsIt)
        m_otherView->refreshPane(true, automatic);
}

void DirPaneView::onFolderGone()
{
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
    m_watch->stop();
    ChangeDirectoryOptions options;
    options.rememberCursor = false;
    options.force = true;
    QString candidate = m_pane.path();
    do {
        const PlacePath::ParentStep step = PlacePath::parentStep(candidate + QStringLiteral("../"));
        candidate = step.applies ? step.path : QString(); // at last the drive list
        const ChangeDirectoryResult result = m_pane.changeDirectory(candidate, QStringLiteral("*.*"), options);
        if (result.changed || !result.error || !isGone(*result.error))
            break;
    } while (!candidate.isEmpty());
    startWatching();
    refreshView();
    emit pathChanged(m_pane.index());
}

void DirPaneView::warnSlowChangeCheck()
{
    if ((m_settings.Option.FilerOpt & kNoSlowCheckWarning) || !isVisible() || m_slowCheckWarned)
        return;
    m_slowCheckWarned = true; // once per pane and run
    QMessageBox::warning(this, QStringLiteral("VEXO"), uiText(kTextSlowChangeCheck));
}

} // namespace vexo
