/*
 * Runs the rename dialog in a loop until the user gives up or the rename succeeds, in the file
 * system or, for a pane with a virtual kind, through the virtual transfer. Each attempt passes the
 * name check, the search for another item of that name and the rename itself; a failure at any of
 * them shows a message and asks again. RenameMarks calls RenameEntry for one index after another,
 * which works because a rename edits the pane's entry in place and the reread waits until the end.
 */
#include "fileops/RenameDriver.h"

#include "fileops/NewName.h"
#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "fileops/VirtualTransfer.h"
#include "pane/CDirView.h"
#include "pane/PaneChange.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <cerrno>
#include <vector>

namespace vexo {

namespace {

constexpr int kTextRename = 420;
constexpr int kTextExists = 213;

void showText(OperationServices &services, const QString &text, MessageRequest::Icon icon)
{
    showOperationMessage(services, {uiText(kTextRename), text, icon, MessageRequest::Buttons::Ok});
}

// Whether another item than the entry itself has the new name. Real
// folders compare the items; a letter-case change of the same item is no
// other item.
bool isTakenByAnother(OperationServices &services, const CDirView &pane, const QString &oldPath,
                      const QString &newPath)
{
    if (pane.virtualKind() != 0) {
        if (!services.virtualTransfer || !services.virtualTransfer->memberInfo(newPath, pane.virtualKind()))
            return false;
        // Here the paths alone decide, ignoring case; no device or inode is compared.
        return oldPath.compare(newPath, Qt::CaseInsensitive) != 0;
    }
    platform::FileSystem &fs = platform::fileSystem();
    // NoFollow looks at a link itself, so a link whose target is gone still counts as a taken
    // name.
    const Result<platform::FileStatus> taken = fs.status(newPath, platform::FileSystem::Links::NoFollow);
    // A status that cannot be read counts as free; the rename then has the final word.
    if (!taken)
        return false;
    const Result<platform::FileStatus> self = fs.status(oldPath, platform::FileSystem::Links::NoFollow);
    const bool sameItem = self && self->device == taken->device && self->inode == taken->inode;
    // The same inode is not enough: a hard link "b" of "a" is the same item under another name and
    // counts as taken. Renaming "a.txt" to "A.txt" where case does not matter finds the item
    // itself and goes through.
    return !sameItem || oldPath.compare(newPath, Qt::CaseInsensitive) != 0;
}

Result<void> renameItem(OperationServices &services, const CDirView &pane, const QString &oldPath,
                        const QString &newPath)
{
    if (pane.virtualKind() == 0)
        return platform::fileSystem().renameItem(oldPath, newPath);
    if (!services.virtualTransfer)
        return Error::fromErrno(ENOTSUP, oldPath);
    return services.virtualTransfer->renameMember(oldPath, newPath, pane.virtualKind());
}

QString failureText(OperationServices &services, const CDirView &pane, const Error &error)
{
    // The virtual transfer's text replaces the system text only when it has one.
    QString reason = error.systemText();
    if (pane.virtualKind() != 0 && services.virtualTransfer) {
        const QString module = services.virtualTransfer->errorText(error);
        if (!module.isEmpty())
            reason = module;
    }
    return QStringLiteral("Failed to rename\n") + reason;
}

} // namespace

RenameDriver::Outcome RenameDriver::RenameEntry(OperationServices &services, CDirView &pane, bool marksMode)
{
    // The index is used again after the dialog, so the entries must keep their order while it is
    // open.
    const int index = pane.cursor();
    const CFileInfo *cursor = pane.cursorEntry();
    if (!cursor || cursor->isParent() || !services.ui)
        return Outcome::Unchanged;
    const CDirView::WorkingScope working(pane);
    const QString oldName = cursor->name();
    const bool isDirectory = cursor->isDirectory();
    NameRequest request{uiText(kTextRename), oldName, isDirectory, marksMode, {}};
    const Outcome declined = marksMode ? Outcome::Skipped : Outcome::Unchanged;
    for (;;) {
        const NameAnswer answer = services.ui->askRename(request);
        if (answer.choice == NameAnswer::Choice::StopAll)
            return Outcome::StopAll;
        if (answer.choice != NameAnswer::Choice::Ok || answer.name == oldName)
            return declined;
        request.proposedName = answer.name;
        // The result is 0 for a usable name, else the id of the string that says what is wrong.
        if (const int problem = newNameProblem(answer.name)) {
            showText(services, uiText(problem), MessageRequest::Icon::Warning);
            continue;
        }
        // The name is appended directly, so the pane's path has to end with its separator.
        const QString oldPath = pane.path() + oldName;
        const QString newPath = pane.path() + answer.name;
        if (isTakenByAnother(services, pane, oldPath, newPath)) {
            showText(services, uiText(kTextExists), MessageRequest::Icon::Warning);
            continue;
        }
        const Result<void> renamed = renameItem(services, pane, oldPath, newPath);
        if (!renamed) {
            // Taken between the check and the rename.
            if (renamed.error().errorCode == EEXIST)
                showText(services, uiText(kTextExists), MessageRequest::Icon::Warning);
            else
                showText(services, failureText(services, pane, renamed.error()), MessageRequest::Icon::Error);
            continue;
        }
        CFileInfo &entry = pane.entries()[index];
        entry.setName(answer.name, isDirectory,
                      services.settings.Option.FilerOpt & FilerOptBit::NoDirectoryExtension);
        // The hidden flag follows the leading dot: "a" to ".a" sets it, ".a" to "a" clears it.
        entry.flags = answer.name.startsWith(u'.') ? (entry.flags | EntryFlag::Hidden)
                                                   : (entry.flags & ~EntryFlag::Hidden);
        if (services.paneChanged)
            services.paneChanged(pane, PaneChange::Lines | PaneChange::Status);
        return Outcome::Renamed;
    }
}

void RenameDriver::RenameMarks(OperationServices &services, CDirView &pane)
{
    if (pane.markCount() == 0) {
        if (RenameEntry(services, pane, false) == Outcome::Renamed && services.reread)
            services.reread(pane);
        return;
    }
    const CDirView::WorkingScope working(pane);
    const int start = pane.cursor();
    // The indices are gathered up front and have to stay valid through the loop, which is why the
    // reread comes after it.
    std::vector<int> marked;
    const CFileInfoArray &entries = pane.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).mark && !entries.at(i).isParent())
            marked.push_back(i);
    }
    for (const int index : marked) {
        pane.setCursor(index);
        pane.scrollCursorIntoView();
        if (services.paneChanged)
            services.paneChanged(pane, PaneChange::Cursor);
        // A skipped or unchanged entry does not end the run.
        if (RenameEntry(services, pane, true) == Outcome::StopAll)
            break;
    }
    pane.setCursor(start);
    if (services.paneChanged)
        services.paneChanged(pane, PaneChange::Cursor);
    // The pane is reread even when every entry was skipped.
    if (services.reread)
        services.reread(pane);
}

} // namespace vexo
