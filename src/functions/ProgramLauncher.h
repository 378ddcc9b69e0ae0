#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace vexo {

// Starts a program with an argument vector, or opens a file that is not a
// program with the desktop's association. Nothing waits for what starts.
class ProgramLauncher {
public:
    // Where a program is, as the launcher looks for it:
    //   "/usr/bin/gedit"                  => itself
    //   "bin/tool", "./tool" with "/d/"   => "/d/bin/tool", "/d/tool"
    //   "gedit"                           => the first on PATH, else "/d/gedit"
    //                                        when that exists, else "gedit"
    static QString resolveProgram(const QString &program, const QString &baseDirectory);

    // The folder part of a path, ending in '/' ("" for a bare name).
    static QString directoryOf(const QString &path);

    // launchProgram(workDir, file, parameters): an executable regular file
    // (a path, or a name found on PATH) runs with arguments in workDir; any
    // other existing file opens through the association (which takes no
    // arguments). An empty workDir keeps the process's current folder. A
    // program that cannot be found or started is an Error with its errno
    // (ENOENT for an empty or missing program), to be shown with the caption
    // "FileExecute".
    static Result<void> launchProgram(const QString &workDir, const QString &program, const QStringList &arguments);
};

} // namespace vexo
