#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>

namespace vexo::platform::detail {

// The freedesktop trash of PosixFileSystem: finds the trash folder of an
// item's file system (the home trash below $XDG_DATA_HOME, else the mount's
// $topdir/.Trash/$uid or $topdir/.Trash-$uid), makes what is missing of it
// with mode 0700, and moves items in beside their info files. A name is
// claimed by creating its info file exclusively, then the item is renamed
// in without replacing anything, so two programs trashing at once never
// take the same name. Any thread; no state between calls.
class TrashCan {
public:
    Result<QString> trashFor(const QString &path);
    Result<TrashedItem> moveToTrash(const QString &path);

    // The name of the n-th try (1, 2, ...) for an item in files/: the name
    // itself, then a number before the extension; shortened (at a UTF-8
    // character) so that name + ".trashinfo" fits in 255 bytes:
    //   ("a.txt", 1) => "a.txt",  ("a.txt", 2) => "a.2.txt",  ("README", 3) => "README.3"
    static QByteArray nameInTrash(const QByteArray &name, int attempt);
    // The Path value of an info file: bytes other than letters, digits,
    // "-._~" and '/' as %XX:  "/tmp/a b%" => "/tmp/a%20b%25"
    static QByteArray escapePath(const QByteArray &path);

private:
    struct Place {
        QByteArray trash;       // the trash folder, without a trailing '/'
        QByteArray topDirectory; // the mount it serves; "" for the home trash
        QByteArray itemPath;    // the item's real path
    };
    Result<Place> findTrash(const QString &path);
};

} // namespace vexo::platform::detail
