/*
 * Builds the main window and decides what fills it: two folder panes side by side, a viewer over
 * them or in place of the inactive one, and a message log that is either permanent or temporary.
 * showView is the hub: it places the wanted view, drops what is no longer needed, lays the client
 * out and then has the viewer present its path. Messages from operations arrive through m_channel
 * and are worked off by drainOperationChannel. The split ratios are read back from the splitters
 * before each layout and put on again after it. Closing stores the state once.
 */
#include "app/CMainFrame.h"

#include "app/CDirApp.h"
#include "app/CDirDoc.h"
#include "app/CStatusBarEx.h"
#include "app/CommandLine.h"
#include "app/FrameLayout.h"
#include "app/MainMenu.h"
#include "app/PaneFunctionsFrame.h"
#include "app/StartPlacement.h"
#include "fileops/CMessageLogView.h"
#include "fileops/LogOptions.h"
#include "pane/BusyFlag.h"
#include "pane/CInfoView.h"
#include "pane/CursorStatusText.h"
#include "pane/DirPaneView.h"
#include "pane/ErrorBox.h"
#include "pane/FrameViewer.h"
#include "platform/FileName.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace vexo {

namespace {

constexpr int kTextQueryExit = 242;
constexpr int kTextAnalysingText = 243;
constexpr int kTextSearchingImages = 244;
constexpr int kTextCancel = 196;
constexpr int kTextClose = 410;
constexpr int kHelpContentsTopic = 101;
constexpr int kTitleLimit = 1023;
constexpr int kQueryExitBit = 0x10;
constexpr std::uint32_t kExchangeWidthsOnFocus = 0x2000000;
constexpr std::uint32_t kGraphAutomaticMaximize = 0x4;
constexpr std::uint16_t kAutoMoveAfterImage = 0x1;
constexpr std::uint16_t kAutoMoveAfterText = 0x2;
constexpr std::uint32_t kSideViewDefault = 0x1;
constexpr std::uint32_t kSideViewFocusViewer = 0x2;
constexpr std::uint32_t kSideViewNotForText = 0x8;
// Default row ratio of function 88: the panes get three quarters.
constexpr int kDefaultRowShare = 3;

// Viewer kinds count from 1, so the three slots are 0 to 2 and a kind outside them gives an index
// outside that range. removeUnneeded goes the other way with index + 1, so both must change
// together.
int indexOfKind(ViewKind kind)
{
    return int(kind) - 1;
}

} // namespace

// The order matters: the menu needs the menu bar and m_sideViewSwitch, and the pane functions need
// the views that buildClientArea makes. A status text that arrives before the status bar exists is
// dropped by the test in setStatusPaneText.
CMainFrame::CMainFrame(CDirApp &app, CDirDoc &document)
    : m_app(app), m_document(document), m_frameFunctions([this](const QString &text) { showStatusText(text); })
{
    setObjectName(QStringLiteral("CVexoApp"));
    const AppSettings &settings = document.settings();
    const std::uint32_t filerOpt = settings.Option.FilerOpt;
    // The ratios are the stored ones only when they are kept between runs.
    const AppSettings::Layout layout = settings.readLayout();
    // The constructor of SplitRatio takes a share and its maximum, so 50 of 100 halves the window
    // and 75 of 100 gives the panes three quarters. setColumnRatio and setRowRatio take the two
    // parts instead, where the same splits are 1 and 1, and 3 and 1.
    if (filerOpt & FilerOptBit::SaveHorizontalSplit)
        m_columnRatio = SplitRatio(layout.HRatio, layout.HRatioMax);
    else
        m_columnRatio = SplitRatio(50, 100);
    if (filerOpt & FilerOptBit::SaveVerticalSplit)
        m_rowRatio = SplitRatio(layout.VRatio, layout.VRatioMax);
    else
        m_rowRatio = SplitRatio(75, 100);
    m_sideViewSwitch = settings.Option.SideViewOpt & kSideViewDefault;

    buildClientArea();
    m_statusBar = new CStatusBarEx(this);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &CStatusBarEx::sessionButtonPressed, this, &CMainFrame::pressSessionButton);
    m_menu = new MainMenu(*menuBar(), *this, [this](const MainMenuItem &item) { runMenuCommand(item); });
    m_menu->setKind(WindowKind::Dir);
    m_menu->setChecked(MenuCommand::SideView, m_sideViewSwitch);
    setTitle({});
    restoreGeometryFromSettings();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });

    m_clock.start();
    // The wake-up only posts a call, so the drain runs from the event loop of the frame's own
    // thread, whichever thread put something into the channel. Widgets may be touched there and
    // nowhere else.
    m_channel.setWakeUp([this] {
        QMetaObject::invokeMethod(this, &CMainFrame::drainOperationChannel, Qt::QueuedConnection);
    });
    registerFrameFunctions();
    m_paneFunctions = std::make_unique<PaneFunctionsFrame>(*this, document, m_views);
    // Until this is set, captureRatios and applyRatios return at once, so a client resize during
    // construction neither reads nor moves a split bar.
    m_frameReady = true;
}

