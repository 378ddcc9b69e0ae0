/*
 * Turns a command template into a started program. runExternalCommand() looks up a stored command
 * and hands its fields to runCommand(), which expands the macros, resolves the program and picks
 * the working folder, in this order because each step uses the result of an earlier one.
 * launchEditor() needs no pane and goes straight to the launcher.
 */
#include "functions/ExternalCommandRunner.h"

#include "functions/ExternalCommandSet.h"
#include "functions/ProgramLauncher.h"
#include "pane/CDirView.h"

namespace vexo {

// The command set is held by reference: it must outlive the runner, and changes made to it later
// apply to the next run.
ExternalCommandRunner::ExternalCommandRunner(const ExternalCommandSet &commands, QString programDirectory,
                                             FileNameQuery askFileName)
    : m_commands(commands), m_programDirectory(std::move(programDirectory)), m_askFileName(std::move(askFileName))
{
}

Result<void> ExternalCommandRunner::runExternalCommand(const CDirView &pane, int index) const
{
    const ExternalCommandClass *command = m_commands.commandAt(index);
    if (!command)
        return Error::cancelled();
    return runCommand(pane, command->program, command->parameters, command->flags, command->name);
}

Result<void> ExternalCommandRunner::runCommand(const CDirView &pane, const QString &program,
                                               const QString &parameters, std::uint16_t flags,
                                               const QString &name) const
{
    const MacroExpander expander(pane, m_programDirectory, m_askFileName);
    const std::optional<ExpandedCommand> command = expander.expandCommand(program, parameters, name);
    if (!command)
        return Error::cancelled();
    // The drive list and protocol places are no folder a program can start
    // in: it keeps the process's folder there.
    const QString paneFolder = pane.path().startsWith(u'/') ? pane.path() : QString();
    // Resolving comes before the choice of the working folder, because the program's own folder is
    // taken from the resolved path, not from the text in the template.
    const QString resolved = ProgramLauncher::resolveProgram(command->program, paneFolder);
    const QString workDir = (flags & ExternalCommandClass::kRunInProgramDirectory)
        ? ProgramLauncher::directoryOf(resolved)
        : paneFolder;
    return ProgramLauncher::launchProgram(workDir, resolved, command->arguments);
}

Result<void> ExternalCommandRunner::launchEditor(const QString &program, const QString &commandLine, qint64 line,
                                                 const QString &path)
{
    return ProgramLauncher::launchProgram({}, program, MacroExpander::expandEditorArguments(commandLine, line, path));
}

} // namespace vexo
