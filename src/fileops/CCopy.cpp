/*
 * Copies or moves entries between real folders (kind 0) and archives (other kinds). OnFile()
 * filters a file, settles a taken name and then calls CopyEntry() or MoveEntry(); OnDirectory()
 * hands a folder to the archive module whole or, between real folders, to copyRealDirectory(),
 * which renames it or descends into it. Target paths are m_root, relativeDirectory and name joined
 * without a separator, so the folder parts must bring their own slash. A user's Cancel is recorded
 * through SetAborted(), while a failure the user accepts just returns 0.
 */
#include "fileops/CCopy.h"

#include "fileops/DestinationQuery.h"
#include "fileops/VirtualTransfer.h"
#include "pane/CFileInfo.h"
#include "pane/CMultiWildName.h"
#include "pane/PlacePath.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextBothPatternsMatch = 411;
constexpr int kTextBetweenArchives = 414;
constexpr int kTextCopyCaption = 397;
constexpr int kTextMoveCaption = 398;
constexpr int kTextMoveDirectoryCaption = 399;
constexpr int kTextMakeDirectoryCaption = 408;
constexpr int kTextRemoveDirectoryCaption = 412;
constexpr std::uint16_t kReserveSpace = 0x4; // FileOpMode
// The largest file that passes through memory to or from an archive.
constexpr std::uint64_t kMemoryLimit = (std::uint64_t(1) << 32) - 1;

const QString &logCopied()
{
    static const QString s_text = QStringLiteral("  ... Copied");
    return s_text;
}

// An empty list matches nothing, which is why IsFilteredOut() tests for an empty include list
// separately.
bool matchesAny(const QStringList &patterns, const QString &name)
{
    for (const QString &pattern : patterns) {
        if (CMultiWildName::matchPattern(pattern, name))
            return true;
    }
    return false;
}

// Keeps the trailing slash, so a name can be appended directly: "/a/b.txt" gives "/a/". Without a
// slash the index is -1 and the result is empty.
QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

platform::FileSystem &files()
{
    return platform::fileSystem();
}

} // namespace

CCopy::CCopy(OperationServices &services, int destinationKind, bool move, const QString &destinationRoot)
    : CFileBox(services),
      m_destinationKind(destinationKind),
      m_move(move),
      m_root(destinationRoot),
      m_sameName(services.settings.Option.FileDiffTime),
      m_progress(services.channel)
{
}

void CCopy::setPatterns(const QStringList &include, const QStringList &exclude)
{
    m_include = include;
    m_exclude = exclude;
}

QString CCopy::OperationCaption() const
{
    return uiText(m_move ? kTextMoveCaption : kTextCopyCaption);
}

// True means the entry is left out. A name missing from a non-empty include list is out, one in
// neither the exclude list nor barred by the include list is in, and a file that matches both
// lists is put to the user.
bool CCopy::IsFilteredOut(const QString &name, bool isDirectory)
{
    // Folders skip the include list, as matching files may lie below a folder whose own name does
    // not match.
    const bool included = isDirectory || m_include.isEmpty() || matchesAny(m_include, name);
    if (!included)
        return true;
    if (!matchesAny(m_exclude, name))
        return false;
    // Without an include list there is no conflict to ask about, so the exclude list decides
    // alone; for folders it does so in any case.
    if (isDirectory || m_include.isEmpty())
        return true;
    const MessageRequest question{OperationCaption(), name + u'\n' + uiText(kTextBothPatternsMatch),
                                  MessageRequest::Icon::Question, MessageRequest::Buttons::YesNoCancel};
    switch (ShowMessage(question)) {
    case MessageAnswer::Yes:
        return false;
    case MessageAnswer::No:
        return true;
    // Cancel also returns true, so that the entry asked about is not copied on the way out.
    default:
        SetAborted();
        return true;
    }
}

bool CCopy::renameAllowed() const
{
    return sourceKind() == m_destinationKind && (sourceKind() == 0 || sourceKind() == 11);
}

