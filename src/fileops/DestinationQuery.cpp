/*
 * Asks the questions that come before a copy, move, delete or unpack and turns the typed text into
 * a usable destination. QueryDestination looks up the request's texts, shows either a plain
 * question or the destination dialog, completes the path and then makes sure that a real folder
 * exists, creating it if the user agrees. Its callers go ahead only when they get a Choice back.
 */
#include "fileops/DestinationQuery.h"

#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/PlacePath.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

namespace vexo {

namespace {

constexpr int kTextAskCursor = 400;
constexpr int kTextAskMarked = 396;
constexpr int kTextAskCreate = 401;
constexpr int kTextMakeDirectory = 402;

struct RequestTexts {
    int code;
    int caption;
    int label; // 0: none
};
// A label of 0 also selects the form of the question: QueryDestination then shows a message box
// and asks for no destination.
constexpr RequestTexts kRequests[] = {
    {DestinationQuery::kCopy, 387, 388},   {DestinationQuery::kMove, 389, 390},
    {DestinationQuery::kDelete, 391, 0},   {DestinationQuery::kUnpack, 392, 393},
    {DestinationQuery::kIshUnpack, 394, 395},
};

// Only the low byte picks the row, so flags above it, combined with the code, do not disturb the
// lookup. An unknown code gets the texts of a copy.
const RequestTexts &textsOf(int request)
{
    const int code = request & 0xFF;
    for (const RequestTexts &texts : kRequests) {
        if (texts.code == code)
            return texts;
    }
    return kRequests[0];
}

// Links are followed, so a link to a missing folder counts as absent, as does a path whose status
// cannot be read.
bool exists(const QString &path)
{
    return platform::fileSystem().status(path, platform::FileSystem::Links::Follow).ok();
}

} // namespace

QString DestinationQuery::captionOf(int request)
{
    return uiText(textsOf(request).caption);
}

QString DestinationQuery::questionText(int request, const CDirView &pane)
{
    const QString caption = captionOf(request);
    const CFileInfo *cursor = pane.cursorEntry();
    // kNameCursor names the cursor entry even when others are marked. Both values go into one
    // arg() call, which replaces them in a single pass, so a file name containing "%2" is not
    // itself filled in.
    if (pane.markCount() == 0 || (request & kNameCursor))
        return uiText(kTextAskCursor).arg(cursor ? cursor->name() : QString(), caption);
    return TextFormat::format(uiText(kTextAskMarked), {caption});
}

// With paneFolder /home/a/ and otherFolder /srv/, "new" becomes /home/a/new/, or /srv/new/ when
// bit 0x2 is set, and "/tmp" becomes /tmp/. Empty text stays empty, which QueryDestination treats
// as a cancel.
QString DestinationQuery::completeDestination(const QString &typed, const QString &paneFolder,
                                              const QString &otherFolder, std::uint16_t queryDestOpt,
                                              const DriveSlotTable &driveSlots)
{
    QString destination = typed;
    if (destination.isEmpty())
        return destination;
    // Checked before the relative case, which would otherwise append the drive form to a folder.
    // The letter's case does not matter, and a letter without a slot is handled like other text.
    if (PlacePath::isDriveForm(destination)) {
        if (const DriveSlot *slot = driveSlots.slotForLetter(destination.at(0).toUpper()))
            return slot->folder;
    }
    if (!destination.startsWith(u'/') && !PlacePath::isProtocolPath(destination))
        destination = PlacePath::withTrailingSeparator((queryDestOpt & 0x2) ? otherFolder : paneFolder) + destination;
    return PlacePath::withTrailingSeparator(destination);
}

// No value means that the operation must not start: the user declined, there is no user interface,
// the destination was empty, or its folder is missing and was not created.
std::optional<DestinationQuery::Choice> DestinationQuery::QueryDestination(OperationServices &services,
                                                                           CDirView &pane, int request,
                                                                           const QString &preset)
{
    const RequestTexts &texts = textsOf(request);
    const QString caption = uiText(texts.caption);
    const QString question = questionText(request, pane);
    Choice choice;
    if (texts.label == 0) {
        MessageRequest box{caption, question, MessageRequest::Icon::Question, MessageRequest::Buttons::YesNoCancel};
        if (showOperationMessage(services, box) != MessageAnswer::Yes)
            return std::nullopt;
        // The choice is empty here, so callers should look only at whether there is one.
        return choice;
    }

    HistoryStore &history = pane.services().history;
    // Both panes' folders are added before the dialog opens, so that its edit box can offer them
    // from the history.
    history.addWork(pane.path());
    if (const CDirView *other = pane.otherPane())
        history.addWork(other->path());
    if (!services.ui)
        return std::nullopt;
    DestinationRequest dialog;
    dialog.caption = caption;
    dialog.question = question;
    dialog.label = uiText(texts.label);
    dialog.destination = preset;
    dialog.extended = request & kExtended;
    dialog.focusOnEdit = services.settings.Option.QueryDestOpt & 0x1;
    const std::optional<DestinationAnswer> answer = services.ui->askDestination(dialog);
    if (!answer)
        return std::nullopt;
    if (!answer->destination.isEmpty())
        history.addWork(answer->destination);
    choice.include = answer->include;
    choice.exclude = answer->exclude;
    const CDirView *other = pane.otherPane();
    choice.destination = completeDestination(answer->destination, pane.path(), other ? other->path() : pane.path(),
                                             services.settings.Option.QueryDestOpt, pane.driveSlots());
    if (choice.destination.isEmpty())
        return std::nullopt;
    // Tested before the existence check, because a path inside an archive is no real folder that
    // could be looked up or created below.
    if (services.virtualTransfer) {
        choice.place = services.virtualTransfer->splitPlace(choice.destination);
        if (choice.place.isVirtual())
            return choice;
    }
    if (!exists(choice.destination) && !CreateDirectoryAsk(services, choice.destination, caption, true, true))
        return std::nullopt;
    return choice;
}

// Creates the last level only; CreateDirectoryPath is the one that makes missing parents first.
// Returns false both when the user declines and when the creation fails.
bool DestinationQuery::CreateDirectoryAsk(OperationServices &services, const QString &path, const QString &caption,
                                          bool ask, bool report)
{
    if (ask) {
        MessageRequest box{caption, TextFormat::format(uiText(kTextAskCreate), {path}),
                           MessageRequest::Icon::Question, MessageRequest::Buttons::YesNoCancel};
        if (showOperationMessage(services, box) != MessageAnswer::Yes)
            return false;
    }
    QString folder = path;
    // Strips trailing slashes but keeps the root: "/a/b//" becomes "/a/b" and "/" stays.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    Result<void> made = platform::fileSystem().createDirectory(folder);
    if (!made) {
        if (report)
            showOperationError(services, uiText(kTextMakeDirectory), path,
                               OpOutcome::of(OpFailure::SystemError, made.error()));
        return false;
    }
    return true;
}

// Works from the top down by recursion. For /a/b/c with only /a present, the call for /a/b finds
// its parent, creates /a/b and returns, and then /a/b/c is created. The question comes once at
// most, for the full path, since the inner calls pass false for ask. If a level fails, those above
// it stay.
bool DestinationQuery::CreateDirectoryPath(OperationServices &services, const QString &path, const QString &caption,
                                           bool ask, bool report)
{
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (ask) {
        MessageRequest box{caption, TextFormat::format(uiText(kTextAskCreate), {folder}),
                           MessageRequest::Icon::Question, MessageRequest::Buttons::YesNoCancel};
        if (showOperationMessage(services, box) != MessageAnswer::Yes)
            return false;
    }
    const qsizetype slash = folder.lastIndexOf(u'/');
    // For "/a" or a name without a slash the parent is empty, which ends the recursion.
    const QString parent = slash > 0 ? folder.left(slash) : QString();
    if (!parent.isEmpty() && !exists(parent) && !CreateDirectoryPath(services, parent, caption, false, report))
        return false;
    return CreateDirectoryAsk(services, folder, caption, false, report);
}

} // namespace vexo