CMainFrame::~CMainFrame()
{
    // Posted drains find nothing to do once the frame goes.
    m_channel.setWakeUp({});
    if (m_escapeFilterInstalled)
        qApp->removeEventFilter(this);
    // The widgets go after this body, and the focus moves as they do: what
    // they signal must not reach a frame that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void CMainFrame::buildClientArea()
{
    AppSettings &settings = m_document.settings();
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // The client has no layout object. eventFilter answers its resize events with layOutClient,
    // which sets the geometry of the parts by hand.
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    const int bar = FrameLayout::splitterBarWidth(settings.Option.SplitterWidth);

    QWidget *innerParent = m_client;
    // The outer splitter exists only with a permanent log. From here on a null m_outer together
    // with a set m_log means a temporary log, and much of the code below tells the two apart in
    // just this way.
    if (settings.Option.FilerOpt & LogFilerOptBit::AlwaysShown) {
        m_outer = new QSplitter(Qt::Vertical, m_client);
        m_outer->setObjectName(QStringLiteral("outerSplitter"));
        m_outer->setHandleWidth(bar);
        innerParent = m_outer;
    }
    m_inner = new QSplitter(Qt::Horizontal, innerParent);
    m_inner->setObjectName(QStringLiteral("innerSplitter"));
    m_inner->setHandleWidth(bar);
    for (int i = 0; i < 2; ++i) {
        // A column holds the strip over its pane, or the side view.
        auto *column = new QWidget(m_inner);
        column->setObjectName(QStringLiteral("column%1").arg(i));
        // Only one widget of the stack shows at a time. The pane box goes in first and stays for
        // good; setColumnShown adds a viewer beside it and detachViewer takes the viewer out
        // again.
        auto *stack = new QStackedLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        auto *box = new QWidget(column);
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        auto *strip = new CInfoView(m_document.pane(i), settings, box);
        auto *view = new DirPaneView(m_document.pane(i), settings, m_document.history(), box);
        rows->addWidget(strip);
        rows->addWidget(view, 1);
        stack->addWidget(box);
        m_inner->addWidget(column);
        m_columns[size_t(i)] = column;
        m_columnStacks[size_t(i)] = stack;
        m_paneBoxes[size_t(i)] = box;
        m_views[size_t(i)] = view;
        m_strips[size_t(i)] = strip;
        connect(view, &DirPaneView::focusEntered, this, &CMainFrame::activatePane);
        connect(view, &DirPaneView::pathChanged, this, &CMainFrame::onPathChanged);
        // The empty qOverload picks the update() without arguments, since QWidget has several of
        // that name.
        connect(view, &DirPaneView::stripChanged, strip, qOverload<>(&QWidget::update));
        connect(view, &DirPaneView::cursorMoved, this, &CMainFrame::showCursorStatus);
        connect(strip, &CInfoView::paneFocusRequested, this, &CMainFrame::activatePane);
    }
    // Done after the loop because each view needs the other one to exist.
    m_views[0]->setOtherView(m_views[1]);
    m_views[1]->setOtherView(m_views[0]);
    if (m_outer) {
        m_outer->addWidget(m_inner);
        m_log = new CMessageLogView(settings, m_outer);
        m_outer->addWidget(m_log);
        connectLog();
    }
}

// Called for the permanent log when the window is built and again for each temporary log, which is
// a new object each time and starts without connections.
void CMainFrame::connectLog()
{
    connect(m_log, &CMessageLogView::closeKeyPressed, this, [this] {
        if (sessionFlags() & SessionFlag::WaitingForClose)
            pressSessionButton();
    });
    // The log hands the focus on to the active pane when that pane can take it. While showView has
    // the panes disabled for a session the test fails, so the log keeps the focus and can receive
    // its close key.
    connect(m_log, &CMessageLogView::focusReceived, this, [this] {
        DirPaneView &active = *m_views[size_t(m_document.activePane())];
        if (active.isEnabled() && active.isVisible())
            active.setFocus();
    });
}

// --- menus ----------------------------------------------------------------------

void CMainFrame::runMenuCommand(const MainMenuItem &item)
{
    // A command chosen while something is busy is dropped, not kept for later.
    if (BusyFlag::isSet())
        return;
    // A function number takes precedence; the command is looked at only when the number is 0.
    if (item.function != 0) {
        runOnActiveView(item.function);
        return;
    }
    switch (item.command) {
    case MenuCommand::HelpContents:
        openHelp(kHelpContentsTopic);
        break;
    case MenuCommand::Language:
        m_app.showLanguageDialog();
        break;
    case MenuCommand::FirstTime:
        m_app.showFirstTimeDialog();
        break;
    case MenuCommand::About:
        m_app.showAboutBox();
        break;
    default:
        break;
    }
}

void CMainFrame::runOnActiveView(FunctionCode code)
{
    // A viewer's menu goes to its own dispatcher; the panes' to the active
    // pane's.
    const std::optional<WindowKind> kind = m_menu->kind();
    // This cast, like the one in onFocusChanged, relies on a viewer having the same number in
    // WindowKind and in ViewKind. If the viewer is no longer there, the function is dropped and
    // does not fall through to a pane.
    if (kind && *kind != WindowKind::Dir) {
        if (FrameViewer *shown = viewer(ViewKind(int(*kind))))
            shown->runFunction(code);
        return;
    }
    m_paneFunctions->dispatcher().runFunction(m_document.activePane(), code);
}

void CMainFrame::retranslate()
{
    m_menu->retranslate();
}

void CMainFrame::setMenuKind(WindowKind kind)
{
    m_menu->setKind(kind);
}

std::optional<WindowKind> CMainFrame::menuKind() const
{
    return m_menu->kind();
}

// With the focus in another window, or nowhere, the menu stays as it is. The same goes for a
// widget of this window that belongs neither to a viewer nor to a pane box, such as the log.
void CMainFrame::onFocusChanged(QWidget *now)
{
    if (!now || now->window() != this)
        return;
    // The view that took the focus asks for the menu of its kind.
    for (int kind = int(ViewKind::Text); kind <= int(ViewKind::Preview); ++kind) {
        const ViewerSlot &shown = slot(ViewKind(kind));
        if (shown.widget && (now == shown.widget || shown.widget->isAncestorOf(now))) {
            setMenuKind(WindowKind(kind));
            return;
        }
    }
    for (QWidget *box : m_paneBoxes) {
        if (box->isAncestorOf(now)) {
            setMenuKind(WindowKind::Dir);
            return;
        }
    }
}

// --- start placement and the title -------------------------------------------------

void CMainFrame::restoreGeometryFromSettings()
{
    const AppSettings &settings = m_document.settings();
    QList<QRect> screens;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    // The primary screen was put in first, so it is skipped here; the list has it once and at the
    // front.
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    // Without a position only the size is set, and where the window appears is left to the window
    // system.
    const StartPlacement::Start start = StartPlacement::startOf(settings.Option, settings.currentDpi, screens);
    if (start.position)
        setGeometry(QRect(*start.position, start.size));
    else
        resize(start.size);
}

void CMainFrame::setTitle(const QString &text)
{
    QString title = QStringLiteral("VEXO");
    // The limit covers the whole title with the program name, so a very long path loses its end
    // and the closing bracket.
    if (!text.isEmpty())
        title = QStringLiteral("%1 - [%2]").arg(title, platform::displayText(text)).left(kTitleLimit);
    setWindowTitle(title);
}

// Makes a pane the active one in the document, the views, the focus, the title and the status bar
// together. The document is changed before the focus moves: setFocus can bring focusEntered back
// here, and then the index is already the active one, so the widths are not exchanged a second
// time.
void CMainFrame::activatePane(int index)
{
    const int before = m_document.activePane();
    if (m_sideViewWidget && index != before) {
        // Beside a side view the other side is the viewer.
        m_sideViewWidget->setFocus();
        return;
    }
    m_document.setActivePane(index);
    for (int i = 0; i < 2; ++i)
        m_views[size_t(i)]->setActive(i == index);
    if (before != index && (m_document.settings().Option.FilerOpt & kExchangeWidthsOnFocus) && m_inner->isVisible()
        && !m_sideViewWidget) {
        exchangePaneWidths();
    }
    if (!m_views[size_t(index)]->hasFocus() && m_views[size_t(index)]->isEnabled())
        m_views[size_t(index)]->setFocus();
    setTitle(m_document.pane(index).path());
    showCursorStatus(index);
}

// Also called for the pane that is not active, since each view's cursorMoved is connected to it;
// such calls change nothing.
void CMainFrame::showCursorStatus(int index)
{
    // A viewer over the panes owns the status bar.
    if (index != m_document.activePane() || m_fullWindowViewer)
        return;
    const CDirView &pane = m_document.pane(index);
    const AppSettings::OptionSection &option = m_document.settings().Option;
    // File types will supply the header text; until then names only.
    setStatusPaneText(kFirstStatusPaneId,
                      cursorStatusText(pane, option.StatusBarFlag, option.TitleNotDispDrv,
                                       m_document.driveSlots().letterIndexOf(pane.path()), {}));
}

void CMainFrame::onPathChanged(int index)
{
    if (index == m_document.activePane())
        setTitle(m_document.pane(index).path());
}

// NoExec wins over Exec, and Exec wins over the StartNoDefExec setting, which counts only when
// neither flag is given.
bool CMainFrame::openingAllowed() const
{
    const AppSettings &settings = m_document.settings();
    if (settings.commandLineFlags & CommandLineFlag::NoExec)
        return false;
    return (settings.commandLineFlags & CommandLineFlag::Exec) || settings.Option.StartNoDefExec == 0;
}

void CMainFrame::openStartDirectories()
{
    AppSettings &settings = m_document.settings();
    // The active pane is restored under the same bit that storeStateAtExit tests before it writes
    // it. Without the bit the start is in pane 0.
    const int active = (settings.Option.FilerOpt & FilerOptBit::SaveHorizontalSplit) ? settings.Option.StartViewNo : 0;
    activatePane(active);
    for (int i = 0; i < 2; ++i) {
        DirPaneView &view = *m_views[size_t(i)];
        const QString start = settings.startDirectory[size_t(i)];
        // An empty start directory and one that cannot be entered end the same way, in the current
        // directory of the process.
        if (start.isEmpty() || !view.changeDirectory(start))
            view.changeDirectory(platform::fileSystem().currentDirectory());
        const QString &cursorName = settings.startCursorName[size_t(i)];
        if (!cursorName.isEmpty() && view.pane().setCursorToName(cursorName)) {
            view.refreshView();
            if (i == active && openingAllowed())
                view.openCursorEntry();
        }
    }
    // The first call came before the folders were read. This one builds the title and the status
    // text again from what the active pane holds now.
    activatePane(active);
}

// Takes over the words of a later start of the program. The window comes to the front in any case,
// but while something is busy or a modal dialog is open the words themselves are dropped, and the
// result is still true.
bool CMainFrame::receiveCommandLine(const QStringList &words)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (BusyFlag::isSet() || QApplication::activeModalWidget())
        return true;
    AppSettings &settings = m_document.settings();
    const CommandLine line = CommandLine::fromArguments(words);
    // A running program keeps its settings file: INI= is not obeyed here.
    line.applyTo(settings, platform::fileSystem().currentDirectory());

    // Read once before the loop, so both paths are placed by the pane that was active when the
    // words arrived.
    const int active = m_document.activePane();
    const bool both = !settings.startDirectory[0].isEmpty() && !settings.startDirectory[1].isEmpty();
    const bool actOrder = line.flags & CommandLineFlag::ActOrder;
    for (int given = 0; given < 2; ++given) {
        const QString &path = settings.startDirectory[size_t(given)];
        if (path.isEmpty())
            continue;
        int target;
        // With both paths given and pane 1 active, ActOrder sends the first to pane 1 and the
        // second to pane 0; without it they go to panes 0 and 1. A first path on its own goes to
        // the active pane, or to the other one with NotAct.
        if (given == 0)
            target = both ? (actOrder ? active : 0) : ((line.flags & CommandLineFlag::NotAct) ? 1 - active : active);
        else
            target = actOrder ? 1 - active : 1;
        DirPaneView &view = *m_views[size_t(target)];
        // A pane with an operation running keeps its folder. The loop goes on, so the other path
        // can still be obeyed.
        if (view.pane().isOperationRunning())
            continue;
        if (!view.changeDirectory(path))
            continue;
        const QString &cursorName = settings.startCursorName[size_t(given)];
        if (!cursorName.isEmpty() && view.pane().setCursorToName(cursorName)) {
            view.refreshView();
            if (target == m_document.activePane() && openingAllowed())
                view.openCursorEntry();
        }
    }
    return true;
}