// An empty result means the name is free. A failed lookup counts as free too, and the copy itself
// then reports what is wrong.
std::optional<CCopy::Existing> CCopy::existingTarget(const QString &source, const QString &destination) const
{
    if (m_destinationKind != 0) {
        VirtualTransfer *archives = services().virtualTransfer;
        const std::optional<VirtualTransfer::MemberInfo> member =
            archives ? archives->memberInfo(destination, m_destinationKind) : std::nullopt;
        if (!member)
            return std::nullopt;
        // Archive members are compared by path and kind, while real files are compared by device
        // and inode below.
        return Existing{member->modified, member->size, sourceKind() == m_destinationKind && source == destination};
    }
    using Links = platform::FileSystem::Links;
    // Links are not followed, so a symbolic link holds its name even if its target is gone.
    Result<platform::FileStatus> target = files().status(destination, Links::NoFollow);
    if (!target)
        return std::nullopt;
    Existing existing{target->written, target->size, false};
    if (sourceKind() == 0) {
        // One file under two names (a hard link, the same folder reached
        // twice) is still one file: only renaming or skipping makes sense.
        Result<platform::FileStatus> from = files().status(source, Links::NoFollow);
        // Both numbers are needed, since an inode number is unique only within its device.
        existing.sameFile = from && from->device == target->device && from->inode == target->inode;
    }
    return existing;
}

// The inner loop settles the name and the outer one repeats that when the name is taken in the
// meantime. Returns 1 only for a file that was copied or moved; skipped, filtered and failed files
// give 0.
int CCopy::OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                  const CFileInfo &entry)
{
    const QString source = sourceDirectory + name;
    QString destination = m_root + relativeDirectory + name;
    if (IsFilteredOut(name, false)) {
        AppendLog(destination + QStringLiteral(" ... Ignored"), true);
        return 0;
    }
    AppendLog(destination, true);
    OpOutcome outcome;
    // Attempts 0 to 2 may start over after a lost race and attempt 3 may not, so there are at most
    // four tries before the error is shown. A name chosen by the user stays in destination from
    // one try to the next.
    for (int attempt = 0;; ++attempt) {
        bool replace = false;
        // Leaves the loop when the name is free or the user agreed to replace. A rename goes round
        // again, because the new name may be taken as well.
        while (const std::optional<Existing> existing = existingTarget(source, destination)) {
            const SameNameQuestion question =
                m_sameName.question(source, entry.written, entry.size, destination, existing->modified,
                                    existing->size, renameAllowed(), existing->sameFile);
            QString newName;
            const SameNameChoice choice = DecideSameName(m_sameName, question, &newName);
            if (choice == SameNameChoice::Cancel) {
                SetAborted();
                AppendLog(QStringLiteral("  ... Skipped"), false);
                return 0;
            }
            if (choice == SameNameChoice::Skip) {
                AppendLog(QStringLiteral("  ... Skipped"), false);
                return 0;
            }
            if (choice == SameNameChoice::Rename) {
                // One name in the destination folder, never a path out of it;
                // the taken name is still there, so the dialog asks again.
                if (!PlacePath::isEntryName(newName)) {
                    ShowMessage({OperationCaption(), uiText(kNotAnEntryNameMessage),
                                 MessageRequest::Icon::Information, MessageRequest::Buttons::Ok});
                    continue;
                }
                destination = m_root + relativeDirectory + newName;
                AppendLog(destination, true);
                continue;
            }
            replace = true;
            break;
        }
        outcome = m_move ? MoveEntry(source, destination, replace) : CopyEntry(source, destination, replace);
        // Another program took the name since it was looked at: the
        // same-name rules decide again.
        if (!outcome.ok() && !replace && outcome.error.errorCode == EEXIST && outcome.error.path == destination
            && attempt < 3)
            continue;
        break;
    }
    if (outcome.ok()) {
        AppendLog(m_move ? QStringLiteral("  ... Moved") : logCopied(), false);
        return 1;
    }
    if (outcome.isCancelled()) {
        // Stopped by the user: not done, and no error to show.
        SetAborted();
        AppendLog(QStringLiteral("  ... Skipped"), false);
        return 0;
    }
    AppendLog(QStringLiteral("  ... Error"), false);
    if (ShowOperationError(OperationCaption(), destination, outcome) == MessageAnswer::Cancel)
        SetAborted();
    return 0;
}

