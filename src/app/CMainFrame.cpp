#include "app/CMainFrame.h"

#include "app/CDirApp.h"
#include "app/CDirDoc.h"
#include "app/CommandLine.h"
#include "app/PaneFunctionsFrame.h"
#include "pane/BusyFlag.h"
#include "pane/CInfoView.h"
#include "pane/CursorStatusText.h"
#include "pane/DirPaneView.h"
#include "pane/ErrorBox.h"
#include "platform/FileName.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextQueryExit = 242;
constexpr int kTextHelpMenu = 61010;
constexpr int kTitleLimit = 1023;
constexpr int kQueryExitBit = 0x10;

} // namespace

CMainFrame::CMainFrame(CDirApp &app, CDirDoc &document)
    : m_app(app), m_document(document), m_frameFunctions([this](const QString &text) { showStatusText(text); })
{
    setObjectName(QStringLiteral("CVexoApp"));
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(std::max<int>(1, document.settings().Option.SplitterWidth));
    m_splitter->setChildrenCollapsible(false);
    for (int i = 0; i < 2; ++i) {
        // Each side: the information strip over its pane.
        auto *side = new QWidget(m_splitter);
        auto *column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *strip = new CInfoView(document.pane(i), document.settings(), side);
        auto *view = new DirPaneView(document.pane(i), document.settings(), document.history(), side);
        column->addWidget(strip);
        column->addWidget(view, 1);
        m_views[size_t(i)] = view;
        m_strips[size_t(i)] = strip;
        m_splitter->addWidget(side);
        connect(view, &DirPaneView::focusEntered, this, &CMainFrame::activatePane);
        connect(view, &DirPaneView::pathChanged, this, &CMainFrame::onPathChanged);
        connect(view, &DirPaneView::stripChanged, strip, qOverload<>(&QWidget::update));
        connect(view, &DirPaneView::cursorMoved, this, &CMainFrame::showCursorStatus);
        connect(strip, &CInfoView::paneFocusRequested, this, &CMainFrame::activatePane);
    }
    m_views[0]->setOtherView(m_views[1]);
    m_views[1]->setOtherView(m_views[0]);
    setCentralWidget(m_splitter);
    m_statusText = new QLabel(this);
    m_statusText->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_statusText, 1);
    buildMenu();
    setTitle({});
    restoreGeometryFromSettings();
    registerFrameFunctions();
    m_paneFunctions = std::make_unique<PaneFunctionsFrame>(*this, document, m_views);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::registerFrameFunctions()
{
    FrameDispatcher &frame = m_frameFunctions;
    frame.setHandler(FunctionNumber::Exit, [this](FunctionCode) { close(); });
    frame.setHandler(34, [this](FunctionCode) { showMinimized(); });
    frame.setHandler(35, [this](FunctionCode) { showMaximized(); });
    frame.setHandler(68, [this](FunctionCode) { showNormal(); });
    frame.setHandler({61, 62}, [this](FunctionCode code) {
        // One character of the left pane's font.
        const int step = m_views[0]->fontMetrics().averageCharWidth() * (functionNumberOf(code) == 61 ? -1 : 1);
        const QList<int> sizes = m_splitter->sizes();
        if (sizes.size() == 2)
            setColumnRatio(sizes[0] + step, sizes[1] - step);
    });
    frame.setHandler(63, [this](FunctionCode) { setColumnRatio(1, 1); });
    frame.setHandler(142, [this](FunctionCode) {
        if (m_document.activePane() == 0)
            setColumnRatio(1, 0);
        else
            setColumnRatio(0, 1);
    });
}

void CMainFrame::setColumnRatio(int left, int right)
{
    const QList<int> sizes = m_splitter->sizes();
    if (!m_splitter->isVisible() || sizes.size() != 2)
        return;
    const qint64 share = std::max(left, 0);
    const qint64 whole = std::max<qint64>(1, share + std::max(right, 0));
    const qint64 total = qint64(sizes[0]) + sizes[1];
    // Rounded to the nearest pixel.
    const int first = int((whole / 2 + total * share) / whole);
    m_splitter->setSizes({first, int(total - first)});
}

void CMainFrame::showStatusText(const QString &text)
{
    m_statusText->setText(text);
}

void CMainFrame::buildMenu()
{
    menuBar()->clear();
    QMenu *help = menuBar()->addMenu(uiText(kTextHelpMenu));
    help->addAction(uiText(kMenuLanguage), this, [this] { m_app.showLanguageDialog(); });
    help->addAction(uiText(kMenuFirstTime), this, [this] { m_app.showFirstTimeDialog(); });
    help->addSeparator();
    help->addAction(uiText(kMenuAbout), this, [this] { m_app.showAboutBox(); });
}

void CMainFrame::retranslate()
{
    buildMenu();
}