void CMainFrame::showReadProgress(std::optional<qint64> itemsRead)
{
    // An empty optional ends the message; a count of 0 is still a count and is shown.
    if (itemsRead)
        m_statusBar->showMessage(uiText(TextId::ReadingFolder).arg(*itemsRead));
    else
        m_statusBar->clearMessage();
}

// --- the status bar ------------------------------------------------------------------

void CMainFrame::setStatusPaneText(int paneId, const QString &text)
{
    // Pane ids start at kFirstStatusPaneId, while the status bar counts its panes from 0.
    if (m_statusBar)
        m_statusBar->setPaneText(paneId - kFirstStatusPaneId, text);
}

QString CMainFrame::statusPaneText(int paneId) const
{
    return m_statusBar->paneText(paneId - kFirstStatusPaneId);
}

void CMainFrame::setStatusPaneCount(int count)
{
    m_statusBar->setPaneCount(std::max(0, count));
}

void CMainFrame::showWorkText(int kind)
{
    // A kind other than 1 or 2 clears the text.
    const QString text = kind == 1 ? uiText(kTextAnalysingText) : kind == 2 ? uiText(kTextSearchingImages) : QString();
    setStatusPaneText(kFirstStatusPaneId, text);
}

// --- session controls ------------------------------------------------------------------

void CMainFrame::createSessionControls(const QString &caption, std::uint16_t flags, bool withProgressBar)
{
    m_statusBar->createSessionControls(caption, flags & SessionFlag::ButtonAtRight, withProgressBar);
    m_channel.setSessionFlags(flags);
    // The filter sits on the whole application because a key goes to whichever widget has the
    // focus. The flag pairs the installing with the removal, and eventFilter tests it before it
    // looks at keys.
    if (!m_escapeFilterInstalled) {
        qApp->installEventFilter(this);
        m_escapeFilterInstalled = true;
    }
}

void CMainFrame::setSessionButton(const QString &caption, std::uint16_t flags)
{
    m_statusBar->setSessionButton(caption, flags & SessionFlag::ButtonAtRight);
    m_channel.setSessionFlags(flags);
}