// Takes one of three routes: real to real goes through the file system, archive to real is
// extracted by the module, and whatever ends in an archive is read into memory and written as a
// member.
OpOutcome CCopy::CopyEntry(const QString &source, const QString &destination, bool replace)
{
    platform::CopyOptions options;
    options.replace = replace;
    // Replacing: the new data is on the disk before the old is let go.
    options.durable = replace;
    options.reserveSpace = services().settings.Option.FileOpMode & kReserveSpace;
    if (sourceKind() == 0 && m_destinationKind == 0)
        return OpOutcome::fromResult(files().copyItem(source, destination, options, &m_progress));

    VirtualTransfer *archives = services().virtualTransfer;
    if (!archives)
        return OpOutcome::of(OpFailure::Unsupported);
    if (m_destinationKind == 0) {
        // Out of an archive into a real folder: the module writes the file.
        const QString folder = folderOf(source);
        // Only the folder of destination is passed on, so the file keeps its member name;
        // renameAllowed() is false for this pair of kinds. For "x/a/b.txt" the folder is "x/a/"
        // and the member "b.txt". PumpMessages() returns false to stop, hence the negation.
        Result<void> extracted =
            archives->extract(folder, sourceKind(), {{source.mid(folder.size()), false}}, folderOf(destination), false,
                              replace, [this] { return !PumpMessages(); });
        // A cancel is kept apart from archive errors, so that OnFile() can end the operation
        // without an error box.
        if (!extracted)
            return extracted.error().isCancelled() ? OpOutcome::of(OpFailure::SystemError, Error::cancelled())
                                                   : OpOutcome::of(OpFailure::ArchiveError, extracted.error());
        return OpOutcome::success();
    }
    QByteArray data;
    std::int64_t modified = 0;
    if (sourceKind() != 0) {
        // The member's details supply the time to be written. If they are not found, read holds
        // ENOENT and the return below comes before member is dereferenced.
        const std::optional<VirtualTransfer::MemberInfo> member = archives->memberInfo(source, sourceKind());
        Result<QByteArray> read = member ? archives->readMember(source, sourceKind(), kMemoryLimit)
                                         : Result<QByteArray>(Error::fromErrno(ENOENT, source));
        if (!read)
            return OpOutcome::of(read.error().errorCode == EFBIG ? OpFailure::TooLarge : OpFailure::ArchiveError,
                                 read.error());
        data = std::move(*read);
        modified = member->modified;
    } else {
        Result<platform::FileStatus> status = files().status(source, platform::FileSystem::Links::NoFollow);
        // Refuses by size before anything is read: 4294967295 bytes still pass, one more does not.
        // The read has the same limit, because the status may have failed or the file may have
        // grown since.
        if (status && status->size > kMemoryLimit)
            return OpOutcome::of(OpFailure::TooLarge);
        Result<QByteArray> read = files().readFile(source, std::int64_t(kMemoryLimit));
        if (!read)
            return OpOutcome::of(read.error().errorCode == EFBIG ? OpFailure::TooLarge : OpFailure::ReadError,
                                 read.error());
        data = std::move(*read);
        modified = status ? status->written : 0;
    }
    // No replace flag goes along: whether a taken name may be written over was settled in
    // OnFile().
    if (Result<void> written = archives->writeMember(destination, m_destinationKind, data, modified); !written)
        return OpOutcome::of(OpFailure::ArchiveError, written.error());
    return OpOutcome::success();
}

// Handles single files between real folders only; any pair with an archive in it is reported as
// unsupported.
OpOutcome CCopy::MoveEntry(const QString &source, const QString &destination, bool replace)
{
    if (sourceKind() != 0 || m_destinationKind != 0)
        return OpOutcome::of(OpFailure::Unsupported);
    platform::CopyOptions options;
    options.replace = replace;
    options.reserveSpace = services().settings.Option.FileOpMode & kReserveSpace;
    return OpOutcome::fromResult(files().moveItem(source, destination, options, &m_progress));
}

