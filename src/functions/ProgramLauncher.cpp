/*
 * Turns a program name into a path and then picks how to start it: an executable runs detached
 * with its arguments, and another existing file goes to the desktop association. launchProgram
 * relies on resolveProgram handing back the bare name when nothing was found, which the target
 * check then reports as missing.
 */
#include "functions/ProgramLauncher.h"

#include "platform/FileSystem.h"
#include "platform/ProcessLauncher.h"

#include <cerrno>

namespace vexo {

namespace {

QString joined(QString folder, const QString &relative)
{
    // Folder "/d" with "./tool" gives "/d/tool"; one leading "./" is dropped, and deeper ones
    // stay.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + (relative.startsWith(QStringLiteral("./")) ? relative.mid(2) : relative);
}

} // namespace

QString ProgramLauncher::resolveProgram(const QString &program, const QString &baseDirectory)
{
    if (program.isEmpty() || program.startsWith(u'/'))
        return program;
    const QString base = baseDirectory.isEmpty() ? platform::fileSystem().currentDirectory() : baseDirectory;
    if (program.contains(u'/'))
        return joined(base, program);
    const QString onPath = platform::findExecutableOnPath(program);
    if (!onPath.isEmpty())
        return onPath;
    const QString local = joined(base, program);
    return platform::launchTargetOf(local) == platform::LaunchTarget::Missing ? program : local;
}

QString ProgramLauncher::directoryOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so left(0) yields the empty string.
    return path.left(path.lastIndexOf(u'/') + 1);
}

Result<void> ProgramLauncher::launchProgram(const QString &workDir, const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return Error::fromErrno(ENOENT, program);
    const QString resolved = resolveProgram(program, workDir);
    switch (platform::launchTargetOf(resolved)) {
    case platform::LaunchTarget::Missing:
        // The error names the program as the caller gave it, not the resolved path.
        return Error::fromErrno(ENOENT, program);
    case platform::LaunchTarget::Executable:
        return platform::startDetachedProcess(resolved, arguments, workDir);
    case platform::LaunchTarget::Other:
        break;
    }
    return platform::openWithAssociation(resolved, workDir);
}

} // namespace vexo
