/*
 * Moves an item into a trash folder on its own file system by a rename, so no data is copied.
 * findTrash resolves the item's folder and picks the place: the trash in the user's data folder
 * when the device matches, else one at the top of the item's mount. moveToTrash then writes an
 * info record, whose exclusive creation claims a name, and only afterwards renames the item into
 * "files" under that name. If the rename fails, the record is removed again. Paths are handled as
 * encoded bytes, because length limits and escaping count bytes.
 */
#include "platform/detail/TrashCan.h"

#include "platform/Environment.h"
#include "platform/FileName.h"
#include "platform/detail/FileHandle.h"
#include "platform/detail/ItemChanges.h"

#include <QDateTime>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

namespace vexo::platform::detail {

namespace {

// In bytes. The record's name is the item's name plus the ten bytes of the suffix, so an item may
// keep at most 245.
constexpr qsizetype kNameMax = 255;
constexpr QByteArrayView kInfoSuffix = ".trashinfo";

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a" gives "/", and "/" gives itself, so loops that climb by this must test for "/" to end.
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder == "/" ? "/" + name : folder + '/' + name;
}

// Whether path is folder or lies below it.
bool isWithin(const QByteArray &path, const QByteArray &folder)
{
    // The added slash keeps "/home/ab" from counting as below "/home/a".
    return path == folder || path.startsWith(folder == "/" ? folder : folder + '/');
}

std::optional<QByteArray> realPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

// The device of path, or of its nearest existing parent when it is not
// there yet (a trash about to be made).
dev_t deviceOfNearest(QByteArray path)
{
    struct stat st;
    while (::stat(path.constData(), &st) != 0) {
        if (path == "/")
            return 0;
        path = parentOf(path);
    }
    return st.st_dev;
}

// The root of the mount that holds the real folder path.
QByteArray mountRootOf(QByteArray path)
{
    for (;;) {
        if (path == "/")
            return path;
        struct statx here;
        if (::statx(AT_FDCWD, path.constData(), AT_NO_AUTOMOUNT, STATX_INO, &here) != 0)
            return path;
        // Where the kernel reports the attribute, it also finds a bind mount of the same device;
        // the comparison of device numbers in the other branch cannot.
        if (here.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
            if (here.stx_attributes & STATX_ATTR_MOUNT_ROOT)
                return path;
        } else {
            struct statx up;
            const QByteArray parent = parentOf(path);
            if (::statx(AT_FDCWD, parent.constData(), AT_NO_AUTOMOUNT, STATX_INO, &up) != 0
                || up.stx_dev_major != here.stx_dev_major || up.stx_dev_minor != here.stx_dev_minor)
                return path;
        }
        path = parentOf(path);
    }
}

// A folder of the trash that belongs to this user alone: made with mode
// 0700 when missing; an existing one must be a real folder of this user.
int ensurePrivateFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st;
    // lstat, so that a link standing in the folder's place is seen as a link and refused, wherever
    // it leads.
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return EPERM;
    return 0;
}

int ensureTrashFolders(const QByteArray &trash)
{
    // The trash itself comes first, as mkdir makes one level only.
    for (const QByteArray &folder : {trash, trash + "/files", trash + "/info"}) {
        if (const int error = ensurePrivateFolder(folder); error != 0)
            return error;
    }
    return 0;
}

Error noTrash(const QString &path, int errorCode = 0)
{
    return Error{FileSystem::kNoTrashMessage, errorCode, path, {}};
}

Result<void> writeWhole(int fd, const QByteArray &data)
{
    // write may take only part of the data, so each round goes on from what is done, and an
    // interrupted call is repeated.
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno(errno);
        }
        done += n;
    }
    return {};
}

} // namespace

// Gives the name for one attempt, cut to fit the limit. "photo.jpg" stays as it is on attempt 1
// and becomes "photo.2.jpg" on attempt 2.
QByteArray TrashCan::nameInTrash(const QByteArray &name, int attempt)
{
    const qsizetype room = kNameMax - kInfoSuffix.size();
    if (attempt <= 1 && name.size() <= room)
        return name;
    QByteArray stem = name;
    QByteArray extension;
    const qsizetype dot = name.lastIndexOf('.');
    // A short extension stays so that the file keeps its type.
    if (dot > 0 && name.size() - dot <= 16) {
        stem = name.left(dot);
        extension = name.mid(dot);
    }
    const QByteArray counter = attempt <= 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    // A 250-byte name ending in ".jpg" keeps 245 - 0 - 4 = 241 bytes of its stem on attempt 1, and
    // 239 on attempt 2, where ".2" needs room too.
    qsizetype keep = room - counter.size() - extension.size();
    if (stem.size() > keep) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back over them puts the
        // cut before a whole character instead of inside one.
        while (keep > 0 && (static_cast<unsigned char>(stem.at(keep)) & 0xC0) == 0x80)
            --keep;
        stem.truncate(keep);
    }
    return stem + counter + extension;
}

// Percent-encodes byte by byte and leaves slashes alone, so the path keeps its structure: "a b/c"
// becomes "a%20b/c". A line break in a name turns into "%0A" and cannot start a new line in the
// record.
QByteArray TrashCan::escapePath(const QByteArray &path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            escaped.append(c);
        } else {
            escaped.append('%');
            escaped.append(kHex[byte >> 4]);
            escaped.append(kHex[byte & 0xF]);
        }
    }
    return escaped;
}