void CMainFrame::removeSessionControls()
{
    m_statusBar->removeSessionControls();
    m_channel.setSessionFlags(0);
    if (m_escapeFilterInstalled) {
        qApp->removeEventFilter(this);
        m_escapeFilterInstalled = false;
    }
}

void CMainFrame::setSessionProgress(int position, int maximum)
{
    if (QProgressBar *bar = m_statusBar->progressBar()) {
        // QProgressBar ignores a value outside its range, so the position is clamped: 120 of 100
        // shows as 100. A negative maximum becomes 0, and the range 0 to 0 makes the bar show a
        // busy indicator.
        bar->setRange(0, std::max(0, maximum));
        bar->setValue(std::clamp(position, 0, std::max(0, maximum)));
    }
}

void CMainFrame::pressSessionButton()
{
    // The flags are read first, because the slots of the signal and removeSessionControls may
    // change them before they are tested below.
    const std::uint16_t before = sessionFlags();
    m_channel.requestCancel();
    emit sessionButtonPressed();
    // The operation is already over and only its log was waiting to be closed, so the controls go
    // and the view underneath comes back.
    if (before & SessionFlag::WaitingForClose) {
        removeSessionControls();
        showView(ViewKind::StillPresent);
    }
    if (before & SessionFlag::ReturnToPanes)
        showView(ViewKind::Panes);
}