void CMainFrame::restoreGeometryFromSettings()
{
    const AppSettings::OptionSection &option = m_document.settings().Option;
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    QSize size(std::min(1100, available.width()), std::min(720, available.height()));
    if (option.StartSizeMode != 0 && option.StartSizeX > 0 && option.StartSizeY > 0)
        size = QSize(std::min(option.StartSizeX, available.width()), std::min(option.StartSizeY, available.height()));
    resize(size);
    if (option.StartPosMode != 0) {
        const QRect wanted(QPoint(option.StartPosX, option.StartPosY), size);
        // A place off every screen puts the window on the primary one.
        if (available.intersects(wanted))
            move(wanted.topLeft());
    }
    const AppSettings::Layout layout = m_document.settings().readLayout();
    const qint64 total = 100000;
    const qint64 left = total * layout.HRatio / std::max(1, layout.HRatioMax);
    m_splitter->setSizes({int(left), int(total - left)});
}

void CMainFrame::setTitle(const QString &text)
{
    QString title = QStringLiteral("VEXO");
    if (!text.isEmpty())
        title = QStringLiteral("%1 - [%2]").arg(title, platform::displayText(text)).left(kTitleLimit);
    setWindowTitle(title);
}

void CMainFrame::activatePane(int index)
{
    m_document.setActivePane(index);
    for (int i = 0; i < 2; ++i)
        m_views[size_t(i)]->setActive(i == index);
    if (!m_views[size_t(index)]->hasFocus())
        m_views[size_t(index)]->setFocus();
    setTitle(m_document.pane(index).path());
    showCursorStatus(index);
}

void CMainFrame::showCursorStatus(int index)
{
    if (index != m_document.activePane())
        return;
    const CDirView &pane = m_document.pane(index);
    const AppSettings::OptionSection &option = m_document.settings().Option;
    // File types will supply the header text; until then names only.
    m_statusText->setText(cursorStatusText(pane, option.StatusBarFlag, option.TitleNotDispDrv,
                                           m_document.driveSlots().letterIndexOf(pane.path()), {}));
}

void CMainFrame::onPathChanged(int index)
{
    if (index == m_document.activePane())
        setTitle(m_document.pane(index).path());
}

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
    const int active = (settings.Option.FilerOpt & FilerOptBit::SaveHorizontalSplit) ? settings.Option.StartViewNo : 0;
    activatePane(active);
    for (int i = 0; i < 2; ++i) {
        DirPaneView &view = *m_views[size_t(i)];
        const QString start = settings.startDirectory[size_t(i)];
        if (start.isEmpty() || !view.changeDirectory(start))
            view.changeDirectory(platform::fileSystem().currentDirectory());
        const QString &cursorName = settings.startCursorName[size_t(i)];
        if (!cursorName.isEmpty() && view.pane().setCursorToName(cursorName)) {
            view.refreshView();
            if (i == active && openingAllowed())
                view.openCursorEntry();
        }
    }
    activatePane(active);
}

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

    const int active = m_document.activePane();
    const bool both = !settings.startDirectory[0].isEmpty() && !settings.startDirectory[1].isEmpty();
    const bool actOrder = line.flags & CommandLineFlag::ActOrder;
    for (int given = 0; given < 2; ++given) {
        const QString &path = settings.startDirectory[size_t(given)];
        if (path.isEmpty())
            continue;
        int target;
        if (given == 0)
            target = both ? (actOrder ? active : 0) : ((line.flags & CommandLineFlag::NotAct) ? 1 - active : active);
        else
            target = actOrder ? 1 - active : 1;
        DirPaneView &view = *m_views[size_t(target)];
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
    if (itemsRead)
        statusBar()->showMessage(uiText(TextId::ReadingFolder).arg(*itemsRead));
    else
        statusBar()->clearMessage();
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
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
    storeStateAtExit();
    event->accept();
}

void CMainFrame::storeStateAtExit()
{
    if (m_stateStored)
        return;
    m_stateStored = true;
    AppSettings &settings = m_document.settings();
    if (settings.iniUnreadable)
        return; // never written over: it was said at start
    const QRect frame = normalGeometry();
    const std::uint32_t filerOpt = settings.Option.FilerOpt;
    const QList<int> sizes = m_splitter->sizes();
    // Each pane leaves its folder: its cursor is remembered like any other.
    for (int i = 0; i < 2; ++i)
        m_document.pane(i).recordCurrentDirectory();
    Result<void> written = settings.updateFile([&](IniFile &file) {
        m_document.history().save(file);
        settings.writeWindowState(file, frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1);
        if (filerOpt & FilerOptBit::SaveHorizontalSplit) {
            settings.writeActivePane(file, m_document.activePane());
            AppSettings::Layout layout = settings.readLayout();
            if (sizes.size() == 2 && sizes[0] + sizes[1] > 0) {
                layout.HRatio = sizes[0];
                layout.HRatioMax = sizes[0] + sizes[1];
            }
            settings.writeLayout(file, layout);
        }
        settings.writeIncrementalSearchSwitches(file);
        for (int i = 0; i < 2; ++i) {
            const int mode = i == 0 ? settings.Option.StartDirMode0 : settings.Option.StartDirMode1;
            if (mode != 2)
                settings.writeStartDirectory(file, i, m_document.pane(i).path());
        }
    });
    if (!written)
        showSystemError(this, written.error().errorCode, uiText(TextId::SettingsWriteFailed) + u'\n' + settings.iniPath);
}

} // namespace vexo
