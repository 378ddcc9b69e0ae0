/*
 * Builds the running program in dependency order, connects its parts and takes them down again.
 * initInstance settles the settings path and loads the settings first, since the hand-over to
 * another instance, the language and the document all depend on them. Then come the document, the
 * archive services and the frame, and wireLaunching and wireOperations install callbacks that look
 * up panes and services through this object at call time. Many parts hold plain pointers or
 * references to others, so exitInstance releases them in a fixed order. The dialogs change
 * m_settings in memory and then write it, showing a failed write without undoing the change.
 */
#include "app/CDirApp.h"

#include "app/AboutDialog.h"
#include "app/ArchivePasswordDialog.h"
#include "app/ArchiveTransfer.h"
#include "app/CDirDoc.h"
#include "app/CMainFrame.h"
#include "app/CommandLine.h"
#include "app/EntryFunctions.h"
#include "app/FileCommandMenu.h"
#include "app/FirstTimeDialog.h"
#include "app/InstanceChannel.h"
#include "app/LanguageDialog.h"
#include "app/PaneFunctionsFrame.h"
#include "app/TextViewerLauncher.h"
#include "app/WaitingReadRunner.h"
#include "archive/ArchiveServices.h"
#include "archive/ArchiveSettings.h"
#include "archive/ArchiveVirtualFolders.h"
#include "fileops/CopyDriver.h"
#include "fileops/OperationPromptBox.h"
#include "fileops/OperationServices.h"
#include "functions/ConfigExternalCommandDialog.h"
#include "functions/ConfigFileTypeDiag.h"
#include "functions/ExternalCommandRunner.h"
#include "functions/FileTypeAction.h"
#include "functions/FunctionCode.h"
#include "functions/GetFileNameDiag.h"
#include "functions/PaneDispatcher.h"
#include "pane/BusyFlag.h"
#include "pane/CMigemoDll.h"
#include "pane/DirPaneView.h"
#include "pane/ErrorBox.h"
#include "pane/PlacePath.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/TerminationSignals.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace vexo {

namespace {

constexpr const char *kLaunchErrorCaption = "FileExecute";

// A start that failed is shown; what was left undone on purpose is not.
void showLaunchError(QWidget *parent, const Result<void> &launched)
{
    if (!launched && !launched.error().isCancelled())
        showSystemError(parent, launched.error().errorCode, QString::fromLatin1(kLaunchErrorCaption));
}

} // namespace

// The folder keeps its trailing '/', which lets callers append file names directly. A path without
// '/' gives an empty folder, as lastIndexOf returns -1 and left(0) is empty.
std::pair<QString, QString> CDirApp::splitProgramPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 starts a hidden name and not an extension, hence the test for greater
    // than 0.
    return {folder, dot > 0 ? name.left(dot) : name};
}

QString CDirApp::desktopTextEditor()
{
    // The order is the preference: with both gedit and kate installed, gedit is returned.
    static constexpr const char *kEditors[] = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
                                               "pluma", "xed", "featherpad", "geany"};
    for (const char *editor : kEditors) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

CDirApp::CDirApp(AppSettings &settings, const QString &programFilePath, const QStringList &arguments)
    : m_settings(settings), m_arguments(arguments)
{
    std::tie(m_programDirectory, m_baseName) = splitProgramPath(programFilePath);
}

CDirApp::~CDirApp()
{
    // The opener set in initInstance captures this object, so it must not stay installed after it
    // is gone.
    setHelpOpener({});
}

