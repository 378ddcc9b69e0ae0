#pragma once

#include "platform/FileSystem.h"

namespace vexo::platform {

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

protected:
    // Fills buffer with raw directory records of the open folder; returns the
    // byte count, 0 at the end, or -errno.
    virtual long readDirectoryRecords(int folderHandle, char *buffer, unsigned long size);
    // Reads the status of name inside the open folder; returns 0 or an errno.
    virtual int statusAt(int folderHandle, const char *name, FileStatus &status);
};

} // namespace vexo::platform
