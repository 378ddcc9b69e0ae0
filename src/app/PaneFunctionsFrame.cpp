/*
 * Connects the two directory panes to the function dispatcher in both directions. Key input goes
 * from a view through m_input to m_dispatcher, which runs the handlers registered here, and these
 * call the view of the pane concerned. The dispatcher gets this object as well, whose methods pass
 * changes, errors, status text and timer requests on to the views and the frame. The function list
 * and runFrameFunction go through the frame's own dispatcher.
 */
#include "app/PaneFunctionsFrame.h"

#include "app/CDirDoc.h"
#include "app/CMainFrame.h"
#include "functions/ConfigKeyDialog.h"
#include "functions/FrameDispatcher.h"
#include "functions/KeyTranslator.h"
#include "pane/BusyFlag.h"
#include "pane/DirPaneView.h"
#include "pane/ErrorBox.h"
#include "pane/FileCompareDialog.h"
#include "settings/AppSettings.h"

#include <QApplication>

#include <cstdlib>

namespace vexo {

namespace {

// Limits for the height without its sign.
constexpr int kSmallestFont = 6; // pixels
constexpr int kLargestFont = 144;

} // namespace

// The dispatcher is built before the input handler that refers to it. The views receive the
// address of m_input, so this object must not move while they hold it.
PaneFunctionsFrame::PaneFunctionsFrame(CMainFrame &frame, CDirDoc &document, const std::array<DirPaneView *, 2> &views)
    : m_frame(frame),
      m_document(document),
      m_views(views),
      m_dispatcher(document.pane(0), document.pane(1), document.settings(), *this),
      m_input(m_dispatcher, document.keyMaps(), KeyTranslator::instance(), document.settings())
{
    for (int i = 0; i < 2; ++i) {
        QTimer &timer = m_jumpTimers[size_t(i)];
        timer.setSingleShot(true);
        timer.setInterval(PaneDispatcher::kJumpTimeoutMs);
        // The timer is its own context object, so the connection ends with it. The index is
        // captured by value because each pane ends its own jump.
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, i] { m_dispatcher.endFirstCharacterJump(i); });
        m_views[size_t(i)]->setInputHandler(&m_input);
    }
    registerHandlers();
}

// The views hold a plain pointer to m_input, which dies with this object, so it must be taken back
// here.
PaneFunctionsFrame::~PaneFunctionsFrame()
{
    // The views outlive this object by a little while the frame goes.
    for (DirPaneView *paneView : m_views)
        paneView->setInputHandler(nullptr);
}

void PaneFunctionsFrame::registerHandlers()
{
    // For handlers that open a dialog: the busy flag stays held until the handler returns, which
    // includes the time the dialog is open.
    const HandlerOptions modal{.holdsBusyFlag = true};
    // Folders, archives and drive-list rows are entered; a file goes to the
    // view's file opener (its file type), else to the desktop's association.
    m_dispatcher.setHandler(FunctionNumber::Default, [this](const FunctionCall &call) {
        view(call.paneIndex).openCursorEntry(call.parameter());
    });
    // Places: refresh, the histories, registered directories, the drive dialog.
    m_dispatcher.setHandler(FunctionNumber::Refresh,
                            [this](const FunctionCall &call) { view(call.paneIndex).refresh(call.parameter() != 0); });
    // Same call as the Refresh function with a nonzero parameter.
    m_dispatcher.hooks().reread = [this](int paneIndex) { view(paneIndex).refresh(true); };
    m_dispatcher.setHandler(98, [this](const FunctionCall &call) { view(call.paneIndex).stepHistory(+1); });
    m_dispatcher.setHandler(99, [this](const FunctionCall &call) { view(call.paneIndex).stepHistory(-1); });
    m_dispatcher.setHandler(FunctionNumber::HistoryDirectory, [this](const FunctionCall &call) {
        view(call.paneIndex).goToDirectoryHistory(call.parameter());
    });
    m_dispatcher.setHandler(FunctionNumber::WorkHistoryDirectory, [this](const FunctionCall &call) {
        view(call.paneIndex).goToWorkHistory(call.parameter());
    });
    m_dispatcher.setHandler(FunctionNumber::RegisteredDirectory, [this](const FunctionCall &call) {
        view(call.paneIndex).goToRegistered(call.parameter());
    });
    m_dispatcher.setHandler(131, [this](const FunctionCall &call) { view(call.paneIndex).selectRegisteredDirectory(); },
                            modal);
    m_dispatcher.setHandler(133, [this](const FunctionCall &call) { view(call.paneIndex).selectHistoryDirectory(); },
                            modal);
    m_dispatcher.setHandler(28, [this](const FunctionCall &call) { view(call.paneIndex).showDirectoryJumpDialog(); },
                            modal);
    m_dispatcher.setHandler(26, [this](const FunctionCall &call) { view(call.paneIndex).showDriveChangeDialog(); },
                            modal);
    // The incremental search reads further keys through the pane's own key
    // map, so that Up, Down and Mark keep their keys while it is open.
    m_dispatcher.setHandler(66, [this](const FunctionCall &call) {
        // The callback turns a key into a function number of the directory key map; 0 stands for a
        // key without a virtual key code.
        view(call.paneIndex).incrementalSearch([this](const QKeyEvent &event) {
            const KeyStroke stroke = KeyTranslator::instance().translate(event);
            return stroke.virtualKey == 0
                ? 0
                : int(m_document.keyMaps().lookupKey(WindowKind::Dir, stroke.virtualKey, stroke.modifiers));
        });
    });
    m_dispatcher.setHandler(14, [this](const FunctionCall &call) { view(call.paneIndex).runSortDialog(); }, modal);
    m_dispatcher.setHandler(33, [this](const FunctionCall &call) { view(call.paneIndex).runMaskDialog(); }, modal);
    m_dispatcher.setHandler(92, [this](const FunctionCall &call) { view(call.paneIndex).runFindMarkDialog(); },
                            modal);
    m_dispatcher.setHandler(36, [this](const FunctionCall &call) { view(call.paneIndex).showDriveInformation(); },
                            modal);
    m_dispatcher.setHandler(75, [this](const FunctionCall &call) { compareFiles(call); }, modal);
    // Registered with the frame's dispatcher, not the pane's, so the call names no pane and
    // runFunctionList has to find the active one itself.
    m_frame.frameFunctions().setHandler(73, [this](FunctionCode) { runFunctionList(); });
}