// True when the content has to be carried over item by item, false when renaming the folder should
// do. For a move between real folders that depends on both being on the same device, and a failed
// status counts as true.
bool CCopy::isTransfer(const QString &source, const QString &destinationFolder) const
{
    if (!m_move)
        return true;
    if (sourceKind() != m_destinationKind)
        return true;
    if (sourceKind() != 0)
        return true; // archives rename no folders here
    using Links = platform::FileSystem::Links;
    // The source is looked at without following a link, since a move takes the link itself. The
    // destination is followed, since the entry ends up in the folder the link leads to.
    Result<platform::FileStatus> from = files().status(source, Links::NoFollow);
    Result<platform::FileStatus> to = files().status(destinationFolder, Links::Follow);
    return !from || !to || from->device != to->device;
}

// Hands the folder to the module in one call, so its files do not pass through OnFile(), and
// neither the patterns nor m_sameName is given to the module. The whole folder counts as 1 when it
// succeeds.
int CCopy::transferVirtualDirectory(const QString &name, const QString &sourceDirectory, const QString &destination,
                                    const QString &relativeDirectory)
{
    VirtualTransfer *archives = services().virtualTransfer;
    if (sourceKind() != 0 && m_destinationKind != 0) {
        ShowMessage({OperationCaption(), uiText(kTextBetweenArchives), MessageRequest::Icon::Information,
                     MessageRequest::Buttons::Ok});
        return 0;
    }
    AppendLog(destination, true);
    // A missing module becomes an ordinary error here, which skips both calls below and is
    // reported like a failed one.
    Result<void> done = archives ? Result<void>() : Result<void>(Error::fromErrno(ENOSYS, destination));
    const VirtualTransfer::Cancelled cancelled = [this] { return !PumpMessages(); };
    if (done && sourceKind() != 0)
        done = archives->extract(sourceDirectory, sourceKind(), {{name, true}}, m_root + relativeDirectory, true,
                                 false, cancelled);
    else if (done)
        done = archives->pack(sourceDirectory, {name}, m_root + relativeDirectory, m_destinationKind, false,
                              cancelled);
    if (done) {
        AppendLog(logCopied(), false);
        return 1;
    }
    AppendLog(QStringLiteral("  ... Error"), false);
    // A cancel ends the operation without an error box, as it does in OnFile().
    if (done.error().isCancelled()) {
        SetAborted();
        return 0;
    }
    if (ShowOperationError(OperationCaption(), destination, OpOutcome::of(OpFailure::ArchiveError, done.error()))
        == MessageAnswer::Cancel)
        SetAborted();
    return 0;
}

// The name filter comes first, so a folder that is left out takes its whole content with it.
int CCopy::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                       const CFileInfo &entry)
{
    const QString destination = m_root + relativeDirectory + name;
    if (IsFilteredOut(name, true)) {
        AppendLog(destination + QStringLiteral(" ... Ignored"), true);
        return 0;
    }
    if (sourceKind() != 0 || m_destinationKind != 0) {
        if (m_move && !(sourceKind() == m_destinationKind && (sourceKind() == 11 || sourceKind() == 12)))
            return 0; // the drivers refuse these moves before they start
        return transferVirtualDirectory(name, sourceDirectory, destination, relativeDirectory);
    }
    return copyRealDirectory(name, sourceDirectory, relativeDirectory, entry);
}

