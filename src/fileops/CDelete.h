#pragma once

#include "fileops/CFileBox.h"

#include <QStringList>

#include <optional>

namespace vexo {

// The own delete, a logged walk: each entry leaves "<path>  ... Deleted"
// ("  ... Deleted Directory" for a folder) or "  ... Error" in the log.
// Directly, a folder is emptied depth first and removed; removals stay
// below the pane's folder, never follow a symbolic link (a link is removed
// itself) and never enter another mounted file system (a mount point is
// refused with its own message). To the trash, every selected entry goes
// there whole, beside the info file that restores it. Real folders only.
class CDelete : public CFileBox {
public:
    CDelete(OperationServices &services, bool toTrash);

    // The marked entries or the cursor entry, logged, then the pane read
    // again; a walk stopped by Cancel leaves a line saying so and a box
    // that the operation was cancelled. Then the log's prompt.
    void Run(CDirView &pane);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

    // The reason of a refused mount point (Error::messageId).
    static constexpr int kMountPointMessage = 62300;
    // The log's line after a stopped walk.
    static constexpr int kStoppedMessage = 62304;

protected:
    QString OperationCaption() const override;

private:
    int moveToTrash(const QString &path, bool isDirectory);
    // Whether the folder is a mount point or holds one; says so when it is.
    bool refuseMountPoint(const QString &path);
    // Logs path with "  ... Error" and shows the error box; Cancel stops.
    void reportFailure(int caption, const QString &path, const Error &error);
    void logDeleted(const QString &path, bool isDirectory);

    bool m_toTrash;
    std::optional<QStringList> m_mountPoints; // read once a folder is trashed
};

} // namespace vexo
