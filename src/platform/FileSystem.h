#pragma once

#include "platform/ReadableFile.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace vexo::platform {

// Attribute bits of an entry. The numbering is the one the settings, colour
// rules and key conditions were written for; DESIGN maps them to Linux:
// read-only = the owner has no write bit, hidden = the name starts with '.',
// system = device, FIFO or socket, reparse point = symbolic link.
namespace FileAttribute {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t ReparsePoint = 0x400;
constexpr std::uint32_t Compressed = 0x800;
constexpr std::uint32_t CloudOnly = 0x400000;
} // namespace FileAttribute

constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;
constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003;

enum class FileType : std::uint8_t {
    Regular,
    Directory,
    Symlink,
    Fifo,
    Socket,
    CharDevice,
    BlockDevice,
    Other,
};

// What a listing or a status query learns about one item. For a symbolic
// link the type is Symlink and targetType tells what it points to (Other when
// it dangles or loops); attributes then carry ReparsePoint, plus Directory
// when the target is a folder, and size is the target's.
struct FileStatus {
    FileType type = FileType::Other;
    FileType targetType = FileType::Other;
    std::uint32_t attributes = 0;
    std::uint32_t reparseTag = 0;
    std::int64_t created = 0; // seconds since 1970 UTC; 0 when the file system keeps none
    std::int64_t accessed = 0;
    std::int64_t written = 0;
    std::uint32_t writtenNanoseconds = 0;
    std::uint64_t size = 0;
    std::uint64_t allocated = 0; // bytes on the disk (less than size for a sparse or compressed file)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0; // permission bits (07777)

    bool isDirectory() const { return attributes & FileAttribute::Directory; }
};

struct DirectoryItem {
    QString name;
    FileStatus status;
};

// Receives the items of a listing one by one, on the thread that lists.
class DirectoryVisitor {
public:
    virtual ~DirectoryVisitor() = default;
    virtual void onItem(const DirectoryItem &item) = 0;
};

// Lets the thread that waits for a listing stop it and watch it.
struct ListingControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::int64_t> itemsRead{0};
};

struct ListingSummary {
    // Items the folder named but whose status could not be read (vanished
    // between listing and status, an I/O error): left out, counted here.
    int unreadableItems = 0;
    int lastItemError = 0;
};

// What kind of medium a mounted file system lives on.
enum class DriveType : std::uint8_t { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

// One mounted file system, from /proc/self/mountinfo.
struct MountPoint {
    QString mountPoint; // without a trailing '/', except the root "/"
    QString fileSystemType;
    QString source;     // device or remote name ("/dev/sda2", "nas:/export")
    QString label;      // volume label, "" when none is known
    std::uint64_t device = 0; // major << 32 | minor, as FileStatus::device
    DriveType driveType = DriveType::Unknown;
    bool readOnly = false;
};

// Free and total space of the file system holding a path.
struct VolumeSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;    // available to this user
    std::uint32_t blockSize = 0;    // allocation unit
    std::uint32_t sectorSize = 0;   // the device's logical sector; 0 when unknown
};

// Told how a copy advances, on the thread that copies.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;
    // done of total bytes of the current item are copied; called with done
    // 0 when an item starts, then after every block. false stops the copy,
    // which then fails with Error::cancelled().
    virtual bool onProgress(std::uint64_t total, std::uint64_t done) = 0;
};

struct CopyOptions {
    // An existing target is replaced by renaming the finished copy over it;
    // without, the copy fails with EEXIST when the target is there.
    bool replace = false;
    // The data is on the disk before the target's name shows it (the
    // source goes afterwards, or an old target is replaced).
    bool durable = false;
    // Reserve the target's whole size before the data is written.
    bool reserveSpace = false;
};

// Where moveToTrash put an item: the trash folder (holding files/ and
// info/, ending in '/') and the item's name in its files/ folder.
struct TrashedItem {
    QString trashFolder;
    QString nameInTrash;
};

// The times setTimes gives an item; none leaves that time as it is.
struct ItemTimes {
    std::optional<std::int64_t> accessed; // seconds since 1970 UTC
    std::optional<std::int64_t> written;
};