Result<TrashCan::Place> TrashCan::findTrash(const QString &path)
{
    const QByteArray encoded = encodeFileName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray name = encoded.mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == "." || name == "..")
        return Error::fromErrno(EINVAL, path);
    struct stat item;
    if (::lstat(encoded.constData(), &item) != 0)
        return Error::fromErrno(errno, path);
    // Only the folder is resolved, not the last name: a link is trashed itself, not what it points
    // to.
    const std::optional<QByteArray> parent = realPath(slash == 0 ? QByteArrayLiteral("/") : encoded.left(slash));
    if (!parent)
        return Error::fromErrno(errno, path);
    Place place;
    place.itemPath = joined(*parent, name);

    const QByteArray home = encodeFileName(dataHome()) + "Trash";
    // Refused both ways: an item already in the trash, and a folder that contains the trash and
    // would have to move into itself.
    if (isWithin(place.itemPath, home) || isWithin(home, place.itemPath))
        return noTrash(path);
    // A rename works only within one file system, so the devices decide which trash can take the
    // item.
    if (deviceOfNearest(home) == item.st_dev) {
        // The data folder and its parents may be missing on a fresh account.
        if (Result<void> made = realFileSystem().makeDirectories(decodeFileName(parentOf(home)), true); !made)
            return noTrash(path, made.error().errorCode);
        if (const int error = ensureTrashFolders(home); error != 0)
            return noTrash(path, error);
        place.trash = home;
        return place;
    }

    place.topDirectory = mountRootOf(*parent);
    struct stat top;
    // An item that is a mount of its own has no trash on the mount above.
    if (::stat(place.topDirectory.constData(), &top) != 0 || top.st_dev != item.st_dev)
        return noTrash(path);
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = joined(place.topDirectory, ".Trash");
    const QByteArray own = joined(place.topDirectory, ".Trash-" + uid);
    if (isWithin(place.itemPath, shared) || isWithin(place.itemPath, own))
        return noTrash(path);
    // The administrator's shared trash counts only as a sticky folder that
    // is no link; this user's part of it must be theirs.
    struct stat st;
    // If the shared trash fails any of these tests, the user's own folder beside it is tried next
    // instead of giving up.
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)
        && ensureTrashFolders(shared + '/' + uid) == 0) {
        place.trash = shared + '/' + uid;
        return place;
    }
    if (const int error = ensureTrashFolders(own); error != 0)
        return noTrash(path, error);
    place.trash = own;
    return place;
}

// Not a mere query: findTrash creates the trash folders if they are missing.
Result<QString> TrashCan::trashFor(const QString &path)
{
    Result<Place> place = findTrash(path);
    if (!place)
        return place.error();
    return decodeFileName(place->trash) + u'/';
}

Result<TrashedItem> TrashCan::moveToTrash(const QString &path)
{
    Result<Place> place = findTrash(path);
    if (!place)
        return place.error();
    const QByteArray encoded = encodeFileName(path);
    const QByteArray name = encoded.mid(encoded.lastIndexOf('/') + 1);
    FileHandle parent(::open(parentOf(place->itemPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    FileHandle files(::open((place->trash + "/files").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    FileHandle info(::open((place->trash + "/info").constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parent.isOpen() || !files.isOpen() || !info.isOpen())
        return Error::fromErrno(errno, path);

    // A top directory's trash names its items relative to the mount, so
    // that they restore wherever the medium is mounted next.
    const QByteArray original = place->topDirectory.isEmpty()
        ? place->itemPath
        : place->itemPath.mid(place->topDirectory == "/" ? 1 : place->topDirectory.size() + 1);
    const QByteArray record = "[Trash Info]\nPath=" + escapePath(original) + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';

    constexpr int kAttempts = 10000;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const QByteArray candidate = nameInTrash(name, attempt);
        const QByteArray infoName = candidate + kInfoSuffix.toByteArray();
        // O_EXCL makes creating the record the claim on the name: of two processes trashing
        // "a.txt" at once, one gets EEXIST and goes on to "a.2.txt".
        FileHandle infoFile(
            ::openat(info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.isOpen()) {
            if (errno == EEXIST)
                continue;
            return Error::fromErrno(errno, path);
        }
        Result<void> written = writeWhole(infoFile.get(), record);
        // Closed by hand, since close can report a late write error that the destructor would
        // drop. release() keeps the destructor from closing the number again.
        const int closed = ::close(infoFile.release());
        if (!written || closed != 0) {
            const int error = written ? errno : written.error().errorCode;
            ::unlinkat(info.get(), infoName.constData(), 0);
            return Error::fromErrno(error, path);
        }
        // The name may still be taken in "files" by an item without a record. That gives EEXIST:
        // the record just written is removed and the next attempt tries another name.
        const int error = renameWithoutReplacing(parent.get(), name.constData(), files.get(), candidate.constData());
        if (error == 0)
            return TrashedItem{decodeFileName(place->trash) + u'/', decodeFileName(candidate)};
        ::unlinkat(info.get(), infoName.constData(), 0);
        // Another mount of the same file system (a bind mount) cannot take
        // it by a rename either.
        if (error == EXDEV)
            return noTrash(path, error);
        if (error != EEXIST)
            return Error::fromErrno(error, path);
    }
    return Error::fromErrno(EEXIST, path);
}

} // namespace vexo::platform::detail
