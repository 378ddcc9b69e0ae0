#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <vector>

namespace vexo::platform {

namespace detail {
class CopyEngine;
}

// The real file system: getdents64 and statx on folder handles, atomic
// replacement through a temporary file. Tests subclass it and override the
// two per-item hooks to make a listing fail part-way.
class PosixFileSystem : public FileSystem {
public:
    Result<ListingSummary> listDirectory(const QString &folder, DirectoryVisitor &visitor,
                                         ListingControl *control) override;
    Result<FileStatus> status(const QString &path, Links links) override;
    Result<QByteArray> readFile(const QString &path, std::int64_t maxBytes) override;
    Result<QByteArray> readFilePart(const QString &path, std::int64_t maxBytes, bool fromEnd) override;
    Result<std::unique_ptr<ReadableFile>> openForReading(const QString &path) override;
    Result<void> replaceFile(const QString &path, const QByteArray &data) override;
    Result<void> makeDirectories(const QString &path, bool privateMode) override;
    bool canCreateFileIn(const QString &folder) override;
    Result<std::unique_ptr<FolderLock>> lockFolder(const QString &folder) override;
    Result<QList<MountPoint>> mounts() override;
    Result<VolumeSpace> volumeSpace(const QString &path) override;
    QString currentDirectory() override;
    Result<void> copyItem(const QString &source, const QString &target, const CopyOptions &options,
                          CopyObserver *observer) override;
    Result<void> moveItem(const QString &source, const QString &target, const CopyOptions &options,
                          CopyObserver *observer) override;
    Result<void> createDirectory(const QString &path) override;
    Result<void> copyAttributes(const QString &source, const QString &target) override;
    Result<void> removeFile(const QString &path) override;
    Result<void> removeDirectory(const QString &path) override;
    Result<bool> isWithinFolder(const QString &path, const QString &folder) override;
    Result<void> removeBelow(const QString &root, const QString &relativePath, bool directory) override;
    Result<void> renameItem(const QString &source, const QString &target) override;
    Result<bool> isMountPoint(const QString &path) override;
    Result<void> setReadOnly(const QString &path, bool readOnly) override;
    Result<void> setTimes(const QString &path, const ItemTimes &times) override;
    Result<QString> readLink(const QString &path) override;
    Result<QString> trashFor(const QString &path) override;
    Result<TrashedItem> moveToTrash(const QString &path) override;

    // What one copy carries from block to block.
    struct TransferState {
        bool inKernel = true;     // copy_file_range works for this pair
        std::vector<char> buffer; // for reads and writes, once it does not
    };

protected:
    friend class detail::CopyEngine;

    // Fills buffer with raw directory records of the open folder; returns the
    // byte count, 0 at the end, or -errno.
    virtual long readDirectoryRecords(int folderHandle, char *buffer, unsigned long size);
    // Reads the status of name inside the open folder; returns 0 or an errno.
    virtual int statusAt(int folderHandle, const char *name, FileStatus &status);
    // Copies up to length bytes at offset from the open file in to the same
    // offset of out (copy_file_range, else pread and pwrite); returns the
    // byte count (0 at the source's end) or -errno.
    virtual long transferData(int in, int out, std::int64_t offset, std::size_t length, TransferState &state);
    // Called when a copy's data and attributes are complete, just before
    // its name appears at target; an errno fails the copy there.
    virtual int beforeCommit(const QString &target);
};

} // namespace vexo::platform