// Needs the document, the frame and the archive services, so it runs after all three are made. The
// runner comes first because the text viewer and the file type action are both built on it.
void CDirApp::wireLaunching()
{
    m_commandRunner = std::make_unique<ExternalCommandRunner>(m_externalCommands, m_programDirectory,
                                                              GetFileNameDiag::query(m_frame.get()));
    m_textViewer = std::make_unique<TextViewerLauncher>(*m_document, *m_frame, *m_commandRunner, m_externalCommands,
                                                        m_virtualFolders.get());
    FileActionHooks hooks;
    hooks.openTextViewer = [this](const QString &path, const TextViewerOptions &options) {
        // The active pane is looked up when the hook runs, so it follows the user from pane to
        // pane.
        m_textViewer->open(m_document->pane(m_document->activePane()), path, options);
    };
    hooks.enterVirtualFolder = [this](const QString &path) {
        DirPaneView &view = m_frame->paneView(m_document->activePane());
        // The separator after the archive's path makes it a place inside the archive, so the pane
        // lists its contents.
        view.changeDirectory(path + PlacePath::kArchiveSeparator.toString());
    };
    hooks.choosePopup = [this](const QStringList &items) {
        DirPaneView &view = m_frame->paneView(m_document->activePane());
        return FileCommandMenu::choose(&view, view.popupPosition(), items);
    };
    m_fileTypeAction = std::make_unique<FileTypeAction>(m_fileTypes, *m_commandRunner, m_settings, hooks);
    // Both panes get the same opener; the view passed in tells which pane's cursor file is meant
    // and is the parent for an error box.
    for (int i = 0; i < 2; ++i) {
        DirPaneView &view = m_frame->paneView(i);
        view.setFileOpener([this](DirPaneView &opened, int parameter) {
            showLaunchError(&opened, m_fileTypeAction->openCursorFile(opened.pane(), parameter));
        });
    }
    // Which archivers may open a file is the file types' say (a "virtual
    // directory" type lists them). Asked from the folder-reading thread
    // while the UI waits, so the table does not change meanwhile.
    m_archives->setArchiverKindsLookup([this](const QString &path) -> std::optional<QList<int>> {
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        const qsizetype dot = name.lastIndexOf(u'.');
        // The suffix is passed without its dot, and only the last one counts: "x.tar.gz" gives
        // "gz". A name such as ".zip" has an empty suffix.
        const CFileTypeData type =
            m_fileTypes.findType(name, dot > 0 ? QStringView(name).mid(dot + 1) : QStringView(), path);
        // No value means that the file types have nothing to say about this file, which differs
        // from a virtual folder type with an empty list.
        if (type.command.kind != FileTypeKind::VirtualFolder)
            return std::nullopt;
        return type.archiveTypes;
    });
    PaneDispatcher &dispatcher = m_frame->paneFunctions().dispatcher();
    dispatcher.setHandler(FunctionNumber::ExternalCommand, [this](const FunctionCall &call) {
        DirPaneView &view = m_frame->paneView(call.paneIndex);
        runExternalCommand(view, call.parameter());
        // The view is refreshed whether or not the command started.
        view.refreshView();
    });
    dispatcher.setHandler(37, [this](const FunctionCall &call) { m_textViewer->openCursorEntry(call.pane); });
    dispatcher.setHandler(25, [this](const FunctionCall &call) {
        showLaunchError(&m_frame->paneView(call.paneIndex), m_fileTypeAction->shellExecute(call.pane));
    });
}

// The transfer and the prompts are made first because OperationServices takes plain pointers to
// them. The two callbacks start empty and are filled in right after, before a handler can use the
// services.
void CDirApp::wireOperations()
{
    m_transfer = std::make_unique<ArchiveTransfer>(*m_archives);
    m_prompts = std::make_unique<OperationPromptBox>(m_frame.get(), m_document->history(), m_settings);
    m_operations = std::make_unique<OperationServices>(
        OperationServices{m_settings, &m_frame->operationChannel(), m_prompts.get(), m_transfer.get(), {}, {}});
    m_operations->paneChanged = [this](CDirView &pane, unsigned changes) {
        // Operations know panes only as CDirView; the index leads back to the view that draws it.
        m_frame->paneView(pane.index()).showChanges(changes);
    };
    m_operations->reread = [this](CDirView &pane) { m_frame->paneView(pane.index()).refresh(true); };

    PaneDispatcher &dispatcher = m_frame->paneFunctions().dispatcher();
    // Copy, move and duplicate run with the busy flag held by the dispatcher.
    const HandlerOptions busy{.holdsBusyFlag = true};
    struct CopyFunction {
        int number;
        bool move;
        bool extended;
    };
    // Each row is number, move, extended: 15 copies, 16 moves and 96 is the extended copy. The row
    // is captured by value, since the loop variable is gone when the handler runs.
    for (const CopyFunction function : {CopyFunction{15, false, false}, CopyFunction{16, true, false},
                                        CopyFunction{96, false, true}}) {
        dispatcher.setHandler(
            function.number,
            [this, function](const FunctionCall &call) {
                CopyDriver(*m_operations)
                    .CopyOrMove(call.pane, call.other, function.move, MarkSelection::MarkedOrCursor, function.extended);
            },
            busy);
    }
    dispatcher.setHandler(60, [this](const FunctionCall &call) { CopyDriver(*m_operations).Duplicate(call.pane); },
                          busy);
    m_prompts->setExtensionLookup(
        [this](QStringView suffix) { return m_fileTypes.entry(u'*' + suffix.toString()) != nullptr; });
    EntryFunctions::registerWith(m_frame->paneFunctions().dispatcher(), *m_operations);
}

