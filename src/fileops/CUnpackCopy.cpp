/*
 * Copies selected archive members to a real folder, one folder level at a time. OnDirectory
 * provides the target folder and descends; OnFile settles name conflicts and only queues accepted
 * names in m_level; OnEndFiles has the queue extracted into a work folder and each file moved to
 * its target. m_failures grows across all levels, so comparing it before and after a descent tells
 * a folder whether anything beneath it failed. m_doneAtTop gathers the finished top-level names,
 * whose marks are taken off after the walk.
 */
#include "fileops/CUnpackCopy.h"

#include "fileops/DestinationQuery.h"
#include "pane/CDirView.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QRandomGenerator>

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextCopyCaption = 397;

platform::FileSystem &files()
{
    return platform::fileSystem();
}

class NameCollector : public platform::DirectoryVisitor {
public:
    QStringList names;
    void onItem(const platform::DirectoryItem &item) override
    {
        if (item.name != u"." && item.name != u"..")
            names.append(item.name);
    }
};

// A new hidden folder inside folder for one level's members, on the same
// file system as their targets so that they can be renamed into place.
Result<QString> makeWorkFolder(const QString &folder)
{
    // Only a name that is already taken leads to another try; other errors end the loop at once.
    // The number is padded to eight hex digits, so 255 gives ".vexo-extract-000000ff".
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QStringLiteral(".vexo-extract-%1").arg(QRandomGenerator::global()->generate(), 8,
                                                                            16, QLatin1Char('0'));
        Result<void> made = files().createDirectory(path);
        if (made)
            return path + u'/';
        if (made.error().errorCode != EEXIST)
            return made.error();
    }
    return Error::fromErrno(EEXIST, folder);
}

// The work folder and whatever is still in it (it holds files only).
void removeWorkFolder(const QString &path)
{
    // The names are collected before anything is deleted, so the listing does not run over a
    // changing folder. Errors are ignored, as this is only the clean-up.
    NameCollector collector;
    if (files().listDirectory(path, collector, nullptr)) {
        for (const QString &name : collector.names)
            (void)files().removeFile(path + name);
    }
    (void)files().removeDirectory(path);
}

} // namespace

CUnpackCopy::CUnpackCopy(OperationServices &services, const QString &destination)
    : CFileBox(services), m_destination(destination), m_sameName(services.settings.Option.FileDiffTime)
{
}

QString CUnpackCopy::OperationCaption() const
{
    return uiText(kTextCopyCaption);
}

bool CUnpackCopy::ExtractSelection(CDirView &pane, MarkSelection selection)
{
    if (pane.virtualKind() == 0 || !services().virtualTransfer)
        return false;
    m_doneAtTop.clear();
    m_failures = 0;
    {
        const CDirView::WorkingScope working(pane);
        const SessionScope session(*this);
        RunOnPane(pane, false, selection);
    }
    // Only now: a file counts as done once its level was extracted.
    UnmarkNames(pane, m_doneAtTop);
    // True says that the walk was run, not that everything was copied; failures and skipped files
    // show in the log and in the marks left.
    return true;
}

int CUnpackCopy::OnBeginFiles(const QString &, const QString &)
{
    // One list is enough for all depths because a folder's subfolders are finished before its own
    // files begin, so no deeper level can come between this and OnEndFiles.
    m_level.clear();
    return 1;
}

int CUnpackCopy::OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                        const CFileInfo &entry)
{
    const QString target = m_destination + relativeDirectory + name;
    bool replace = false;
    // Links are not followed, so a symbolic link at the target counts as an existing entry even if
    // it points nowhere.
    if (Result<platform::FileStatus> existing = files().status(target, platform::FileSystem::Links::NoFollow)) {
        const SameNameQuestion question = m_sameName.question(sourceDirectory + name, entry.written, entry.size,
                                                              target, existing->written, existing->size, false, false);
        const SameNameChoice choice = DecideSameName(m_sameName, question, nullptr);
        if (choice == SameNameChoice::Cancel) {
            SetAborted();
            return 0;
        }
        if (choice != SameNameChoice::Overwrite) {
            AppendLog(target, true);
            AppendLog(QStringLiteral("  ... Skipped"), false);
            return 0;
        }
        replace = true;
    }
    m_level.append({name, replace});
    // Here 1 means accepted, not yet extracted. A later failure reaches the enclosing folder
    // through m_failures instead.
    return 1;
}

