#include "pane/CDirView.h"

#include "pane/DirectoryReader.h"
#include "pane/DriveSlotTable.h"
#include "pane/EntrySorter.h"
#include "pane/HistoryStore.h"
#include "pane/PlacePath.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"

#include <cerrno>

namespace vexo {

namespace {

// Everything the file-system half of a change needs, copied so that it can
// run on a worker thread, and what it found.
struct ReadJob {
    // in
    QString path; // "" = the drive list
    QString cursorTarget;
    QString leftPath;
    QStringList driveCandidates; // drive form: the folders to try, in order
    CMultiWildName mask;
    int readOptions = 0;
    bool keepDirectoryNamesWhole = false;
    QList<std::pair<QChar, QString>> pins;
    QStringList historyPaths;
    bool showNetworkVolumeNames = true;
    QString gvfsFolder;

    // out
    CFileInfoArray entries;
    QString newPath;
    DriveSlotTable driveTable;
    std::optional<Error> error;

    void execute(platform::ListingControl &control);

private:
    Result<void> readLocal(DirectoryReader &reader, platform::ListingControl &control);
};

void ReadJob::execute(platform::ListingControl &control)
{
    platform::FileSystem &fs = platform::fileSystem();
    Result<QList<platform::MountPoint>> mounts = fs.mounts();
    const QList<platform::MountPoint> mountList = mounts ? *mounts : QList<platform::MountPoint>{};
    driveTable = DriveSlotTable::build(mountList, pins);
    DirectoryReader reader(keepDirectoryNamesWhole, &control);

    if (!driveCandidates.isEmpty()) {
        path = driveCandidates.last();
        for (const QString &candidate : driveCandidates) {
            Result<platform::FileStatus> status = fs.status(candidate, platform::FileSystem::Links::Follow);
            if (status && status->isDirectory()) {
                path = candidate;
                break;
            }
        }
    }

    if (path.isEmpty()) {
        DriveListSources sources;
        sources.driveSlots = driveTable;
        sources.historyPaths = historyPaths;
        sources.showNetworkVolumeNames = showNetworkVolumeNames;
        DirectoryReader::readDriveList(entries, 0, sources);
        // The cursor goes to the drive holding the folder just left.
        if (cursorTarget.isEmpty()) {
            if (const DriveSlot *slot = driveTable.slotForPath(leftPath))
                cursorTarget = slot->folder;
        }
        newPath.clear();
        return;
    }
    if (PlacePath::isNetworkLevel(path)) {
        Result<QString> real = reader.readNetworkLevel(entries, path, mask, readOptions, mountList, gvfsFolder);
        if (!real) {
            error = real.error();
            return;
        }
        newPath = real->isEmpty() ? PlacePath::kNetworkRoot.toString() : *real;
        return;
    }
    if (Result<void> read = readLocal(reader, control); !read)
        error = read.error();
}

Result<void> ReadJob::readLocal(DirectoryReader &reader, platform::ListingControl &control)
{
    Result<void> first = reader.readDirectory(entries, path, mask, readOptions);
    if (first) {
        newPath = path;
        return {};
    }
    if (first.error().isCancelled() || control.cancelled.load())
        return Error::cancelled();
    // A path that names a file opens its folder with the cursor on it.
    const QString asFile = path.endsWith(u'/') && path.size() > 1 ? path.left(path.size() - 1) : path;
    Result<platform::FileStatus> status = platform::fileSystem().status(asFile, platform::FileSystem::Links::Follow);
    if (status && !status->isDirectory()) {
        const qsizetype slash = asFile.lastIndexOf(u'/');
        const QString folder = asFile.left(slash + 1);
        if (reader.readDirectory(entries, folder, mask, readOptions)) {
            newPath = folder;
            cursorTarget = asFile.mid(slash + 1);
            return {};
        }
    }
    return first.error();
}

} // namespace

CDirView::CDirView(int index, PaneServices &services)
    : m_index(index), m_services(services), m_sort(services.settings.Option.Sort)
{
    m_mask.set(QStringLiteral("*.*"));
}

void CDirView::markEntry(int index, MarkMode mode)
{
    if (index < 0 || index >= m_entries.size())
        return;
    CFileInfo &entry = m_entries[index];
    if (entry.isParent())
        return;
    const bool set = mode == MarkMode::Toggle ? !entry.mark : mode == MarkMode::Set;
    const std::uint64_t size = entry.isSizeKnown() ? entry.size : 0;
    if (set && !entry.mark) {
        entry.mark = 1;
        ++m_markCount;
        m_markedTotal += size;
    } else if (!set && entry.mark) {
        entry.mark = 0;
        --m_markCount;
        m_markedTotal -= size;
    }
}

void CDirView::setCursor(int index)
{
    m_cursor = m_entries.isEmpty() ? 0 : std::clamp(index, 0, m_entries.size() - 1);
}

const CFileInfo *CDirView::cursorEntry() const
{
    if (m_cursor < 0 || m_cursor >= m_entries.size())
        return nullptr;
    return &m_entries.at(m_cursor);
}

bool CDirView::setCursorToName(const QString &name)
{
    const int found = m_entries.indexOfName(name);
    if (found < 0)
        return false;
    m_cursor = found;
    return true;
}

ChangeDirectoryResult CDirView::changeDirectory(const QString &path, const QString &maskText,
                                                const ChangeDirectoryOptions &options)
{
    CMultiWildName mask;
    mask.set(maskText);
    return changeDirectory(path, mask, options);
}

ChangeDirectoryResult CDirView::changeDirectory(const QString &requested, const CMultiWildName &mask,
                                                const ChangeDirectoryOptions &options)
{
    ChangeDirectoryResult result;
    if (requested.startsWith(u'<')) {
        result.registeredGroup = requested;
        result.changed = true;
        return result;
    }
    if ((m_operationRunning && !options.force) || m_changing)
        return result;
    m_changing = true;
    struct ChangingScope {
        bool &flag;
        ~ChangingScope() { flag = false; }
    } changingScope{m_changing};

    AppSettings &settings = m_services.settings;
    const std::uint32_t filerOpt = settings.Option.FilerOpt;
    if (!m_entries.isEmpty() && options.rememberCursor) {
        const CFileInfo *entry = cursorEntry();
        m_services.history.recordDirectory(m_path, entry ? entry->name() : QString(), m_sort,
                                           settings.Option.DirHistoryMax);
    }

    // Shared with the worker: a read given up while stuck keeps its job.
    auto shared = std::make_shared<ReadJob>();
    ReadJob &job = *shared;
    job.mask = mask;
    job.leftPath = m_path;
    job.keepDirectoryNamesWhole = filerOpt & FilerOptBit::NoDirectoryExtension;
    job.readOptions = (filerOpt & FilerOptBit::HideHiddenFiles) ? DirectoryReader::LeaveOutHidden : 0;
    job.pins = DriveSlotTable::readPins(settings.iniFile());
    job.showNetworkVolumeNames = !(filerOpt & FilerOptBit::NoNetworkVolumeNames);
    job.gvfsFolder = m_services.gvfsFolder;
    for (const DirectoryHistoryEntry &entry : m_services.history.directories())
        job.historyPaths.append(entry.path);

    QString path = requested;
    if (PlacePath::isDriveForm(path)) {
        const DriveSlot *slot = m_services.driveSlots.slotForLetter(path.at(0));
        if (!slot)
            return result;
        if (m_services.driveSlots.letterIndexOf(m_path) == slot->letter.unicode() - u'A') {
            result.changed = true;
            return result;
        }
        for (const QString &historyPath : job.historyPaths) {
            const DriveSlot *holder = m_services.driveSlots.slotForPath(historyPath);
            if (holder && holder->letter == slot->letter)
                job.driveCandidates.append(historyPath);
        }
        job.driveCandidates.append(slot->folder);
    } else if (!path.isEmpty()) {
        path = PlacePath::withTrailingSeparator(path);
        const PlacePath::ParentStep step = PlacePath::parentStep(path);
        if (step.applies) {
            if (step.path.isEmpty() && (filerOpt & FilerOptBit::NoParentOfRootToDriveList))
                return result;
            path = step.path;
            job.cursorTarget = step.leftName;
        }
        if (!path.isEmpty()) {
            if (PlacePath::rootOf(path).isEmpty()) {
                // A relative name: relative to the pane's folder.
                path = PlacePath::withTrailingSeparator(m_path.startsWith(u'/') ? m_path + path : u'/' + path);
            }
            path = PlacePath::normalized(path);
        }
    }
    job.path = path;

    if (!m_services.runner.run([shared](platform::ListingControl &control) { shared->execute(control); }))
        return result; // cancelled while the file system did not answer
    if (job.error) {
        if (!job.error->isCancelled())
            result.error = job.error;
        return result;
    }

    m_services.driveSlots = job.driveTable;
    m_entries.takeOver(job.entries);
    m_mask = mask;
    m_path = job.newPath;
    m_virtualKind = options.virtualKind;
    m_cursor = 0;
    m_topLine = 0;
    m_markCount = 0;
    m_markedTotal = 0;
    m_listMode = false;
    if (m_path.isEmpty())
        m_driveType = platform::DriveType::Unknown;
    else if (PlacePath::isNetworkLevel(m_path))
        m_driveType = platform::DriveType::Remote;
    else if (const DriveSlot *slot = m_services.driveSlots.slotForPath(m_path))
        m_driveType = slot->mount.driveType;

    QString cursorTarget = job.cursorTarget;
    int rememberedSort = -1;
    if (!(filerOpt & FilerOptBit::NoCursorMemory) && !options.force) {
        if (const DirectoryHistoryEntry *entry = m_services.history.findDirectory(m_path)) {
            if (cursorTarget.isEmpty())
                cursorTarget = entry->cursorName;
            rememberedSort = entry->sort;
        }
    }
    m_sort = std::uint16_t(options.sort >= 0 ? options.sort : rememberedSort >= 0 ? rememberedSort : settings.Option.Sort);
    sortEntries(m_entries, m_sort);
    if (!setCursorToName(cursorTarget))
        m_cursor = 0;
    result.changed = true;
    return result;
}

} // namespace vexo