void CDirApp::runExternalCommand(DirPaneView &view, int index)
{
    showLaunchError(&view, m_commandRunner->runExternalCommand(view.pane(), index));
}

// Shared by both list editors. The result says whether the list changed, and is true even when
// saving failed: the edited list then stays in use for this session and the error is shown.
template <typename Dialog, typename List>
bool CDirApp::editList(List &list, const List &(Dialog::*edited)() const)
{
    Dialog dialog(list, m_frame.get());
    dialog.exec();
    // What counts is the dialog's own changed flag; the result of exec is not looked at.
    if (!dialog.changed())
        return false;
    // The accessor returns a reference into the dialog, so the list is taken while the dialog
    // still exists. It is assigned in place, so references from externalCommands() and fileTypes()
    // stay valid.
    list = (dialog.*edited)();
    if (Result<void> saved = list.save(m_settings); !saved)
        showSystemError(m_frame.get(), saved.error().errorCode, uiText(TextId::SettingsWriteFailed));
    return true;
}

bool CDirApp::editExternalCommands()
{
    return editList<ConfigExternalCommandDialog>(m_externalCommands, &ConfigExternalCommandDialog::commands);
}

bool CDirApp::editFileTypes()
{
    return editList<ConfigFileTypeDiag>(m_fileTypes, &ConfigFileTypeDiag::table);
}