bool CMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        layOutClient();
        return false;
    }
    // While a session lets Escape cancel, an Escape anywhere in this window
    // (not in a dialog over it) presses the session button.
    if (m_escapeFilterInstalled && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && (sessionFlags() & SessionFlag::EscapeCancels) && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && !QApplication::activeModalWidget()) {
        pressSessionButton();
        // Swallowing the key keeps it from the focused widget and from its parents. Otherwise Qt
        // would offer an unaccepted key to each parent in turn, and this filter would see it again
        // every time.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- operations --------------------------------------------------------------------------

void CMainFrame::appendLog(const QString &text, bool newLine)
{
    // Without a log the text is dropped, so a line is kept only once showView has put a log up.
    if (m_log)
        m_log->appendLog(text, newLine);
}

void CMainFrame::showPrompt(bool suppress)
{
    if (m_log)
        m_log->showPrompt(suppress);
}

void CMainFrame::drainOperationChannel()
{
    // Takes all that has gathered at once and works it off in order, so a BeginSession opens the
    // log before the lines that follow it are appended. A drain posted for something already taken
    // finds an empty batch.
    OperationChannel::Batch batch = m_channel.take();
    for (const OperationChannel::Command &command : batch.commands) {
        switch (command.kind) {
        case OperationChannel::Command::Kind::BeginSession:
            beginLogSession();
            break;
        case OperationChannel::Command::Kind::Line:
            appendLog(command.text, true);
            break;
        case OperationChannel::Command::Kind::Continuation:
            appendLog(command.text, false);
            break;
        case OperationChannel::Command::Kind::Prompt:
            showPrompt(command.suppress);
            break;
        case OperationChannel::Command::Kind::EndSession:
            endLogSession();
            break;
        }
    }
    // Progress comes after the commands because a BeginSession in the same batch is what creates
    // the bar. If an EndSession has already taken the bar away, the progress is dropped.
    if (batch.progress && m_statusBar->progressBar()) {
        const OperationChannel::Progress &progress = *batch.progress;
        // A new file restarts the meter with its own total before advance measures against it.
        if (progress.fileStarted)
            m_progress.start(m_clock.elapsed(), progress.total, progress.shift);
        const std::optional<QString> text = m_progress.advance(m_clock.elapsed(), progress.done);
        setSessionProgress(m_progress.position(), m_progress.maximum());
        // advance does not give a text each time; without one the last text stays.
        if (text)
            setStatusPaneText(kFirstStatusPaneId, *text);
    }
}

void CMainFrame::beginLogSession()
{
    showView(ViewKind::MessageLog);
    // The flags the operation set when it began, with a cancel pressed since.
    createSessionControls(uiText(kTextCancel), sessionFlags() | SessionFlag::EscapeCancels, true);
}

// Ends the session at once, or leaves the log open until it is closed by hand. The waiting applies
// only to a temporary log, since a permanent one stays on screen and has nothing to close.
void CMainFrame::endLogSession()
{
    const std::uint32_t filerOpt = m_document.settings().Option.FilerOpt;
    if ((filerOpt & LogFilerOptBit::WaitForResult) && !(filerOpt & LogFilerOptBit::AlwaysShown)
        && m_statusBar->hasSessionControls()) {
        // The flags become WaitingForClose alone, so eventFilter no longer acts on Escape. The
        // session is finished by pressSessionButton, from the button or from the log's own close
        // key.
        setSessionButton(uiText(kTextClose), SessionFlag::WaitingForClose);
        return;
    }
    removeSessionControls();
    showView(ViewKind::StillPresent);
}

// --- views ------------------------------------------------------------------------------

void CMainFrame::setViewerFactory(ViewKind kind, ViewerFactory factory)
{
    const int index = indexOfKind(kind);
    if (index >= 0 && index < 3)
        m_factories[size_t(index)] = std::move(factory);
}

// Gives null for a kind that has no slot and for a slot without a widget, so callers can also use
// it to ask whether a viewer exists.
FrameViewer *CMainFrame::viewer(ViewKind kind) const
{
    const int index = indexOfKind(kind);
    if (index < 0 || index >= 3)
        return nullptr;
    const ViewerSlot &shown = m_viewers[size_t(index)];
    return shown.widget ? shown.viewer : nullptr;
}

FrameViewer *CMainFrame::sideViewer() const
{
    for (const ViewerSlot &shown : m_viewers) {
        if (shown.widget && shown.widget == m_sideViewWidget)
            return shown.viewer;
    }
    return nullptr;
}

std::optional<ViewKind> CMainFrame::currentViewerKind() const
{
    for (int kind = int(ViewKind::Text); kind <= int(ViewKind::Preview); ++kind) {
        const ViewerSlot &shown = slot(ViewKind(kind));
        if (shown.widget && (shown.widget == m_fullWindowViewer || shown.widget == m_sideViewWidget))
            return ViewKind(kind);
    }
    return std::nullopt;
}

// Asking again for the file that the side view already shows closes the side view. True tells the
// caller that the request is dealt with. A viewer over the full window never matches, because it
// is not the side viewer.
bool CMainFrame::dismissSameFile(ViewKind kind, const QString &path)
{
    const FrameViewer *asked = viewer(kind);
    if (!asked || asked != sideViewer() || m_viewerPath != path)
        return false;
    showView(ViewKind::Panes);
    return true;
}

// Reuses the viewer of that kind or has the factory make one. The kind must be Text, Image or
// Preview, as the index is not checked here. False means there is no factory, or it made nothing
// to show, and the slot stays empty.
bool CMainFrame::createViewer(ViewKind kind)
{
    ViewerSlot &shown = slot(kind);
    if (shown.widget)
        return true;
    const ViewerFactory &factory = m_factories[size_t(indexOfKind(kind))];
    FrameViewer *made = factory ? factory(*this, m_client) : nullptr;
    if (!made || !made->widget())
        return false;
    shown.viewer = made;
    shown.widget = made->widget();
    shown.widget->setObjectName(QStringLiteral("viewer%1").arg(int(kind)));
    // Setting the count at creation is enough, since showView removes the other viewers when it
    // brings up a new one.
    setStatusPaneCount(made->statusPaneCount());
    return true;
}

// Must run before showView changes the slots, because it asks whether an image viewer still
// exists. It acts when the image goes away or is to move into the side view.
void CMainFrame::undoAutomaticMaximize(ViewKind kind)
{
    const AppSettings &settings = m_document.settings();
    if (viewer(ViewKind::Image) && (settings.Graph.Flag & kGraphAutomaticMaximize)
        && (kind != ViewKind::Image || m_sideViewSwitch) && m_automaticMaximize != 0 && isExtraMaximized()) {
        extraMaximize(false);
    }
}

void CMainFrame::applyAutomaticMaximize()
{
    if (isMaximized() || isExtraMaximized()) {
        const bool already = isExtraMaximized();
        // 0 records that full screen was already on before this call; undoAutomaticMaximize then
        // leaves it on.
        m_automaticMaximize = already ? 0 : 1;
        if (!already)
            extraMaximize(true);
    } else {
        m_automaticMaximize = 2;
        extraMaximize(true);
    }
}

void CMainFrame::detachViewer(QWidget *widget)
{
    for (QStackedLayout *stack : m_columnStacks) {
        if (stack->indexOf(widget) >= 0) {
            stack->removeWidget(widget);
            // removeWidget takes the widget out of the layout but leaves its parent, so it would
            // still sit inside the column. setParent also hides it, which is why placing a viewer
            // ends with show().
            widget->setParent(m_client);
        }
    }
}

// A null side widget brings the pane box back. A viewer is added to the stack only when it is not
// in it yet.
void CMainFrame::setColumnShown(int column, QWidget *sideWidget)
{
    QStackedLayout *stack = m_columnStacks[size_t(column)];
    if (sideWidget) {
        if (stack->indexOf(sideWidget) < 0)
            stack->addWidget(sideWidget);
        stack->setCurrentWidget(sideWidget);
    } else {
        stack->setCurrentWidget(m_paneBoxes[size_t(column)]);
    }
}

void CMainFrame::setPanesEnabled(bool enabled)
{
    for (int i = 0; i < 2; ++i) {
        m_views[size_t(i)]->setEnabled(enabled);
        m_strips[size_t(i)]->setEnabled(enabled);
    }
}

void CMainFrame::placeFullWindow(ViewKind kind)
{
    QWidget *widget = slot(kind).widget;
    // Comes first, so the window has been asked for its new size before the viewer is placed and
    // laid out.
    if (kind == ViewKind::Image && (m_document.settings().Graph.Flag & kGraphAutomaticMaximize))
        applyAutomaticMaximize();
    detachViewer(widget);
    if (m_sideViewWidget == widget)
        m_sideViewWidget = nullptr;
    // Reached only when a different viewer is in the side column. It is just hidden here;
    // removeUnneeded deletes it later in the same showView.
    if (m_sideViewWidget) {
        detachViewer(m_sideViewWidget);
        m_sideViewWidget->hide();
        m_sideViewWidget = nullptr;
    }
    // Both columns go back to their pane boxes now, although they are about to be hidden, so that
    // no viewer is left in them when the splitter shows again.
    for (int i = 0; i < 2; ++i)
        setColumnShown(i, nullptr);
    m_fullWindowViewer = widget;
    widget->setParent(m_client);
    m_inner->hide();
    setPanesEnabled(false);
    if (m_outer) {
        m_outer->hide();
        m_log->setEnabled(false);
    }
    widget->setEnabled(true);
    widget->show();
    widget->raise();
}

// Puts the viewer into the column opposite the active pane and returns the widget that showView
// should focus. Only the active pane stays enabled; the one behind the viewer must not take keys.
QWidget *CMainFrame::placeSideView(ViewKind kind, const QString &path)
{
    QWidget *widget = slot(kind).widget;
    if (!path.isEmpty())
        setTitle(path);
    // The viewer may have filled the window until now. If the pointer stayed, layOutClient would
    // go on stretching it over the panes.
    if (m_fullWindowViewer == widget)
        m_fullWindowViewer = nullptr;
    if (m_sideViewWidget && m_sideViewWidget != widget) {
        detachViewer(m_sideViewWidget);
        m_sideViewWidget->hide();
    }
    const int active = m_document.activePane();
    const int other = 1 - active;
    detachViewer(widget);
    m_sideViewWidget = widget;
    setColumnShown(active, nullptr);
    setColumnShown(other, widget);
    m_inner->show();
    m_views[size_t(active)]->setEnabled(true);
    m_strips[size_t(active)]->setEnabled(true);
    m_views[size_t(other)]->setEnabled(false);
    m_strips[size_t(other)]->setEnabled(false);
    widget->setEnabled(true);
    widget->show();
    widget->update();
    if (m_outer) {
        m_outer->show();
        m_log->setEnabled(true);
    }
    // While a temporary log is still up, the pane gets the focus even if the viewer is set to take
    // it.
    const bool temporaryLog = m_log && !m_outer;
    if ((m_document.settings().Option.SideViewOpt & kSideViewFocusViewer) && !temporaryLog)
        return widget;
    return m_views[size_t(active)];
}

// The log is a child of the client, outside any splitter. Its place at the bottom comes from the
// layOutClient that showView calls afterwards.
void CMainFrame::showTemporaryLog()
{
    m_log = new CMessageLogView(m_document.settings(), m_client);
    connectLog();
    m_log->show();
    m_log->raise();
}

// Drops the temporary log and each viewer other than the wanted one, and reports which viewers
// went so that showView can act on their closing.
std::array<bool, 3> CMainFrame::removeUnneeded(ViewKind kind)
{
    std::array<bool, 3> removed{};
    if (kind != ViewKind::MessageLog && m_log && !m_outer) {
        m_log->hide();
        // Later: the log may be the one whose key asked for this.
        m_log->deleteLater();
        m_log = nullptr;
    }
    for (int index = 0; index < 3; ++index) {
        const ViewKind own = ViewKind(index + 1);
        ViewerSlot &shown = m_viewers[size_t(index)];
        // A message log keeps the viewers underneath, so that StillPresent can find them again
        // when the session ends.
        if (!shown.widget || kind == own || kind == ViewKind::MessageLog)
            continue;
        QWidget *widget = shown.widget;
        detachViewer(widget);
        // deleteLater leaves the widget alive until the event loop runs again, so each pointer to
        // it is cleared now. With the slot emptied too, viewer() gives null at once.
        if (m_fullWindowViewer == widget)
            m_fullWindowViewer = nullptr;
        if (m_sideViewWidget == widget)
            m_sideViewWidget = nullptr;
        widget->hide();
        // Later: a viewer may ask for the panes from its own key handler.
        widget->deleteLater();
        shown = {};
        removed[size_t(index)] = true;
        if (own == ViewKind::Preview)
            removeSessionControls();
    }
    return removed;
}

void CMainFrame::afterViewerClosed(const std::array<bool, 3> &removed)
{
    const std::uint16_t autoMove = m_document.settings().Option.AutoMoveFlag;
    const bool moveOn = (removed[size_t(indexOfKind(ViewKind::Text))] && (autoMove & kAutoMoveAfterText))
        || (removed[size_t(indexOfKind(ViewKind::Image))] && (autoMove & kAutoMoveAfterImage));
    const int active = m_document.activePane();
    CDirView &pane = m_document.pane(active);
    // The cursor moves on only while there is a next entry: of 10 entries, 8 becomes 9 and 9
    // stays.
    if (moveOn && pane.cursor() + 1 < pane.entries().size()) {
        pane.setCursor(pane.cursor() + 1);
        showCursorStatus(active);
    }
    m_strips[size_t(active)]->update();
    m_views[size_t(active)]->refreshView();
}

// Brings up one kind of view and leaves the rest consistent with it. An empty path shows the
// existing viewer again in the place that now applies, as toggleSideView and StillPresent do.
void CMainFrame::showView(ViewKind kind, const QString &path)
{
    // Resolves to the first viewer that exists, in the order text, image, preview, or to the panes
    // if there is none. From here on the kind is never StillPresent.
    if (kind == ViewKind::StillPresent) {
        kind = viewer(ViewKind::Text)    ? ViewKind::Text
            : viewer(ViewKind::Image)   ? ViewKind::Image
            : viewer(ViewKind::Preview) ? ViewKind::Preview
                                        : ViewKind::Panes;
    }
    undoAutomaticMaximize(kind);
    QWidget *toActivate = nullptr;
    const AppSettings::OptionSection &option = m_document.settings().Option;
    switch (kind) {
    case ViewKind::Text:
    case ViewKind::Image:
    case ViewKind::Preview: {
        if (!createViewer(kind))
            return; // none of that kind can be made: what shows stays
        // An empty path keeps the remembered one, so dismissSameFile still recognizes the file
        // after the viewer has only changed its place.
        if (!path.isEmpty())
            m_viewerPath = path;
        const bool fullWindow =
            !m_sideViewSwitch || (kind == ViewKind::Text && (option.SideViewOpt & kSideViewNotForText));
        if (fullWindow) {
            placeFullWindow(kind);
            toActivate = slot(kind).widget;
        } else {
            toActivate = placeSideView(kind, path);
        }
        break;
    }
    case ViewKind::MessageLog:
        if (m_log && !m_outer)
            return; // a temporary log is already shown
        if (!m_log)
            showTemporaryLog();
        // The panes stay visible behind the log but take no input while the session runs. The
        // return to the panes or to a side view enables them again.
        setPanesEnabled(false);
        if (m_sideViewWidget)
            m_sideViewWidget->setEnabled(false);
        toActivate = m_log;
        break;
    case ViewKind::Panes:
    case ViewKind::StillPresent:
        m_viewerPath.clear();
        setStatusPaneCount(1);
        setPanesEnabled(true);
        for (int i = 0; i < 2; ++i)
            setColumnShown(i, nullptr);
        m_inner->show();
        if (m_outer) {
            m_log->setEnabled(true);
            m_outer->show();
        }
        m_sideViewWidget = nullptr;
        m_fullWindowViewer = nullptr;
        toActivate = m_views[size_t(m_document.activePane())];
        break;
    }

    // Runs after the placing, so the new view is already up when the old one is hidden.
    const std::array<bool, 3> removed = removeUnneeded(kind);
    // The step to the next entry belongs to the return to the panes; replacing one viewer by
    // another does not move the cursor.
    if (kind == ViewKind::Panes && (removed[0] || removed[1] || removed[2]))
        afterViewerClosed(removed);
    layOutClient();
    if (kind == ViewKind::Text || kind == ViewKind::Image || kind == ViewKind::Preview) {
        // The viewer presents only after the layout, when it has its final size. If it fails, the
        // call for the panes removes it again, and that call cannot come back here because panes
        // present nothing.
        if (!slot(kind).viewer->present(path)) {
            showView(ViewKind::Panes);
            return;
        }
    }
    if (toActivate) {
        toActivate->setFocus();
        // The index does not change, so this only refreshes the focus, the title and the status
        // text, which a viewer may have replaced.
        if (kind == ViewKind::Panes)
            activatePane(m_document.activePane());
    }
}

// --- layout and split bars ---------------------------------------------------------------------

void CMainFrame::layOutClient()
{
    // Must come before the geometry changes: the splitters still have the sizes the user dragged
    // them to. Read after the resize they would give whatever Qt made of them.
    captureRatios();
    QWidget *mainArea = m_outer ? static_cast<QWidget *>(m_outer) : m_inner;
    const QRect client = m_client->rect();
    QRect upper = client;
    if (m_log && !m_outer) {
        const FrameLayout::Split split = FrameLayout::withTemporaryLog(client);
        upper = split.upper;
        m_log->setGeometry(split.lower);
    }
    mainArea->setGeometry(upper);
    // A viewer over the full window takes the area of the panes, so a temporary log still fits
    // below it.
    if (m_fullWindowViewer)
        m_fullWindowViewer->setGeometry(upper);
    applyRatios();
}

void CMainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The splitters share their room out afresh when first shown; the
    // ratios go on top of that, and only then are sizes the user's.
    if (!m_laidOut) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // m_laidOut is still false during this call, so captureRatios skips and the ratios
                // from the settings are applied, not replaced by the sizes the splitters chose
                // themselves.
                layOutClient();
                m_laidOut = true;
            },
            Qt::QueuedConnection);
    }
}

