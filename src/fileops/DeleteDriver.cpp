/*
 * Decides whether a pane's selection is deleted and by which route. After the optional first
 * question, virtual folders other than portable devices are handled by the archive service from a
 * list of items. The rest goes to CDelete, and a missing trash can turn that into a permanent
 * delete if the user agrees. Any refusal on the way returns before something is deleted.
 */
#include "fileops/DeleteDriver.h"

#include "fileops/CDelete.h"
#include "fileops/CResponseFile.h"
#include "fileops/DestinationQuery.h"
#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "fileops/VirtualTransfer.h"
#include "pane/CDirView.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr std::uint16_t kAskDelete = 0x4;          // QueryFlag
constexpr std::uint16_t kAskWithoutTrash = 0x20;   // QueryFlag
constexpr int kTextDelete = 391;
constexpr int kTextReallyDelete = 205;

bool hasSelection(const CDirView &pane)
{
    const CFileInfo *cursor = pane.cursorEntry();
    return pane.markCount() > 0 || (cursor && !cursor->isParent());
}

// The first entry the delete would visit, for asking where its trash is.
const CFileInfo *firstSelected(const CDirView &pane)
{
    // May return the cursor entry unchecked, because DeleteSelection has already used hasSelection
    // to rule out ".." and a missing cursor.
    if (pane.markCount() == 0)
        return pane.cursorEntry();
    const CFileInfoArray &entries = pane.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).mark && !entries.at(i).isParent())
            return &entries.at(i);
    }
    return nullptr;
}

// Any answer other than Yes counts as a refusal.
bool askYesNo(OperationServices &services, const QString &text)
{
    MessageRequest question{uiText(kTextDelete), text, MessageRequest::Icon::Question,
                            MessageRequest::Buttons::YesNo, true};
    return showOperationMessage(services, question) == MessageAnswer::Yes;
}

void deleteInVirtualFolder(OperationServices &services, CDirView &pane)
{
    CResponseFile list(services, CResponseFile::kFolderByName);
    if (!list.write(pane, MarkSelection::MarkedOrCursor))
        return;
    // A missing archive service is turned into ENOTSUP, so it is reported as unsupported just like
    // a module that cannot delete.
    const Result<void> deleted = services.virtualTransfer
        ? services.virtualTransfer->deleteItems(pane.path(), pane.virtualKind(), list.items())
        : Result<void>(Error::fromErrno(ENOTSUP, pane.path()));
    if (!deleted) {
        const OpFailure failure = deleted.error().errorCode == ENOTSUP ? OpFailure::Unsupported : OpFailure::ArchiveError;
        showOperationError(services, uiText(kTextDelete), pane.path(), OpOutcome::of(failure, deleted.error()));
    }
    // Done after a failure too, since some of the items may be gone already.
    if (services.reread)
        services.reread(pane);
}

} // namespace

bool DeleteDriver::ConfirmWithoutRecycleBin(OperationServices &services)
{
    if (!(services.settings.Option.QueryFlag & kAskWithoutTrash))
        return true;
    return askYesNo(services, uiText(kTextReallyDelete));
}

void DeleteDriver::DeleteSelection(OperationServices &services, CDirView &pane, bool useTrash)
{
    if (!hasSelection(pane))
        return;
    const CDirView::WorkingScope working(pane);
    if ((services.settings.Option.QueryFlag & kAskDelete)
        && !DestinationQuery::QueryDestination(services, pane, DestinationQuery::kDelete, {}))
        return;

    const int kind = pane.virtualKind();
    if (kind != 0 && kind != kPortableDeviceKind) {
        if (ConfirmWithoutRecycleBin(services))
            deleteInVirtualFolder(services, pane);
        return;
    }
    if (useTrash) {
        // The first entry stands for the whole selection. If there is none, an empty success takes
        // its place and no question about the trash comes up.
        const CFileInfo *first = firstSelected(pane);
        const Result<QString> trash =
            first ? platform::fileSystem().trashFor(pane.path() + first->name()) : Result<QString>(QString());
        // Other trash errors raise no question here: useTrash stays set and CDelete goes ahead
        // with it.
        if (!trash && trash.error().messageId == platform::FileSystem::kNoTrashMessage) {
            if (!askYesNo(services, uiText(kNoTrashQuestion)))
                return;
            // The user has just agreed to a permanent delete, so ConfirmWithoutRecycleBin is not
            // asked on top.
            useTrash = false;
        }
    } else if (!ConfirmWithoutRecycleBin(services)) {
        return;
    }
    CDelete(services, useTrash).Run(pane);
}

} // namespace vexo
