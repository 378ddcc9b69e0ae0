/*
 * Connects the text viewer to the panes, the key maps and the external commands through a set of
 * callbacks, and registers a factory that makes the view when the frame asks for one. open()
 * prepares a request, reading an archive member into memory if needed, and leaves it in the shared
 * services while the frame shows the view. The callbacks and the factory keep references to this
 * object, the runner and the command set, so these must live as long as the viewer can be used.
 */
#include "app/TextViewerLauncher.h"

#include "app/CDirDoc.h"
#include "app/CMainFrame.h"
#include "archive/ArchiveVirtualFolders.h"
#include "functions/ExternalCommandClass.h"
#include "functions/ExternalCommandRunner.h"
#include "functions/ExternalCommandSet.h"
#include "functions/FileTypeAction.h"
#include "functions/KeyTranslator.h"
#include "pane/CDirView.h"
#include "pane/ErrorBox.h"
#include "pane/PlacePath.h"
#include "platform/ProcessLauncher.h"
#include "settings/AppSettings.h"
#include "textview/CTextView.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

namespace vexo {

TextViewerLauncher::TextViewerLauncher(CDirDoc &document, CMainFrame &frame, const ExternalCommandRunner &runner,
                                       const ExternalCommandSet &commands, ArchiveVirtualFolders *archives)
    : m_doc(document), m_frame(frame), m_archives(archives), m_document(document.settings(), m_positions)
{
    m_services = std::make_unique<TextViewerServices>(
        TextViewerServices{document.settings(), m_document, document.history(), {}, {}, {}, {}, {}, {}, {}});
    TextViewerServices &services = *m_services;
    services.lookupKey = [this](const QKeyEvent &event) -> std::uint16_t {
        const KeyStroke stroke = KeyTranslator::instance().translate(event);
        if (stroke.virtualKey == 0)
            return 0;
        return m_doc.keyMaps().lookupKey(WindowKind::Text, stroke.virtualKey, stroke.modifiers);
    };
    // The settings are read at each call, so a changed editor applies from the next launch.
    services.launchEditor = [this](qint64 line, const QString &path) {
        const AppSettings &settings = m_doc.settings();
        return ExternalCommandRunner::launchEditor(settings.Option.Editor, settings.Option.EditorCmdLine, line, path);
    };
    // Text with "://" goes to the desktop as a URL; anything else is a path. A relative one is
    // appended to the active pane's folder as it stands, so that path has to end in a slash:
    // "/home/" and "a.txt" give "/home/a.txt".
    services.openText = [this](const QString &text) -> Result<void> {
        if (text.isEmpty())
            return Error::cancelled();
        if (text.contains(QStringLiteral("://"))) {
            // openUrl() reports only success or failure, so ENOENT serves as the error code for
            // any failure.
            if (!QDesktopServices::openUrl(QUrl(text)))
                return Error::fromErrno(ENOENT, text);
            return Result<void>::success();
        }
        const QString folder = m_doc.pane(m_doc.activePane()).path();
        const QString path = text.startsWith(u'/') ? text : folder + text;
        return platform::openWithAssociation(path, folder);
    };
    // Runs on the pane that is active at the time of the call, which need not be the one the file
    // was opened from. A cancel stays silent.
    services.runExternalCommand = [this, &runner](int index) {
        CDirView &pane = m_doc.pane(m_doc.activePane());
        Result<void> started = runner.runExternalCommand(pane, index);
        if (!started && !started.error().isCancelled())
            showSystemError(&m_frame, started.error().errorCode, QStringLiteral("FileExecute"));
    };
    services.externalCommandClosesViewer = [&commands](int index) {
        const int flags = commands.commandFlags(index);
        // Negative flags are ruled out first: -1 has every bit set, so the mask test alone would
        // answer yes.
        return flags >= 0 && (flags & ExternalCommandClass::kCloseViewer) != 0;
    };
    frame.setViewerFactory(ViewKind::Text, [this](ViewerHost &host, QWidget *parent) -> FrameViewer * {
        return new CTextView(*m_services, host, parent);
    });
}

TextViewerLauncher::~TextViewerLauncher() = default;

void TextViewerLauncher::open(CDirView &pane, const QString &path, const TextViewerOptions &options)
{
    if (m_frame.dismissSameFile(ViewKind::Text, path))
        return;
    TextViewerOpening opening;
    opening.path = path;
    // -1 marks an option that the file type leaves open.
    opening.request.width = options.width.value_or(-1);
    opening.request.tabSize = options.tabSize.value_or(-1);
    opening.request.viewerMode = options.displayMode.value_or(-1);
    opening.request.textCode = options.textCode.value_or(-1);
    // The member is read before the view is shown, so a failed or cancelled read returns with the
    // panes untouched. Without an archive service the path is passed on with no bytes.
    if (pane.virtualKind() != 0 && path.contains(PlacePath::kArchiveSeparator) && m_archives) {
        Result<QByteArray> bytes = m_archives->readMember(path, pane.virtualKind());
        if (!bytes) {
            if (!bytes.error().isCancelled())
                showErrorMessage(&m_frame, m_archives->errorText(bytes.error()));
            return;
        }
        opening.memberBytes = std::move(*bytes);
    }
    // Has to be in place before showView(), and is cleared afterwards so that a view shown later
    // by another route does not find this request.
    m_services->nextOpening = std::move(opening);
    m_frame.showView(ViewKind::Text, path);
    m_services->nextOpening.reset();
}

void TextViewerLauncher::openCursorEntry(CDirView &pane)
{
    const CFileInfo *entry = pane.cursorEntry();
    if (!entry || entry->isDirectory() || entry->isParent() || entry->isSpecial() || entry->isNetworkItem())
        return;
    open(pane, pane.path() + entry->name(), {});
}

} // namespace vexo
