#pragma once

#include "functions/MacroExpander.h"
#include "platform/Result.h"

#include <QString>

#include <cstdint>

namespace vexo {

class CDirView;
class ExternalCommandSet;

// Runs external commands and the file types' command kind against a pane:
// expands the macros of the program and the parameters, picks the working
// folder and launches. UI thread (the $N dialog may open).
//
// Results: success when the program started; Error::cancelled() when
// nothing ran and nothing is to be shown (no such command, a macro without
// entries, $N cancelled); any other Error is a failed start, to be shown in
// the system-error box captioned "FileExecute".
class ExternalCommandRunner {
public:
    ExternalCommandRunner(const ExternalCommandSet &commands, QString programDirectory, FileNameQuery askFileName);

    // runExternalCommand(pane, index): the command's name is the caption of
    // the $N dialog.
    Result<void> runExternalCommand(const CDirView &pane, int index) const;

    // A program and parameter template with ExternalCommandClass flags:
    // 0x0002 runs in the folder of the program found, otherwise in the
    // pane's folder. A program that is a name from the pane ($C) is the file
    // there, never one found on PATH.
    Result<void> runCommand(const CDirView &pane, const QString &program, const QString &parameters,
                            std::uint16_t flags, const QString &name) const;

    // The text viewer's Editor: program with the arguments of EditorCmdLine
    // for the first line shown and the file, in no particular folder.
    static Result<void> launchEditor(const QString &program, const QString &commandLine, qint64 line,
                                     const QString &path);

private:
    const ExternalCommandSet &m_commands;
    QString m_programDirectory;
    FileNameQuery m_askFileName;
};

} // namespace vexo
