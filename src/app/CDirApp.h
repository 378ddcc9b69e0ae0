#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace vexo {

class AppSettings;
class ArchivePasswordDialog;
class ArchiveServices;
class ArchiveVirtualFolders;
class CDirDoc;
class CMainFrame;
class InstanceChannel;
class WaitingReadRunner;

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

private:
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
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<InstanceChannel> m_channel;
};

} // namespace vexo
