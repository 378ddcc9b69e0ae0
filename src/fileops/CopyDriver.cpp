/*
 * Runs the copy, move and duplicate commands up to the point where an operation object takes over.
 * CopyOrMove settles the destination first, from the other pane or from the dialog, and then picks
 * CPackCopy, CUnpackCopy or CCopy by which of the two sides is virtual. Once one of these has run,
 * finishTransfer brings the panes up to date. Duplicate keeps asking until it has a free name,
 * then copies a folder by its content or a single file through DuplicateFile.
 */
#include "fileops/CopyDriver.h"

#include "fileops/CCopy.h"
#include "fileops/CDuplicate.h"
#include "fileops/CPackCopy.h"
#include "fileops/CUnpackCopy.h"
#include "fileops/DestinationQuery.h"
#include "fileops/OperationChannel.h"
#include "fileops/OperationPrompt.h"
#include "fileops/OperationServices.h"
#include "fileops/VirtualTransfer.h"
#include "pane/BusyFlag.h"
#include "pane/CDirView.h"
#include "pane/CFileInfoArray.h"
#include "pane/PlacePath.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

namespace vexo {

namespace {

constexpr int kTextExtendedWithArchive = 187;
constexpr int kTextMoveOutOfArchive = 200;
constexpr int kTextMoveIntoArchive = 204;
constexpr int kTextDuplicateDirectory = 211;
constexpr int kTextDuplicateFile = 212;
constexpr int kTextNameTaken = 213;
constexpr std::uint32_t kRereadBeforeCopy = 0x80; // FilerOpt
constexpr std::uint16_t kAskBeforeCopy = 0x1;     // QueryFlag
constexpr std::uint16_t kAskBeforeMove = 0x2;
constexpr int kFtpKind = 11;
constexpr int kMtpKind = 12;

void tell(OperationServices &services, const QString &caption, int text)
{
    showOperationMessage(services, {caption, uiText(text), MessageRequest::Icon::Information,
                                    MessageRequest::Buttons::Ok});
}

// The one file of Duplicate File, copied to its new name.
class DuplicateFile : public CFileBox {
public:
    DuplicateFile(OperationServices &services, const QString &target)
        : CFileBox(services), m_target(target), m_progress(services.channel)
    {
    }
    // Returns 1 when the file was copied, 0 when it was cancelled or failed. The log line is
    // opened with the target before the copy starts and completed with the outcome afterwards, so
    // each way out has to append its own ending.
    int OnFile(const QString &name, const QString &sourceDirectory, const QString &, const CFileInfo &) override
    {
        AppendLog(m_target, true);
        const Result<void> copied = platform::fileSystem().copyItem(sourceDirectory + name, m_target, {}, &m_progress);
        if (copied) {
            AppendLog(QStringLiteral("  ... Copied"), false);
            return 1;
        }
        // A cancel arrives as an error too, so it is tested first: it is logged as skipped and
        // brings up no error message.
        if (copied.error().isCancelled()) {
            AppendLog(QStringLiteral("  ... Skipped"), false);
            return 0;
        }
        AppendLog(QStringLiteral("  ... Error"), false);
        ShowOperationError(QStringLiteral("Duplicate"), m_target, OpOutcome::fromResult(copied));
        return 0;
    }

private:
    QString m_target;
    CopyProgress m_progress;
};

} // namespace

void CopyDriver::finishTransfer(const QString &destination, CDirView &pane, CDirView &other)
{
    if (m_services.reread) {
        // A prefix test, so a pane showing a parent of the destination is reread as well: for
        // /home/a/b/ that takes in panes on /home/a/b/ and /home/a/, but not one on /home/a/b/c/.
        // An empty path would be a prefix of everything and is left out.
        for (CDirView *shown : {&pane, &other}) {
            if (!shown->path().isEmpty() && destination.startsWith(shown->path()))
                m_services.reread(*shown);
        }
    }
    if (m_services.channel)
        m_services.channel->showPrompt();
}

void CopyDriver::CopyOrMove(CDirView &pane, CDirView &other, bool move, MarkSelection selection, bool extended)
{
    AppSettings &settings = m_services.settings;
    // This must come before cursorEntry() is called, because a reread may replace the entries that
    // the cursor pointer refers to.
    if ((settings.Option.FilerOpt & kRereadBeforeCopy) && m_services.reread)
        m_services.reread(pane);
    const CFileInfo *cursor = pane.cursorEntry();
    if (pane.entries().isEmpty() || (pane.markCount() == 0 && (!cursor || cursor->isParent())))
        return;
    // Scope objects, so that each return below ends the working state, whether the user cancelled,
    // a message refused the request or the operation ran.
    const CDirView::WorkingScope working(pane);
    const BusyScope busy;
    const int request = move ? DestinationQuery::kMove : DestinationQuery::kCopy;
    const QString caption = DestinationQuery::captionOf(request);
    VirtualTransfer *archives = m_services.virtualTransfer;

    QString destination = other.path();
    VirtualPlace place;
    // Without an archive service the path cannot be split: only the kind is filled in and the
    // inner path stays as constructed.
    if (other.virtualKind() != 0 && archives)
        place = archives->splitPlace(destination);
    else
        place.kind = other.virtualKind();
    QStringList include;
    QStringList exclude;
    const std::uint16_t askBit = move ? kAskBeforeMove : kAskBeforeCopy;
    // The answer replaces both destination and place, which belong together. If nothing is asked,
    // the other pane's folder is used and both pattern lists stay empty.
    if (extended || (settings.Option.QueryFlag & askBit)) {
        const std::optional<DestinationQuery::Choice> choice = DestinationQuery::QueryDestination(
            m_services, pane, request | (extended ? DestinationQuery::kExtended : 0), destination);
        if (!choice)
            return;
        destination = choice->destination;
        place = choice->place;
        include = choice->include;
        exclude = choice->exclude;
    }
    // The patterns are handed to CCopy alone, so an extended request is refused when either side
    // is virtual. The test has to follow the dialog, since the user may have typed a virtual
    // destination there.
    if (extended && (pane.virtualKind() != 0 || place.isVirtual())) {
        tell(m_services, caption, kTextExtendedWithArchive);
        return;
    }

    // Packing takes a real source and either the root of a virtual place or, for the FTP and MTP
    // kinds, a folder at any depth. With another kind and a non-empty inner path the request goes
    // on to CCopy, which is told the kind.
    if (pane.virtualKind() == 0 && place.isVirtual()
        && (place.inner.isEmpty() || place.kind == kFtpKind || place.kind == kMtpKind)) {
        if (move) {
            tell(m_services, caption, kTextMoveIntoArchive);
            return;
        }
        CPackCopy pack(m_services, destination, place.kind);
        pack.SetPumping(true);
        pack.PackSelection(pane, selection);
        finishTransfer(destination, pane, other);
        return;
    }
    if (pane.virtualKind() != 0 && !place.isVirtual()) {
        if (move) {
            tell(m_services, caption, kTextMoveOutOfArchive);
            return;
        }
        CUnpackCopy extraction(m_services, destination);
        extraction.SetPumping(true);
        extraction.ExtractSelection(pane, selection);
        finishTransfer(destination, pane, other);
        return;
    }

    // The shell's style of Explorer-like settings is not there yet: the
    // program's own style serves both.
    CCopy copy(m_services, place.kind, move, destination);
    // Reached from real to real, from virtual to virtual, and from real into an inner folder of an
    // archive.
    copy.setPatterns(include, exclude);
    copy.SetPumping(true);
    copy.RunOnPaneLogged(pane, selection);
    finishTransfer(destination, pane, other);
}

// Works in real folders only, and needs the user interface because the name is always asked for.
void CopyDriver::Duplicate(CDirView &pane)
{
    const CFileInfo *cursor = pane.cursorEntry();
    if (!cursor || cursor->isParent() || pane.virtualKind() != 0 || !m_services.ui)
        return;
    const CDirView::WorkingScope working(pane);
    const BusyScope busy;
    // Held by value, so that the entry stays valid even if the pane's entries are replaced while
    // the question is open.
    const CFileInfo entry = *cursor;
    const bool isDirectory = CMarkFile::isWalkDirectory(entry);
    const QString caption = uiText(isDirectory ? kTextDuplicateDirectory : kTextDuplicateFile);
    QString target;
    QString name = entry.name();
    // Each round offers the name typed last, so a refused name can be corrected instead of typed
    // again.
    for (;;) {
        const std::optional<QString> answer = m_services.ui->askNewName({caption, name, isDirectory});
        if (!answer)
            return;
        name = *answer;
        // A name, not a path: it must stay in this folder.
        if (!PlacePath::isEntryName(name)) {
            tell(m_services, caption, CCopy::kNotAnEntryNameMessage);
            continue;
        }
        target = pane.path() + name;
        // Links are not followed, so a symbolic link whose target is gone still counts as a taken
        // name.
        if (platform::fileSystem().status(target, platform::FileSystem::Links::NoFollow)) {
            tell(m_services, caption, kTextNameTaken);
            continue;
        }
        break;
    }
    const QString source = pane.path() + entry.name();
    if (isDirectory) {
        if (!DestinationQuery::CreateDirectoryAsk(m_services, target, caption, false, true))
            return;
        CFileInfoArray content;
        // The new folder exists by now. If the source cannot be read or is empty, nothing more is
        // copied and the new folder stays, to be shown by the reread below.
        if (Result<void> read = CMarkFile::readRealFolder(content, source + u'/'); !read) {
            showOperationError(m_services, caption, source, OpOutcome::fromResult(read));
        } else if (!content.isEmpty()) {
            CDuplicate copy(m_services, target + u'/');
            copy.SetPumping(true);
            copy.RunOnList(content, source + u'/', 0);
        }
    } else {
        CFileInfoArray one;
        one.append(std::make_unique<CFileInfo>(entry));
        DuplicateFile copy(m_services, target);
        copy.SetPumping(true);
        copy.RunOnList(one, pane.path(), 0);
    }
    if (m_services.channel)
        m_services.channel->showPrompt();
    if (m_services.reread)
        m_services.reread(pane);
    // Comes after the reread, because the new name is not among the pane's entries before it.
    pane.setCursorToName(name);
}

} // namespace vexo