// The order matters: refuse a target inside the source, try a plain rename, otherwise make the
// folder, handle the content, copy the attributes and, for a move, remove the source last.
int CCopy::copyRealDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                             const CFileInfo &entry)
{
    const QString source = sourceDirectory + name;
    const QString destination = m_root + relativeDirectory + name;
    // Into itself or below itself: by the folders' identities, so that a
    // link or another spelling of the path does not slip through.
    const Result<bool> inside = files().isWithinFolder(destination, source);
    // Without an answer the folder is left out, because a copy into itself would keep meeting its
    // own new entries. For example, copying /a/b into /a/b/c gives the target /a/b/c/b, which lies
    // inside /a/b.
    if (!inside) {
        AppendLog(destination + QStringLiteral("  ... Error"), true);
        if (ShowOperationError(OperationCaption(), source, OpOutcome::fromResult(inside.error())) == MessageAnswer::Cancel)
            SetAborted();
        return 0;
    }
    if (*inside) {
        const MessageRequest refusal{OperationCaption(), QStringLiteral("Can't copy directory to its sub directory"),
                                     MessageRequest::Icon::Error, MessageRequest::Buttons::OkCancel};
        if (ShowMessage(refusal) == MessageAnswer::Cancel)
            SetAborted();
        return 0;
    }
    using Links = platform::FileSystem::Links;
    const Result<platform::FileStatus> existing = files().status(destination, Links::NoFollow);
    // An existing folder is merged into: it is neither made nor replaced by a rename. A symbolic
    // link to a folder does not count as one here, as the status does not follow links.
    const bool merge = existing && existing->type == platform::FileType::Directory;
    bool transfer = isTransfer(source, m_root + relativeDirectory);
    bool created = false;
    // One rename takes the folder with everything in it, so success returns at once, with no
    // descent and no source left to remove.
    if (!merge && !transfer) {
        const Result<void> moved = files().moveItem(source, destination, {}, nullptr);
        if (moved) {
            AppendLog(destination + QStringLiteral(" ... Moved directory"), true);
            return 1;
        }
        // A bind mount of the same file system still refuses a rename
        // across it: then the content moves item by item.
        if (moved.error().errorCode != EXDEV) {
            AppendLog(destination + QStringLiteral("  ... Error"), true);
            if (ShowOperationError(uiText(kTextMoveDirectoryCaption), source, OpOutcome::fromResult(moved))
                == MessageAnswer::Cancel)
                SetAborted();
            return 0;
        }
        // From here on the folder is treated like one on another device, so the block below makes
        // the target.
        transfer = true;
    }
    if (!merge && transfer) {
        // Without a target folder the content would have nowhere to go, so a failure returns
        // before the descent and leaves the source as it was.
        if (!DestinationQuery::CreateDirectoryAsk(services(), destination, OperationCaption(), false, true)) {
            AppendLog(destination + QStringLiteral("  ... Error"), true);
            const MessageRequest failed{uiText(kTextMakeDirectoryCaption), source, MessageRequest::Icon::Warning,
                                        MessageRequest::Buttons::OkCancel};
            if (ShowMessage(failed) == MessageAnswer::Cancel)
                SetAborted();
            return 0;
        }
        AppendLog(destination + QStringLiteral(" ... Made directory"), true);
        // Remembered so that only a folder made here gets the source's attributes; a merged one
        // keeps its own.
        created = true;
    }

    int handled = DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
    // Done after the descent, because a copied write protection could keep entries from being
    // created in the folder. It also runs after an abort. If the user cancels at this error, the
    // abort keeps the source folder of a move as well.
    if (created) {
        if (Result<void> attributes = files().copyAttributes(source, destination); !attributes) {
            handled = 0;
            AppendLog(destination + QStringLiteral("  ... Error"), true);
            if (ShowOperationError(OperationCaption(), destination, OpOutcome::fromResult(attributes))
                == MessageAnswer::Cancel)
                SetAborted();
        }
    }
    // After an abort the source folder is not touched, since part of its content may not have been
    // handled.
    if (m_move && !isAborted()) {
        // What was skipped or failed inside keeps the source folder, and the
        // user is told it could not go.
        if (Result<void> removed = files().removeDirectory(source); !removed) {
            handled = 0;
            if (ShowOperationError(uiText(kTextRemoveDirectoryCaption), source, OpOutcome::fromResult(removed))
                == MessageAnswer::Cancel)
                SetAborted();
        }
    }
    return handled;
}

} // namespace vexo