int CMainFrame::messageLineHeight() const
{
    return m_log ? m_log->lineHeight() : fontMetrics().height();
}

QList<int> CMainFrame::columnWidths() const
{
    return m_inner->sizes();
}

QList<int> CMainFrame::rowHeights() const
{
    return m_outer ? m_outer->sizes() : QList<int>{};
}

namespace {

// The room of a splitter's two parts from its own geometry, which is right
// even before its parts were first laid out.
int splitRoom(const QSplitter &splitter)
{
    // The handle takes no part in the split: a width of 1004 with a handle of 4 leaves 1000 to
    // share.
    const int length = splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
    return std::max(0, length - splitter.handleWidth());
}

void applySplit(QSplitter &splitter, const SplitRatio &ratio)
{
    const int total = splitRoom(splitter);
    const int first = ratio.firstSize(total);
    // The second part is the remainder, so the two always add up to the room; a first part of 750
    // out of 1000 leaves 250.
    splitter.setSizes({first, total - first});
}

} // namespace

void CMainFrame::applyColumnRatio()
{
    applySplit(*m_inner, m_columnRatio);
}

void CMainFrame::applyRowRatio()
{
    if (m_outer)
        applySplit(*m_outer, m_rowRatio);
}

// Takes two parts in any unit. Callers pass pixel sizes as well as plain shares such as 1 and 1.
void CMainFrame::setColumnRatio(int first, int second)
{
    m_columnRatio.set(first, second);
    applyColumnRatio();
}

