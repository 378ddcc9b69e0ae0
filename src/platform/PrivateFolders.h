#pragma once

#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QString>

#include <memory>

namespace vexo::platform {

// Folders that only this user may enter, for the program's temporary work
// (extracted archive members). Whole tasks over the system calls.
namespace PrivateFolders {

// Creates folder with mode 0700. Returns false when it exists already (a
// folder of this user with no access for others, which it then is; anything
// else there fails with EEXIST or EPERM).
Result<bool> create(const QString &folder);

// Takes an exclusive lock on the file lockFile (created when missing) held
// until the returned object goes; fails with EWOULDBLOCK at once when
// another process holds it.
Result<std::unique_ptr<FolderLock>> tryLock(const QString &lockFile);

// Deletes folder and everything below it. Symbolic links are removed, never
// followed; other file systems mounted below are not entered (EXDEV).
Result<void> removeTree(const QString &folder);

Result<void> rename(const QString &from, const QString &to);

} // namespace PrivateFolders

} // namespace vexo::platform
