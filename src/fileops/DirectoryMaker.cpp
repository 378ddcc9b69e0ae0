/*
 * Asks for a folder name until one is usable or the user gives up, then makes that folder in the
 * pane's folder. A virtual pane goes through VirtualTransfer and a real one through
 * DestinationQuery. Both ways end in the new path with a slash added, or in an empty string.
 */
#include "fileops/DirectoryMaker.h"

#include "fileops/DestinationQuery.h"
#include "fileops/NewName.h"
#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "fileops/VirtualTransfer.h"
#include "pane/CDirView.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextMakeDirectory = 402;
constexpr std::uint16_t kEnterNewDirectory = 0x10; // AutoMoveFlag

} // namespace

bool DirectoryMaker::entersNewDirectory(const OperationServices &services)
{
    return services.settings.Option.AutoMoveFlag & kEnterNewDirectory;
}

QString DirectoryMaker::MakeDirectory(OperationServices &services, CDirView &pane)
{
    if (!services.ui)
        return {};
    const CDirView::WorkingScope working(pane);
    for (;;) {
        const std::optional<QString> name = services.ui->askDirectoryName();
        if (!name || name->isEmpty())
            return {};
        // The result is 0 for a usable name and otherwise the string id of the refusal, so it
        // serves as both test and message.
        if (const int problem = newNameProblem(*name)) {
            showOperationMessage(services, {uiText(kTextMakeDirectory), uiText(problem), MessageRequest::Icon::Warning,
                                            MessageRequest::Buttons::Ok});
            continue;
        }
        // Joined without a separator, so the pane's path must already end in one: "/a/" and "sub"
        // give "/a/sub".
        const QString path = pane.path() + *name;
        if (pane.virtualKind() != 0) {
            // Having no VirtualTransfer is turned into an ENOTSUP error, so it takes the same
            // reporting path below and comes out as Unsupported.
            const Result<void> made = services.virtualTransfer
                ? services.virtualTransfer->createFolder(path, pane.virtualKind())
                : Result<void>(Error::fromErrno(ENOTSUP, path));
            if (!made) {
                const OpFailure failure =
                    made.error().errorCode == ENOTSUP ? OpFailure::Unsupported : OpFailure::ArchiveError;
                showOperationError(services, uiText(kTextMakeDirectory), path, OpOutcome::of(failure, made.error()));
                return {};
            }
            return path + u'/';
        }
        // No question is asked, since the name was just entered, and a failure shows its own error
        // box, so nothing is reported here.
        if (!DestinationQuery::CreateDirectoryAsk(services, path, QString(), false, true))
            return {};
        return path + u'/';
    }
}

} // namespace vexo