// Holds an advisory lock on a folder until destroyed.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

// The seam between the program and the file system. Every call does a whole
// task and absorbs the soft cases; tests install their own implementation
// (often a subclass of the real one) to inject faults that root cannot make
// happen with chmod. All functions are safe to call from any thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    enum class Links { Follow, NoFollow };

    // Lists a folder whole ("." and ".." included, as the kernel gives them),
    // calling visitor for each item it could read. Fails when the folder
    // cannot be opened or read at all; an item that cannot be read is counted
    // in the summary and skipped. Returns Error::cancelled() when control was
    // cancelled.
    virtual Result<ListingSummary> listDirectory(const QString &folder, DirectoryVisitor &visitor,
                                                 ListingControl *control) = 0;

    virtual Result<FileStatus> status(const QString &path, Links links) = 0;

    // Reads a regular file whole, up to maxBytes (more is an error, EFBIG).
    // A FIFO or device is refused (EINVAL) without blocking.
    virtual Result<QByteArray> readFile(const QString &path, std::int64_t maxBytes) = 0;

    // Reads at most maxBytes of a regular file: its first bytes, or with
    // fromEnd its last ones (the whole file when it is shorter). A symbolic
    // link, a FIFO or a device is refused (ELOOP, EINVAL) without blocking.
    virtual Result<QByteArray> readFilePart(const QString &path, std::int64_t maxBytes, bool fromEnd) = 0;

    // The first maxBytes of a regular file (header checks, the status bar).
    Result<QByteArray> readFileHead(const QString &path, std::int64_t maxBytes)
    {
        return readFilePart(path, maxBytes, false);
    }

    // Opens a regular file for reads at any offset (the viewer's windows).
    // A FIFO, socket, device or folder is refused (EINVAL, EISDIR) without
    // blocking; a symbolic link is followed to a regular file.
    virtual Result<std::unique_ptr<ReadableFile>> openForReading(const QString &path) = 0;

    // Replaces path with data so that a reader sees the old or the new file,
    // never a part: a temporary file in the same folder, fsync, rename. A link
    // at path is followed so that the link stays. The old mode is kept.
    virtual Result<void> replaceFile(const QString &path, const QByteArray &data) = 0;

    // Creates the folder and missing parents (mode 0700 for new ones when
    // privateMode, else 0777 less the umask). Existing folders are fine.
    virtual Result<void> makeDirectories(const QString &path, bool privateMode) = 0;

    // Whether a new file can be created in folder (tried for real).
    virtual bool canCreateFileIn(const QString &folder) = 0;

    // Waits for an exclusive advisory lock on folder (shared by every
    // instance of the program that writes files there).
    virtual Result<std::unique_ptr<FolderLock>> lockFolder(const QString &folder) = 0;

    virtual Result<QList<MountPoint>> mounts() = 0;
    virtual Result<VolumeSpace> volumeSpace(const QString &path) = 0;

    // The process's current folder, ending in '/'.
    virtual QString currentDirectory() = 0;

    // --- copying and moving (every item is named by an absolute path) ------
    // Copies one item that is no folder: a regular file's content (holes of
    // a sparse file stay holes; the file system may share or copy the
    // blocks itself), a symbolic link as a link (never followed), a FIFO or
    // socket as a new one, a device as a new node (EPERM where that is not
    // allowed). Times with nanoseconds, the permission bits and, when the
    // user may set it, the owner follow the source (setuid and setgid only
    // with the owner). The target shows whole or not at all: a failed or
    // cancelled copy leaves an existing target as it was and no temporary
    // file behind. Copying an item onto itself (the same device and inode,
    // a hard link included) fails with kSameFileMessage; a source that
    // changes size meanwhile with kSourceChangedMessage.
    virtual Result<void> copyItem(const QString &source, const QString &target, const CopyOptions &options,
                                  CopyObserver *observer) = 0;
    // Moves an item: within a file system one rename (a folder with all it
    // holds; an existing target, with options.replace, is replaced
    // atomically). Across file systems an item that is no folder is copied
    // durably, its size checked, and only then is the source deleted; a
    // folder fails with EXDEV (its content is moved item by item).
    virtual Result<void> moveItem(const QString &source, const QString &target, const CopyOptions &options,
                                  CopyObserver *observer) = 0;
    // Makes one folder (its parent must exist); EEXIST when the name is
    // taken.
    virtual Result<void> createDirectory(const QString &path) = 0;
    // Gives target the times, permission bits and (when allowed) the owner
    // of source; links are not followed.
    virtual Result<void> copyAttributes(const QString &source, const QString &target) = 0;
    // Unlinks an item that is no folder (EISDIR for one); its mode is never
    // needed or changed.
    virtual Result<void> removeFile(const QString &path) = 0;
    // Removes an empty folder.
    virtual Result<void> removeDirectory(const QString &path) = 0;
    // Whether path is folder or lies below it, by the folders' identities:
    // links and ".." on the way are resolved, a part of path that does not
    // exist yet is taken as written. Fails when folder cannot be resolved.
    virtual Result<bool> isWithinFolder(const QString &path, const QString &folder) = 0;

    // --- deleting, renaming and changing items ---------------------------
    // Removes root + relativePath ('/'-separated, no trailing '/'): an item
    // that is no folder, or with directory an empty folder. No symbolic
    // link is followed and no other mounted file system entered below root
    // (ELOOP, EXDEV), so a folder swapped for a link while a tree is being
    // deleted never leads the removal elsewhere; the last part, a link
    // included, is removed itself. ENOTDIR or EISDIR when the item is not of
    // the kind asked for.
    virtual Result<void> removeBelow(const QString &root, const QString &relativePath, bool directory) = 0;
    // Gives an item a new name without ever replacing another item: EEXIST
    // when target names something else. A target that is the source itself
    // under another letter case (a file system that ignores case) is
    // renamed as asked.
    virtual Result<void> renameItem(const QString &source, const QString &target) = 0;
    // Whether path (not followed when it is a link) is the root of a
    // mounted file system.
    virtual Result<bool> isMountPoint(const QString &path) = 0;
    // Read-only as the owner's write bit: sets or clears that bit alone, only
    // when it changes, never through a symbolic link (kLinkModeMessage).
    virtual Result<void> setReadOnly(const QString &path, bool readOnly) = 0;
    // Sets the times given (whole seconds) on the item itself, a link
    // included, without opening it.
    virtual Result<void> setTimes(const QString &path, const ItemTimes &times) = 0;
    // The target a symbolic link names, as written.
    virtual Result<QString> readLink(const QString &path) = 0;

    // The freedesktop trash: the trash folder in which path would go, ending
    // in '/' - the home trash ($XDG_DATA_HOME/Trash) for items on its file
    // system, else $topdir/.Trash/$uid (when .Trash is a sticky folder and no
    // link) or $topdir/.Trash-$uid of the item's mounted file system, made
    // when missing. kNoTrashMessage when none can be used (a read-only file
    // system, an item inside the trash itself).
    virtual Result<QString> trashFor(const QString &path) = 0;
    // Moves the item (a folder with all it holds) into its trash with the
    // info file a desktop restores it by (the original path, the deletion
    // time). A name taken in the trash gets a number; a long one is
    // shortened so that its info file can exist. Never replaces anything.
    virtual Result<TrashedItem> moveToTrash(const QString &path) = 0;

    // The messages of the seam's own refusals (Error::messageId).
    static constexpr int kSameFileMessage = 62101;
    static constexpr int kSourceChangedMessage = 62102;
    static constexpr int kLinkModeMessage = 62301;
    static constexpr int kNoTrashMessage = 62302;
};

// The file system the program uses: the real one unless a test replaced it.
FileSystem &fileSystem();

// The real implementation (for tests that wrap it).
FileSystem &realFileSystem();

// Installs a replacement for the lifetime of the object (tests).
class ScopedFileSystemOverride {
public:
    explicit ScopedFileSystemOverride(FileSystem &replacement);
    ~ScopedFileSystemOverride();
    ScopedFileSystemOverride(const ScopedFileSystemOverride &) = delete;
    ScopedFileSystemOverride &operator=(const ScopedFileSystemOverride &) = delete;

private:
    FileSystem *m_previous;
};

} // namespace vexo::platform