void CMainFrame::setRowRatio(int first, int second)
{
    m_rowRatio.set(first, second);
    applyRowRatio();
}

void CMainFrame::captureRatios()
{
    // Before the first layout the sizes are not the user's, and reading them would overwrite the
    // ratios from the settings.
    if (!m_frameReady || !m_laidOut)
        return;
    // A hidden splitter keeps the sizes of when it was last shown.
    const QList<int> columns = m_inner->sizes();
    if (m_inner->isVisible() && columns.size() == 2)
        m_columnRatio.capture(columns[0], columns[1]);
    const QList<int> rows = rowHeights();
    if (m_outer && m_outer->isVisible() && rows.size() == 2)
        m_rowRatio.capture(rows[0], rows[1]);
}

void CMainFrame::applyRatios()
{
    if (!m_frameReady)
        return;
    applyColumnRatio();
    const AppSettings &settings = m_document.settings();
    if (m_outer && (settings.Option.FilerOpt & LogFilerOptBit::FixedLineCount)) {
        // The row keeps its lines whatever the ratio says.
        const int total = splitRoom(*m_outer);
        // With a room of 600 and lines that need 80, the rows become 520 and 80. The limit to the
        // whole room keeps the upper row from going below 0 in a small window.
        const int lines = std::min(total, m_log->heightForLines(settings.Msg.LineCount));
        setRowRatio(total - lines, lines);
    } else {
        applyRowRatio();
    }
}

void CMainFrame::exchangePaneWidths()
{
    const QList<int> sizes = m_inner->sizes();
    // A difference of one pixel is left alone, as an odd width gives it even to two halves. Widths
    // of 700 and 300 become 300 and 700.
    if (sizes.size() == 2 && std::abs(sizes[0] - sizes[1]) >= 2)
        setColumnRatio(sizes[1], sizes[0]);
}

// --- frame-level functions -------------------------------------------------------------------

void CMainFrame::registerFrameFunctions()
{
    // The handlers capture this; the dispatcher is a member of the frame, so it does not outlive
    // what they point to. The code they receive is not used.
    FrameDispatcher &frame = m_frameFunctions;
    frame.setHandler(FunctionNumber::Exit, [this](FunctionCode) { exitFunction(); });
    frame.setHandler(23, [this](FunctionCode) { focusActivePane(); });
    frame.setHandler(34, [this](FunctionCode) { showMinimized(); });
    frame.setHandler(35, [this](FunctionCode) { showMaximized(); });
    frame.setHandler(68, [this](FunctionCode) { showNormal(); });
    frame.setHandler(64, [this](FunctionCode) { moveWindow(); });
    frame.setHandler(65, [this](FunctionCode) { resizeWindow(); });
    frame.setHandler(71, [this](FunctionCode) { maximizeExtra(); });
    frame.setHandler(123, [this](FunctionCode) { toggleMaximizeExtra(); });
    // For the split bars -1 makes the first part smaller, so the bar goes left, or up for the one
    // over the log, and +1 goes the other way.
    frame.setHandler(61, [this](FunctionCode) { moveSplitBar(-1); });
    frame.setHandler(62, [this](FunctionCode) { moveSplitBar(+1); });
    frame.setHandler(63, [this](FunctionCode) { centreSplitBar(); });
    frame.setHandler(142, [this](FunctionCode) { splitBarToSide(); });
    frame.setHandler(86, [this](FunctionCode) { moveBottomSplitBar(-1); });
    frame.setHandler(87, [this](FunctionCode) { moveBottomSplitBar(+1); });
    frame.setHandler(88, [this](FunctionCode) { defaultBottomSplitBar(); });
    frame.setHandler(89, [this](FunctionCode) { scrollLog(-1); });
    frame.setHandler(90, [this](FunctionCode) { scrollLog(+1); });
    frame.setHandler(91, [this](FunctionCode) { clearLog(); });
    frame.setHandler(135, [this](FunctionCode) { toggleSideView(); });
}

void CMainFrame::runFrameFunction(std::uint16_t code)
{
    m_frameFunctions.runFrameFunction(code);
}

void CMainFrame::showStatusText(const QString &text)
{
    setStatusPaneText(kFirstStatusPaneId, text);
}

// With a side view open, the first call only closes that view. Otherwise close() leads to
// closeEvent, which may still refuse.
void CMainFrame::exitFunction()
{
    if (m_sideViewWidget)
        showView(ViewKind::Panes);
    else
        close();
}

void CMainFrame::focusActivePane()
{
    // Only a side view leaves both a viewer and a pane usable. activatePane gets the index that is
    // already active, so it does not send the focus back to the viewer.
    if (m_sideViewWidget)
        activatePane(m_document.activePane());
}

void CMainFrame::moveSplitBar(int direction)
{
    const QList<int> sizes = m_inner->sizes();
    if (!m_inner->isVisible() || sizes.size() != 2)
        return;
    // One step is an average character of the pane's font. With a width of 7 and direction -1,
    // sizes of 500 and 500 become 493 and 507.
    const int step = m_views[0]->fontMetrics().averageCharWidth() * direction;
    setColumnRatio(sizes[0] + step, sizes[1] - step);
}

void CMainFrame::centreSplitBar()
{
    if (m_inner->isVisible())
        setColumnRatio(1, 1);
}

