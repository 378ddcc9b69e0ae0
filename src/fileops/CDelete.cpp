/*
 * Deletes the entries a logged walk hands over, either into the trash as a whole or directly from
 * the file system. Run starts the walk, which calls OnDirectory and OnFile; directly deleted
 * folders go back into the walk through DescendDirectory and are removed once emptied. A return of
 * 1 tells the walk that the entry is gone, 0 that it stayed. Cancel, from the session or from an
 * error box, sets the abort state that is tested between the steps.
 */
#include "fileops/CDelete.h"

#include "fileops/OperationChannel.h"
#include "fileops/OperationPrompt.h"
#include "pane/CDirView.h"
#include "platform/FileSystem.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextDelete = 413;
constexpr int kTextRemoveDirectory = 412;

} // namespace

CDelete::CDelete(OperationServices &services, bool toTrash) : CFileBox(services), m_toTrash(toTrash) {}

// Since this is not empty, CFileBox::OnWalkError shows a box, besides the log line, for a folder
// that could not be read.
QString CDelete::OperationCaption() const
{
    return uiText(kTextRemoveDirectory);
}

void CDelete::Run(CDirView &pane)
{
    // Must come before the walk: only a pumping walk reads the cancel request and leaves the UI
    // thread for a worker.
    SetPumping(true);
    {
        // Around the logged walk, so that the line about a stop goes into
        // the same session.
        const SessionScope session(*this);
        RunOnPaneLogged(pane, MarkSelection::MarkedOrCursor);
        if (isAborted())
            AppendLog(uiText(kStoppedMessage), true);
    }
    // Asked after the scope above has closed, so the box comes up when the session is over.
    if (isAborted())
        showOperationMessage(services(), {uiText(kTextDelete), Error::fromErrno(ECANCELED).systemText(),
                                          MessageRequest::Icon::Error, MessageRequest::Buttons::Ok});
    if (services().channel)
        services().channel->showPrompt();
}

void CDelete::logDeleted(const QString &path, bool isDirectory)
{
    AppendLog(path, true);
    AppendLog(isDirectory ? QStringLiteral("  ... Deleted Directory") : QStringLiteral("  ... Deleted"), false);
}

// Cancel only sets the abort state; callers still return 0 themselves, and the walk stops at its
// next test.
void CDelete::reportFailure(int caption, const QString &path, const Error &error)
{
    AppendLog(path, true);
    AppendLog(QStringLiteral("  ... Error"), false);
    if (ShowOperationError(uiText(caption), path, OpOutcome::of(OpFailure::SystemError, error))
        == MessageAnswer::Cancel)
        SetAborted();
}

bool CDelete::refuseMountPoint(const QString &path)
{
    platform::FileSystem &fs = platform::fileSystem();
    const Result<bool> mountPoint = fs.isMountPoint(path);
    bool refused = mountPoint && *mountPoint;
    // Moved whole, a folder would take a mount inside it into the trash.
    if (!refused && m_toTrash) {
        // The mount list is read for the first folder that gets here and kept for the later ones
        // of this object.
        if (!m_mountPoints) {
            m_mountPoints.emplace();
            if (Result<QList<platform::MountPoint>> mounts = fs.mounts())
                for (const platform::MountPoint &mount : *mounts)
                    m_mountPoints->append(mount.mountPoint);
        }
        // The slash keeps siblings apart: for "/a/data" a mount at "/a/data/disk" refuses the
        // folder, one at "/a/database" does not.
        const QString below = path + u'/';
        for (const QString &mountPoint : *m_mountPoints)
            refused = refused || mountPoint.startsWith(below);
    }
    if (refused)
        reportFailure(kTextRemoveDirectory, path, Error::withMessage(kMountPointMessage, path));
    return refused;
}

int CDelete::moveToTrash(const QString &path, bool isDirectory)
{
    const Result<platform::TrashedItem> moved = platform::fileSystem().moveToTrash(path);
    if (!moved) {
        reportFailure(isDirectory ? kTextRemoveDirectory : kTextDelete, path, moved.error());
        return 0;
    }
    logDeleted(path, isDirectory);
    return 1;
}

int CDelete::OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &)
{
    const QString path = sourceDirectory + name;
    if (m_toTrash)
        return moveToTrash(path, false);
    // Cuts the walked part off the end to get the folder the walk began in: "/a/b/c/" with the
    // relative part "b/c/" gives "/a/". This holds because DescendDirectory appends the same name
    // to both paths.
    const QString root = sourceDirectory.left(sourceDirectory.size() - relativeDirectory.size());
    const Result<void> removed = platform::fileSystem().removeBelow(root, relativeDirectory + name, false);
    if (!removed) {
        reportFailure(kTextDelete, path, removed.error());
        return 0;
    }
    logDeleted(path, false);
    return 1;
}

int CDelete::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                         const CFileInfo &entry)
{
    const QString path = sourceDirectory + name;
    // Tested before anything is emptied or moved, and again for each subfolder the walk comes to.
    if (refuseMountPoint(path))
        return 0;
    if (m_toTrash)
        return moveToTrash(path, true);
    const QString root = sourceDirectory.left(sourceDirectory.size() - relativeDirectory.size());
    platform::FileSystem &fs = platform::fileSystem();
    // Removed even when some of its content failed: the error then says
    // that the folder is not empty, after the box about the content.
    int emptied = DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
    // A stopped walk leaves the folder half emptied, so it is neither removed nor reported as an
    // error.
    if (isAborted())
        return 0;
    Result<void> removed = fs.removeBelow(root, relativeDirectory + name, true);
    // Something arrived while the folder was being emptied: once more.
    if (!removed && removed.error().errorCode == ENOTEMPTY && emptied == 1) {
        // Only reached when the first pass handled every entry; after a failed entry a second pass
        // would just repeat its error box. There is no third try.
        emptied = DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
        if (isAborted())
            return 0;
        removed = fs.removeBelow(root, relativeDirectory + name, true);
    }
    if (!removed) {
        reportFailure(kTextRemoveDirectory, path, removed.error());
        return 0;
    }
    logDeleted(path, true);
    return 1;
}

} // namespace vexo
