#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace vexo::platform {

// Starting other programs. A program gets its arguments as an argument
// vector of bytes, never through a shell: every argument arrives exactly as
// given, whatever quotes, blanks, '$', backquotes or line breaks it holds,
// and a name that is not UTF-8 keeps its bytes (QProcess would re-encode it
// into another name).
//
// The child starts in a session of its own with stdin on /dev/null, the
// default signal dispositions, an empty signal mask and no descriptor of
// this process beyond stdout and stderr. Nothing waits for it: a thread of
// its own reaps it when it ends.
//
// Fails with the errno of the start (ENOENT, EACCES, ENOEXEC, a working
// directory that cannot be entered), the path being the program; an
// argument holding a NUL character is refused with EINVAL.
Result<void> startDetachedProcess(const QString &program, const QStringList &arguments,
                                  const QString &workingDirectory);

// Opens path with the desktop's association (xdg-open, found on PATH),
// which passes it on byte for byte. A relative path is taken inside
// workingDirectory. Fails with ENOENT for "xdg-open" when there is none.
Result<void> openWithAssociation(const QString &path, const QString &workingDirectory);

// The first folder of PATH (absolute entries only) holding name as an
// executable regular file, as a full path; "" when none does or name holds
// a '/'. Without PATH the usual system folders are searched.
QString findExecutableOnPath(const QString &name);

// What a path names, as the launcher needs to know it (links followed).
enum class LaunchTarget { Missing, Executable, Other };
LaunchTarget launchTargetOf(const QString &path);

} // namespace vexo::platform