int CUnpackCopy::OnEndFiles(const QString &sourceDirectory, const QString &relativeDirectory)
{
    // A stopped walk extracts nothing more, not even the level it was in.
    if (!m_level.isEmpty() && !isAborted())
        extractLevel(sourceDirectory, relativeDirectory);
    m_level.clear();
    return 1;
}

bool CUnpackCopy::extractLevel(const QString &sourceDirectory, const QString &relativeDirectory)
{
    const QString targetFolder = m_destination + relativeDirectory;
    Result<QString> work = makeWorkFolder(targetFolder);
    // A work folder that could not be made is carried on as a failed extraction, so both cases
    // share the logging and the error dialog below.
    Result<void> extracted = work ? Result<void>() : Result<void>(work.error());
    if (work) {
        QList<VirtualTransfer::Item> items;
        for (const Kept &kept : m_level)
            items.append({kept.name, false});
        extracted = services().virtualTransfer->extract(sourceDirectory, sourceKind(), items, *work, false, false,
                                                        [this] { return !PumpMessages(); });
    }
    bool everyFile = extracted.ok();
    for (const Kept &kept : m_level) {
        const QString target = targetFolder + kept.name;
        AppendLog(target, true);
        // If the extraction failed as a whole, no file is moved, and whatever the module did write
        // goes with the work folder. Existing targets stay untouched.
        if (!extracted) {
            AppendLog(extracted.error().isCancelled() ? QStringLiteral("  ... Skipped") : QStringLiteral("  ... Error"),
                      false);
            continue;
        }
        platform::CopyOptions options;
        // Set only for files whose conflict was answered with Overwrite.
        options.replace = kept.replace;
        if (Result<void> placed = files().moveItem(*work + kept.name, target, options, nullptr); !placed) {
            everyFile = false;
            ++m_failures;
            AppendLog(QStringLiteral("  ... Error"), false);
            // Cancel stops the walk, but the loop goes on placing the remaining files of this
            // level, which are already extracted.
            if (ShowOperationError(OperationCaption(), target, OpOutcome::fromResult(placed)) == MessageAnswer::Cancel)
                SetAborted();
            continue;
        }
        AppendLog(QStringLiteral("  ... Copied"), false);
        // The pane shows only the top level, so a name from deeper down could match an unrelated
        // entry there.
        if (relativeDirectory.isEmpty())
            m_doneAtTop.append(kept.name);
    }
    // This must follow the moves, because it deletes every file still inside.
    if (work)
        removeWorkFolder(*work);
    if (!extracted) {
        // Counts once for the whole level, whatever its number of files; a cancelled extraction
        // counts too, so the folders above keep their marks.
        ++m_failures;
        if (extracted.error().isCancelled())
            SetAborted();
        else if (ShowOperationError(OperationCaption(), sourceDirectory,
                                    OpOutcome::of(OpFailure::ArchiveError, extracted.error()))
                 == MessageAnswer::Cancel)
            SetAborted();
    }
    return everyFile;
}

int CUnpackCopy::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                             const CFileInfo &entry)
{
    const QString target = m_destination + relativeDirectory + name;
    const Result<platform::FileStatus> existing = files().status(target, platform::FileSystem::Links::NoFollow);
    // An existing real folder is used without a question. The target must exist before the
    // descent, because the work folder of its level is created inside it.
    if (!(existing && existing->type == platform::FileType::Directory)
        && !DestinationQuery::CreateDirectoryAsk(services(), target, OperationCaption(), false, true)) {
        ++m_failures;
        return 0;
    }
    const int failuresBefore = m_failures;
    // The result of the descent is not enough, since files report 1 before they are extracted. If
    // m_failures was 2 and one move inside fails, it is 3 afterwards and the folder keeps its
    // mark.
    const bool whole = DescendDirectory(name, sourceDirectory, relativeDirectory, entry) == 1
        && m_failures == failuresBefore && !isAborted();
    if (whole && relativeDirectory.isEmpty())
        m_doneAtTop.append(name);
    return whole ? 1 : 0;
}

} // namespace vexo
