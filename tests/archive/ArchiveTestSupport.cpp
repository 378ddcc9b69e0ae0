/*
 * Runs external archivers and finds the tools and fixtures that the archive tests need.
 */
#include "ArchiveTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

namespace vexo::test {

bool runTool(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started, so a missing tool counts as a failed run,
    // like one that exceeds 60 seconds.
    if (!process.waitForFinished(60000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString sevenZipCommand()
{
    // 7zz comes first, so it wins when both are installed.
    for (const char *name : {"7zz", "7z"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return QString::fromLatin1(name);
    }
    return {};
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(VEXO_ARCHIVE_FIXTURES "/") + name;
}

} // namespace vexo::test