bool CDirApp::initInstance()
{
    // Help pages are HTML beside the program; a topic is an anchor.
    setHelpOpener([this](int topic) {
        // m_helpFile is read at each request, so a language switch needs no new opener. Topic 12
        // opens the page at "#12".
        QUrl url = QUrl::fromLocalFile(m_helpFile);
        url.setFragment(QString::number(topic));
        QDesktopServices::openUrl(url);
    });
    // Rounded to whole dots with a floor of 24: 95.6 becomes 96, 10 becomes 24. Without a screen
    // the previous value stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_settings.currentDpi = std::max(24, int(std::lround(screen->logicalDotsPerInch())));

    const QString workingDirectory = platform::fileSystem().currentDirectory();
    // The located path is set first because a path given on the command line is worked out from
    // it. Both have to be settled before load() reads the file.
    m_settings.iniPath = AppSettings::locateSettingsFile(m_programDirectory, m_baseName, platform::userName(),
                                                         platform::configHome());
    const CommandLine line = CommandLine::fromArguments(m_arguments);
    if (line.iniValue)
        m_settings.iniPath = CommandLine::settingsPathFor(m_settings.iniPath, *line.iniValue, workingDirectory);
    line.applyTo(m_settings, workingDirectory);

    m_settings.load();
    m_settings.completeStartDirectories(workingDirectory, platform::homeDirectory());
    m_fileTypes.load(m_settings.iniFile());
    m_externalCommands.load(m_settings.iniFile());

    // Needs the loaded options and the command line flags, and comes before any window or service
    // is made, so a process that hands over has nothing to take down.
    if (handOverToRunningInstance())
        return false;

    // No error box for a missing catalogue here, as the frame that would be its parent does not
    // exist yet.
    loadLanguageResources(false);

    m_runner = std::make_unique<WaitingReadRunner>([this](std::optional<qint64> itemsRead) {
        // The document takes the runner before the frame is made, so a report can come without a
        // frame and is then dropped.
        if (m_frame)
            m_frame->showReadProgress(itemsRead);
    });
    m_document = std::make_unique<CDirDoc>(m_settings, *m_runner);
    openArchiveServices();
    m_frame = std::make_unique<CMainFrame>(*this, *m_document);
    wireLaunching();
    wireOperations();
    m_frame->show();
    // On a worker, as the dictionary takes longer to read than the first
    // frame; only now, because building the frame may fork a helper (the
    // session bus), which a thread busy allocating must not overlap.
    if (m_settings.Option.LoadMigemoOnStartup)
        CMigemoDll::instance().loadInBackground(CMigemoDll::dictionaryPathFor(m_settings.Option.MigemoDict));

    m_channel = std::make_unique<InstanceChannel>();
    // Listening starts only once the frame exists, since the callback uses it unchecked. A Text
    // message carries a whole command line in its first string and is split here; other kinds
    // arrive as separate words. An empty list gives an empty string from value(0).
    m_channel->listen(InstanceChannel::defaultSocketPath(), [this](quint32 kind, const QStringList &words) {
        return m_frame->receiveCommandLine(kind == InstanceChannel::Text ? CommandLine::splitWords(words.value(0))
                                                                         : words);
    });

    if (m_settings.iniUnreadable)
        showSystemError(m_frame.get(), m_settings.iniError.errorCode,
                        uiText(TextId::SettingsUnreadable) + u'\n' + m_settings.iniPath);

    // Asked to end (a session closing, kill): store the state as a closed
    // window does, without questions. exit(), not quit(): quit() first
    // closes every window, and with the display already gone that loop
    // never ends.
    platform::installTerminationHandler([this] {
        m_frame->storeStateAtExit();
        QCoreApplication::exit(0);
    });

    // The panes open their folders only after the handlers, the archive services and the
    // termination handler are in place.
    m_frame->openStartDirectories();
    if (m_settings.firstRun)
        runFirstRunFlow();
    return true;
}

// Users go before what they use: the channel first, as its callback needs the frame; the
// operations before the prompts and transfer they point to; the text viewer after the frame and
// before the document. Resetting an empty pointer does nothing, so this also works when
// initInstance ended early.
void CDirApp::exitInstance()
{
    m_channel.reset();
    m_operations.reset();
    m_prompts.reset();
    m_transfer.reset();
    m_frame.reset();
    m_textViewer.reset();
    m_document.reset();
    m_virtualFolders.reset();
    m_archives.reset(); // removes this instance's work area
    // The archive context holds a plain pointer to the password source, so it goes after the
    // archives.
    m_passwords.reset();
}

// Runs after the document is made, because it hands the virtual folders to it, and before the
// wiring, which uses the archives.
void CDirApp::openArchiveServices()
{
    m_archives = std::make_unique<ArchiveServices>();
    m_passwords = std::make_unique<ArchivePasswordDialog>();
    ArchiveSettings::read(m_settings.iniFile(), m_archives->context());
    m_archives->context().passphrases = m_passwords.get();
    // Without a work area archives still list; opening a member then says
    // why it cannot be extracted.
    (void)m_archives->workArea().open(platform::runtimeDirectory());
    m_virtualFolders = std::make_unique<ArchiveVirtualFolders>(*m_archives);
    m_document->setVirtualFolders(m_virtualFolders.get());
}

// True only when a running instance took the command line. When nobody answers or it declines,
// this process starts normally.
bool CDirApp::handOverToRunningInstance()
{
    const std::uint32_t flags = m_settings.commandLineFlags;
    // NoMulti beats Multi, and Multi beats the stored option. With NoMultiInstance 1 and no flags
    // a hand-over is tried; with Multi added this process starts on its own.
    const bool allowFurther = !(flags & CommandLineFlag::NoMulti)
        && ((flags & CommandLineFlag::Multi) || m_settings.Option.NoMultiInstance == 0);
    if (allowFurther)
        return false;
    // Paths go over made absolute: a relative one means this process's
    // folder, not the receiver's.
    const QString workingDirectory = platform::fileSystem().currentDirectory();
    QStringList words;
    for (const QString &word : m_arguments) {
        // A lone "-" is not an option and is treated as a path.
        const bool isOption = word.size() > 1 && word.startsWith(u'-');
        if (isOption || word.startsWith(u'/') || PlacePath::isProtocolPath(word))
            words.append(word);
        else
            words.append(workingDirectory + word);
    }
    const std::optional<bool> taken = InstanceChannel::handOver(InstanceChannel::defaultSocketPath(), words);
    return taken.value_or(false);
}

