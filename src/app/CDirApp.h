#pragma once

#include "functions/ExternalCommandSet.h"
#include "functions/FileTypeTable.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace vexo {

class AppSettings;
class ArchivePasswordDialog;
class ArchiveServices;
class ArchiveTransfer;
class ArchiveVirtualFolders;
class CDirDoc;
class CMainFrame;
class DirPaneView;
class ExternalCommandRunner;
class FileTypeAction;
class InstanceChannel;
class OperationPromptBox;
class TextViewerLauncher;
class WaitingReadRunner;
struct OperationServices;

// The application: decides where the settings live, reads the command line
// and the settings, hands the command line to a running instance when only
// one is wanted, picks the language, creates the document and the window,
// leads through the first run, and stores what is kept at exit.
class CDirApp : public QObject {
    Q_OBJECT
public:
    // arguments: the words after the program, as the process got them.
    CDirApp(AppSettings &settings, const QString &programFilePath, const QStringList &arguments);
    ~CDirApp() override;

    // The start-up sequence; false when the process is to end (its command
    // line went to the running instance).
    bool initInstance();
    void exitInstance();

    const QString &programDirectory() const { return m_programDirectory; }
    // The main window once initInstance() made it.
    CMainFrame *mainFrame() const { return m_frame.get(); }
    const QString &baseName() const { return m_baseName; }

    // Built-in Japanese, or the English catalogue beside the program.
    void loadLanguageResources(bool showErrors);

    void showLanguageDialog();
    void showFirstTimeDialog();
    void showAboutBox();

    // The program's folder and base name from its full path:
    //   "/opt/vexo/vexofiler" => ("/opt/vexo/", "vexofiler"),
    //   "/x/.hidden" => ("/x/", ".hidden"), "/x/a.b.c" => ("/x/", "a.b")
    static std::pair<QString, QString> splitProgramPath(const QString &path);

    // The desktop's text editor found on PATH ("" when none).
    static QString desktopTextEditor();

    // The external commands and file types, read at start.
    ExternalCommandSet &externalCommands() { return m_externalCommands; }
    FileTypeTable &fileTypes() { return m_fileTypes; }
    // What a pane runs: external commands (function 40) and files by their
    // type (Default, Shell Execute). Exist once the window does.
    const ExternalCommandRunner &commandRunner() const { return *m_commandRunner; }
    FileTypeAction &fileTypeAction() { return *m_fileTypeAction; }
    // Runs external command index against the view's pane and shows a
    // failed start.
    void runExternalCommand(DirPaneView &view, int index);

    // What file operations run with: the main window's channel, its
    // dialogs, the panes' repaint and reread. Exists once the window does.
    OperationServices &operationServices() { return *m_operations; }

    // The external-command and file-type lists; each saves its section when
    // something changed and says whether it did.
    bool editExternalCommands();
    bool editFileTypes();

protected:
    // Until the pane dispatcher exists, keys bound to external commands in
    // KeyMap_Dir run them here.

private:
    void wireLaunching();
    void wireOperations();
    // Opens a list's dialog on it; takes and saves what it edited.
    template <typename Dialog, typename List>
    bool editList(List &list, const List &(Dialog::*edited)() const);
    bool handOverToRunningInstance();
    void runFirstRunFlow();
    void appendFirstRunCommand();
    void openArchiveServices();

    AppSettings &m_settings;
    QStringList m_arguments;
    QString m_programDirectory;
    QString m_baseName;
    QString m_helpFile;
    std::unique_ptr<WaitingReadRunner> m_runner;
    std::unique_ptr<ArchiveServices> m_archives;
    std::unique_ptr<ArchiveVirtualFolders> m_virtualFolders;
    std::unique_ptr<ArchivePasswordDialog> m_passwords;
    std::unique_ptr<CDirDoc> m_document;
    // Goes after the frame: the frame's text view uses the document it owns.
    std::unique_ptr<TextViewerLauncher> m_textViewer;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<InstanceChannel> m_channel;
    ExternalCommandSet m_externalCommands;
    FileTypeTable m_fileTypes;
    std::unique_ptr<ExternalCommandRunner> m_commandRunner;
    std::unique_ptr<FileTypeAction> m_fileTypeAction;
    std::unique_ptr<ArchiveTransfer> m_transfer;
    std::unique_ptr<OperationPromptBox> m_prompts;
    std::unique_ptr<OperationServices> m_operations;
};

} // namespace vexo
