#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>

namespace vexo {

class CFileInfoArray;

// A place split for a transfer: the kind of module that serves it (0 for a
// real place), the archive file or site, and the path inside ('/'
// separated, no leading '/', a folder's ending in '/', "" at the root).
struct VirtualPlace {
    int kind = 0;
    QString outer;
    QString inner;

    bool isVirtual() const { return kind != 0; }
};

// What copies and moves need of archives and other virtual folders. The
// operations only declare it; the program plugs in the archive library's
// implementation. Called from an operation's worker thread, one call at a
// time; cancelled() is polled between blocks and members.
class VirtualTransfer {
public:
    virtual ~VirtualTransfer() = default;

    // How path splits; an archive's kind is told by its content.
    virtual VirtualPlace splitPlace(const QString &path) = 0;
    // A virtual folder ('/' at the end) read whole, without "..".
    virtual Result<void> listFolder(CFileInfoArray &list, const QString &folder, int kind) = 0;

    struct MemberInfo {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        bool isDirectory = false;
    };
    // The member at a virtual path, when there is one.
    virtual std::optional<MemberInfo> memberInfo(const QString &path, int kind) = 0;
    // A member whole, at most cap bytes (EFBIG beyond).
    virtual Result<QByteArray> readMember(const QString &path, int kind, std::uint64_t cap) = 0;
    virtual Result<void> writeMember(const QString &path, int kind, const QByteArray &data, std::int64_t modified) = 0;

    // One exact name inside a virtual folder (never a pattern); a folder
    // item stands for everything below it.
    struct Item {
        QString name;
        bool wholeFolder = false;
    };
    using Cancelled = std::function<bool()>;
    // Extracts items of the virtual folder into the real folder
    // destination ('/' at the end): with paths below it as they lie below
    // folder, without each file directly into it. overwrite replaces files
    // that are there (by unlinking, never writing through them).
    virtual Result<void> extract(const QString &folder, int kind, const QList<Item> &items,
                                 const QString &destination, bool withPaths, bool overwrite,
                                 const Cancelled &cancelled) = 0;
    // Packs local items, named relative to baseFolder (folders with their
    // content), into the virtual folder destination; overwrite replaces
    // members of the same name (else they stay and the item is not added).
    virtual Result<void> pack(const QString &baseFolder, const QStringList &names, const QString &destination,
                              int kind, bool overwrite, const Cancelled &cancelled) = 0;

    // Changes inside a virtual folder: deletes items of folder (a folder
    // item with everything below it), renames the member at a virtual path,
    // makes one folder. The defaults refuse (ENOTSUP) for modules that
    // cannot change their place.
    virtual Result<void> deleteItems(const QString &folder, int kind, const QList<Item> &items)
    {
        (void)kind, (void)items;
        return Error::fromErrno(ENOTSUP, folder);
    }
    virtual Result<void> renameMember(const QString &path, const QString &newPath, int kind)
    {
        (void)newPath, (void)kind;
        return Error::fromErrno(ENOTSUP, path);
    }
    virtual Result<void> createFolder(const QString &path, int kind)
    {
        (void)kind;
        return Error::fromErrno(ENOTSUP, path);
    }

    // The text to show for an error these calls returned.
    virtual QString errorText(const Error &error) = 0;
};

} // namespace vexo