void PaneFunctionsFrame::compareFiles(const FunctionCall &call)
{
    // Opens with the last accepted choice. Cancel returns before the assignment, so the remembered
    // choice and the marks stay as they were.
    FileCompareDialog dialog(m_compareChoice, &view(call.paneIndex));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_compareChoice = dialog.choice();
    m_dispatcher.compareMark(call.paneIndex, m_compareChoice);
}

void PaneFunctionsFrame::runFunctionList()
{
    // Read before the dialog opens, so the chosen function runs on the pane that was active when
    // the list was called up.
    const int active = m_document.activePane();
    FunctionCode chosen = 0;
    {
        // Only while the dialog is open: the chosen function runs after it.
        BusyScope busy;
        KeyDialogOptions options;
        options.executeMode = true;
        options.kind = WindowKind::Dir;
        ConfigKeyDialog dialog(m_document.keyMaps(), KeyTranslator::instance(), options, &m_frame);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosenCode();
    }
    // Still 0 after Cancel, in which case nothing runs.
    if (chosen != 0)
        m_dispatcher.runFunction(active, chosen);
}

void PaneFunctionsFrame::paneChanged(int paneIndex, unsigned changes)
{
    view(paneIndex).showChanges(changes);
}

void PaneFunctionsFrame::showError(int paneIndex, const Error &error)
{
    showSystemError(&view(paneIndex), error);
}

void PaneFunctionsFrame::showStatusText(const QString &text)
{
    m_frame.showStatusText(text);
}

void PaneFunctionsFrame::beep()
{
    QApplication::beep();
}

void PaneFunctionsFrame::activatePane(int paneIndex)
{
    // The mask keeps the index to 0 or 1, so 2 means pane 0 and 3 means pane 1.
    m_frame.activatePane(paneIndex & 1);
}

void PaneFunctionsFrame::scrollHorizontally(int paneIndex, int characters)
{
    view(paneIndex).scrollHorizontally(characters);
}

void PaneFunctionsFrame::setJumpTimer(int paneIndex, bool running)
{
    // Masked like activatePane, here to stay inside the two-element array. Starting a timer that
    // already runs begins its full interval again, so repeated requests push the end of the jump
    // back.
    QTimer &timer = m_jumpTimers[size_t(paneIndex & 1)];
    if (running)
        timer.start();
    else
        timer.stop();
}

// Changes the directory font in the settings by reference, so the new size is kept there and both
// views take it from one place.
void PaneFunctionsFrame::zoomFont(int steps)
{
    LogFont &font = m_document.settings().fonts[int(FontSlot::Dir)];
    // The height may be stored negative; the arithmetic uses its size and the sign is put back
    // afterwards. With -12 and 2 steps, 12 becomes 14 and -14 is stored.
    const int height = std::abs(font.lfHeight);
    const int zoomed = std::clamp(height + steps, kSmallestFont, kLargestFont);
    // A height of 0 has no size to scale and is left alone. At a limit, such as 144 with one step
    // up, the clamp returns the same value and the views are spared a needless font change.
    if (height == 0 || zoomed == height)
        return;
    font.lfHeight = font.lfHeight < 0 ? -zoomed : zoomed;
    for (DirPaneView *paneView : m_views)
        paneView->applyFont();
}

void PaneFunctionsFrame::runFrameFunction(FunctionCode code)
{
    // Passes the code on to the dispatcher that also holds function 73, so a pane can reach the
    // function list this way.
    m_frame.frameFunctions().runFrameFunction(code);
}

} // namespace vexo