void CMainFrame::splitBarToSide()
{
    if (!m_inner->isVisible())
        return;
    // In the side view with the viewer active, the viewer's column;
    // otherwise the active pane's.
    int column = m_document.activePane();
    if (m_sideViewWidget && m_sideViewWidget->isAncestorOf(QApplication::focusWidget()))
        column = 1 - column;
    // A share of 1 against 0 asks for the whole room for the chosen column.
    if (column == 0)
        setColumnRatio(1, 0);
    else
        setColumnRatio(0, 1);
}

void CMainFrame::moveBottomSplitBar(int direction)
{
    const QList<int> rows = rowHeights();
    // Without an outer splitter rowHeights gives an empty list, and there is no bar to move.
    if (!m_outer || !m_outer->isVisible() || rows.size() != 2)
        return;
    const int step = messageLineHeight() * direction;
    setRowRatio(rows[0] + step, rows[1] - step);
}

void CMainFrame::defaultBottomSplitBar()
{
    if (m_outer && m_outer->isVisible())
        setRowRatio(kDefaultRowShare, 1);
}

void CMainFrame::scrollLog(int lines)
{
    if (m_log)
        m_log->scrollLines(lines);
}

void CMainFrame::clearLog()
{
    if (m_log)
        m_log->resetLog(m_document.settings().Msg.BufferSize);
}

bool CMainFrame::isExtraMaximized() const
{
    return isFullScreen();
}

// Works in two stages. From a normal window, on only maximizes it; from a maximized one it goes to
// full screen without menu and status bar. Off returns to maximized when full screen was reached
// that way, and to a normal window otherwise.
void CMainFrame::extraMaximize(bool on)
{
    if (on) {
        if (isFullScreen())
            return;
        if (isMaximized()) {
            // Menu and status bar go with the caption: the panes fill the
            // monitor.
            m_extraState = true;
            menuBar()->hide();
            m_statusBar->hide();
            showFullScreen();
        } else {
            m_extraState = false;
            showMaximized();
        }
        return;
    }
    menuBar()->show();
    m_statusBar->show();
    if (!m_extraState || !isFullScreen()) {
        showNormal();
    } else {
        showMaximized();
    }
    m_extraState = false;
}

void CMainFrame::maximizeExtra()
{
    extraMaximize(true);
}

void CMainFrame::toggleMaximizeExtra()
{
    // Leaves full screen straight for a normal window, whereas extraMaximize(false) may stop at
    // maximized. The bars are shown here as well, since they were hidden on the way in.
    if (isExtraMaximized()) {
        menuBar()->show();
        m_statusBar->show();
        m_extraState = false;
        showNormal();
    } else {
        extraMaximize(true);
    }
}

void CMainFrame::toggleSideView()
{
    m_sideViewSwitch = !m_sideViewSwitch;
    m_menu->setChecked(MenuCommand::SideView, m_sideViewSwitch);
    // A viewer that is open moves at once between the full window and the side column. With only
    // the panes showing, the switch takes effect for the next viewer.
    if (const std::optional<ViewKind> shown = currentViewerKind())
        showView(*shown);
}

void CMainFrame::moveWindow()
{
    // There is no window handle until the native window exists, and then there is nothing to move.
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void CMainFrame::resizeWindow()
{
    if (QWindow *window = windowHandle())
        window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

// --- closing ----------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // A busy program refuses to close before it asks anything.
    if (BusyFlag::isSet()) {
        event->ignore();
        return;
    }
    if (m_document.settings().Option.QueryFlag & kQueryExitBit) {
        const auto answer = QMessageBox::warning(this, QStringLiteral("VEXO"), uiText(kTextQueryExit),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // Stored only after the question, so an answer of No leaves the settings file as it was.
    storeStateAtExit();
    removeSessionControls();
    event->accept();
}

void CMainFrame::storeStateAtExit()
{
    if (m_stateStored)
        return;
    // Set before the writing, so a second call does nothing even if the first one failed to write.
    m_stateStored = true;
    AppSettings &settings = m_document.settings();
    if (settings.iniUnreadable)
        return; // never written over: it was said at start
    // normalGeometry is the rectangle of the window when neither maximized nor full screen, so a
    // maximized window does not store the size of the screen.
    const std::optional<QRect> window = StartPlacement::storedRect(settings.Option, settings.currentDpi, normalGeometry());
    const std::uint32_t filerOpt = settings.Option.FilerOpt;
    const bool keepColumns = filerOpt & FilerOptBit::SaveHorizontalSplit;
    const bool keepRows = filerOpt & FilerOptBit::SaveVerticalSplit;
    // Picks up a bar dragged since the last layout, which is the only other time the ratios are
    // read.
    if (keepColumns || keepRows)
        captureRatios();
    // A ratio that is not kept between runs leaves the stored one alone: it
    // is what the next run uses once its bit is set again.
    AppSettings::Layout layout = settings.readLayout();
    if (keepColumns) {
        layout.HRatio = m_columnRatio.ratio();
        layout.HRatioMax = m_columnRatio.ratioMax();
    }
    if (keepRows) {
        layout.VRatio = m_rowRatio.ratio();
        layout.VRatioMax = m_rowRatio.ratioMax();
    }
    // Each pane leaves its folder: its cursor is remembered like any other.
    for (int i = 0; i < 2; ++i)
        m_document.pane(i).recordCurrentDirectory();
    Result<void> written = settings.updateFile([&](IniFile &file) {
        m_document.history().save(file);
        // QRect::right() is the last column inside, one less than the edge. A window at 100 with a
        // width of 800 has a right() of 899 and stores 900; bottom() works the same way.
        if (window)
            settings.writeWindowState(file, window->left(), window->top(), window->right() + 1, window->bottom() + 1);
        // Kept under the bit of the column ratio, the same one that openStartDirectories tests
        // before it reads the pane number.
        if (filerOpt & FilerOptBit::SaveHorizontalSplit)
            settings.writeActivePane(file, m_document.activePane());
        if (keepColumns || keepRows)
            settings.writeLayout(file, layout);
        settings.writeIncrementalSearchSwitches(file);
        for (int i = 0; i < 2; ++i) {
            const int mode = i == 0 ? settings.Option.StartDirMode0 : settings.Option.StartDirMode1;
            // Mode 2 leaves the start directory in the file untouched; with other modes the pane's
            // present folder replaces it.
            if (mode != 2)
                settings.writeStartDirectory(file, i, m_document.pane(i).path());
        }
    });
    // A failed write is reported, but the result does not go back to closeEvent, so the window
    // closes all the same.
    if (!written)
        showSystemError(this, written.error().errorCode, uiText(TextId::SettingsWriteFailed) + u'\n' + settings.iniPath);
}

} // namespace vexo