void CDirApp::loadLanguageResources(bool showErrors)
{
    StringTable &table = StringTable::instance();
    const int language = m_settings.Option.Language;
    // 1 forces Japanese and 2 rules it out; with other values the system's language decides.
    const bool japanese = language == 1 || (language != 2 && QLocale::system().language() == QLocale::Japanese);
    if (japanese) {
        table.useBuiltIn();
        m_helpFile = m_programDirectory + m_baseName + QStringLiteral(".html");
        return;
    }
    const QString catalogue = m_programDirectory + m_baseName + QStringLiteral("ENU.lng");
    // A catalogue already in the table is not read again. If loading fails, the help file path
    // stays as it was.
    if (!table.hasCatalogue()) {
        if (!table.loadCatalogue(catalogue).ok()) {
            if (showErrors)
                showErrorMessage(m_frame.get(), catalogue + QStringLiteral(" not found"));
            return;
        }
    }
    m_helpFile = m_programDirectory + m_baseName + QStringLiteral("ENU.html");
}

void CDirApp::showLanguageDialog()
{
    LanguageDialog dialog(m_settings.Option.Language, m_frame.get());
    // Accepting the language already in use changes nothing, so neither a write nor a
    // retranslation follows.
    if (dialog.exec() != QDialog::Accepted || dialog.language() == m_settings.Option.Language)
        return;
    m_settings.Option.Language = dialog.language();
    if (Result<void> written = m_settings.write(); !written)
        showSystemError(m_frame.get(), written.error().errorCode, uiText(TextId::SettingsWriteFailed));
    StringTable::instance().useBuiltIn();
    loadLanguageResources(true);
    // Comes last, because the frame takes its texts from the table that was just changed.
    m_frame->retranslate();
}

void CDirApp::showFirstTimeDialog()
{
    FirstTimeDialog dialog(m_settings.Option.TransOpt, m_settings.Option.FilerOpt, m_frame.get());
    if (dialog.exec() == QDialog::Accepted) {
        m_settings.Option.TransOpt = dialog.transOpt();
        m_settings.Option.FilerOpt = dialog.filerOpt();
    }
    // Written after a cancel too, then with the options unchanged.
    if (Result<void> written = m_settings.write(); !written)
        showSystemError(m_frame.get(), written.error().errorCode, uiText(TextId::SettingsWriteFailed));
}

void CDirApp::showAboutBox()
{
    AboutDialog dialog(platform::userName(), m_settings.iniPath, m_frame.get());
    dialog.exec();
}

// The language comes first so that the next dialog already appears in it. The editor has to be set
// before appendFirstRunCommand, which uses it, and the final write stores it.
void CDirApp::runFirstRunFlow()
{
    showLanguageDialog();
    showFirstTimeDialog();
    m_settings.Option.Editor = desktopTextEditor();
    appendFirstRunCommand();
    if (Result<void> written = m_settings.write(); !written)
        showSystemError(m_frame.get(), written.error().errorCode, uiText(TextId::SettingsWriteFailed));
}

void CDirApp::appendFirstRunCommand()
{
    // The editor is empty when none of the known ones was found; xdg-open then leaves the choice
    // to the desktop.
    const QString program = m_settings.Option.Editor.isEmpty() ? QStringLiteral("xdg-open") : m_settings.Option.Editor;
    // A negative result means no command was added, so there is nothing to save.
    if (m_externalCommands.addFirstRunCommand(program) >= 0)
        (void)m_externalCommands.save(m_settings); // a failure shows with the write that follows
}

} // namespace vexo
