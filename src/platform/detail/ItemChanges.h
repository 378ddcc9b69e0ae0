#pragma once

#include "platform/FileSystem.h"

namespace vexo::platform::detail {

// The calls of PosixFileSystem that change one item in place: removing it
// confined below a folder, renaming it without replacing another, its
// read-only bit and its times. Any thread.

Result<void> removeBelow(const QString &root, const QString &relativePath, bool directory);
Result<void> renameItem(const QString &source, const QString &target);
Result<bool> isMountPoint(const QString &path);
Result<void> setReadOnly(const QString &path, bool readOnly);
Result<void> setTimes(const QString &path, const ItemTimes &times);
Result<QString> readLink(const QString &path);

// Renames fromName in the open folder fromFolder to toName in toFolder only
// while toName is free; 0 or the errno (EEXIST when it is taken). Where the
// file system has no RENAME_NOREPLACE the name is claimed first - a hard
// link for a file, an empty folder for a folder - so that nothing can be
// replaced in between.
int renameWithoutReplacing(int fromFolder, const char *fromName, int toFolder, const char *toName);

} // namespace vexo::platform::detail
