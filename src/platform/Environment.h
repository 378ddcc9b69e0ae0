#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vexo::platform {

// The user's folders and the program's own path. Folders end in '/'.

// The full path of the running program file (from /proc/self/exe, else
// argv0 made absolute).
QString programFilePath(const QString &argv0);

// $HOME, else the password database's home, else "/".
QString homeDirectory();

// $XDG_CONFIG_HOME when it is absolute, else ~/.config/.
QString configHome();

// $XDG_DATA_HOME when it is absolute, else ~/.local/share/.
QString dataHome();

// $XDG_RUNTIME_DIR when it is an absolute folder owned by this user with
// mode 0700; else /tmp/vexofiler-<uid>/ created with mode 0700 (refused and
// "" returned when it exists but belongs to another user or is open to
// others).
QString runtimeDirectory();

// Replaces every "%NAME%" and "${NAME}" by the value of that environment
// variable; a reference to a variable that is not set stays as written.
//   "%HOME%/a" => "/home/u/a",  "50% off" => "50% off",  "${NOPE}" => "${NOPE}"
QString expandEnvironmentReferences(const QString &text);

// The login name ("" when it cannot be found).
QString userName();

std::uint32_t userId();

// The value of an environment variable, decoded as a file name so that its
// bytes survive; none when it is not set or the name cannot be one (empty,
// holding '=').
std::optional<QString> environmentValue(const QString &name);

// The uid of the process at the other end of a connected local socket, or
// -1 when it cannot be learned.
std::int64_t peerUserId(std::intptr_t socketDescriptor);

} // namespace vexo::platform
