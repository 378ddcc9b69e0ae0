/*
 * Keeps one pane's entries with their cursor, top line, marks and sort order, and fills them from
 * a folder, a network level, an archive or the drive list. changeDirectory copies its inputs into
 * a ReadJob, lets the runner execute it, and takes the results over once the read has succeeded,
 * so a failed or cancelled read leaves the old list standing. refresh and the history methods go
 * through it too, except that a list-mode refresh drops vanished entries instead. The mark count
 * and total must match the entries' mark flags: applyMark keeps them in step, recountMarks
 * rebuilds them.
 */
#include "pane/CDirView.h"

#include "pane/DirectoryReader.h"
#include "pane/DriveSlotTable.h"
#include "pane/EntrySorter.h"
#include "pane/HistoryStore.h"
#include "pane/DisplayOptBit.h"
#include "pane/MouseOptBit.h"
#include "pane/PaneChange.h"
#include "pane/PlacePath.h"
#include "pane/ReadRunner.h"
#include "pane/VirtualFolderSource.h"
#include "platform/Environment.h"
#include "settings/AppSettings.h"

#include <QHash>

#include <cerrno>

namespace vexo {

namespace {

// FilerOpt: the cursor steps from one end of the list to the other.
constexpr std::uint32_t kCursorWrapsBit = 0x800000;

// A size as a mark total counts it: rounded up to whole units; an unknown
// size counts nothing.
std::uint64_t roundedSize(const CFileInfo &entry, std::uint64_t unit)
{
    if (!entry.isSizeKnown())
        return 0;
    if (unit <= 1)
        return entry.size;
    // With a unit of 4096, 5000 bytes count as 8192 and 8192 bytes stay 8192. Dividing first
    // avoids the overflow that adding unit - 1 to a huge size could cause.
    return (entry.size / unit + (entry.size % unit ? 1 : 0)) * unit;
}

// Everything the file-system half of a change needs, copied so that it can
// run on a worker thread, and what it found.
struct ReadJob {
    // in
    QString path; // "" = the drive list
    // Input and output: the read fills it in when the path turns out to name a file, or when the
    // drive list opens with no target set.
    QString cursorTarget;
    QString leftPath;
    QStringList driveCandidates; // drive form: the folders to try, in order
    CMultiWildName mask;
    int readOptions = 0;
    bool keepDirectoryNamesWhole = false;
    QList<std::pair<QChar, QString>> pins;
    DriveListSources driveListSources; // its drive slots are rebuilt by the read
    QString gvfsFolder;
    VirtualFolderSource *virtualFolders = nullptr;
    int requestedKind = 0;
    int paneIndex = 0;

    // out
    int virtualKind = 0;
    int innermostKind = 0;
    CFileInfoArray entries;
    QString newPath;
    DriveSlotTable driveTable;
    platform::MountPoint mount; // holding newPath
    FreeSpaceFigures freeSpace;
    // Set when the read failed or was cancelled; the other results are then not to be used.
    std::optional<Error> error;

    void execute(platform::ListingControl &control);

private:
    void readPlace(platform::ListingControl &control);

    // Filled by readPlace and used again by execute to find the mount of newPath.
    QList<platform::MountPoint> mountList;
    Result<void> readLocal(DirectoryReader &reader, platform::ListingControl &control);
};

void ReadJob::execute(platform::ListingControl &control)
{
    // Has to come first: it sets both newPath and the mount list that the lookup below searches.
    // The drive list and network levels have no path starting with a slash and keep the default
    // mount.
    readPlace(control);
    if (!error && newPath.startsWith(u'/'))
        mount = DriveSlotTable::mountHolding(mountList, newPath);
}

void ReadJob::readPlace(platform::ListingControl &control)
{
    platform::FileSystem &fs = platform::fileSystem();
    Result<QList<platform::MountPoint>> mounts = fs.mounts();
    // A failed mount query does not stop the read; the drive table is then built from an empty
    // mount list and the pins.
    mountList = mounts ? *mounts : QList<platform::MountPoint>{};
    driveTable = DriveSlotTable::build(mountList, pins);
    DirectoryReader reader(keepDirectoryNamesWhole, &control);

    if (!driveCandidates.isEmpty()) {
        // The last candidate is the fallback. If none of them is a directory, it is read all the
        // same, and that read supplies the error to report.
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
        // The sources were copied before the read, so their slots may be out of date; the table
        // just built replaces them.
        driveListSources.driveSlots = driveTable;
        DirectoryReader::readDriveList(entries, 0, driveListSources);
        // The cursor goes to the drive holding the folder just left.
        if (cursorTarget.isEmpty()) {
            if (const DriveSlot *slot = driveTable.slotForPath(leftPath))
                cursorTarget = slot->folder;
        }
        // An empty newPath is how the pane knows that it shows the drive list. Free space stays at
        // its default here.
        newPath.clear();
        return;
    }
    if (PlacePath::isNetworkLevel(path)) {
        Result<QString> real = reader.readNetworkLevel(entries, path, mask, readOptions, mountList, gvfsFolder);
        if (!real) {
            error = real.error();
            return;
        }
        // An empty answer is replaced by the network root, because an empty newPath would be taken
        // for the drive list.
        newPath = real->isEmpty() ? PlacePath::kNetworkRoot.toString() : *real;
        return;
    }
    // The separator makes the path only a candidate. When the service answers without a listing,
    // the path falls through and is read as an ordinary folder.
    if (virtualFolders && path.contains(PlacePath::kArchiveSeparator)) {
        Result<std::optional<VirtualFolderSource::Listing>> listed = virtualFolders->readVirtualFolder(
            entries, path, requestedKind, paneIndex, mask, readOptions, keepDirectoryNamesWhole, control);
        if (!listed) {
            error = listed.error();
            return;
        }
        if (*listed) {
            newPath = (*listed)->path;
            virtualKind = (*listed)->kind;
            innermostKind = (*listed)->innermostKind;
            return;
        }
    }
    // readLocal sets newPath, which the volume query below needs. A failed volume query leaves the
    // free space at its default and does not fail the read.
    if (Result<void> read = readLocal(reader, control); !read) {
        error = read.error();
        return;
    }
    // Here rather than on the UI thread: statvfs on a dead mount blocks.
    if (Result<platform::VolumeSpace> space = fs.volumeSpace(newPath))
        freeSpace = FreeSpaceFigures::fromVolume(*space);
}

// Reads path as a folder and, if that fails, tries it as a file within its parent folder. Sets
// newPath on success, and cursorTarget too in the second case.
Result<void> ReadJob::readLocal(DirectoryReader &reader, platform::ListingControl &control)
{
    Result<void> first = reader.readDirectory(entries, path, mask, readOptions);
    if (first) {
        newPath = path;
        return {};
    }
    // A cancelled read must leave here, or the fallback below would start a second one.
    if (first.error().isCancelled() || control.cancelled.load())
        return Error::cancelled();
    // A path that names a file opens its folder with the cursor on it.
    const QString asFile = path.endsWith(u'/') && path.size() > 1 ? path.left(path.size() - 1) : path;
    // changeDirectory appends a separator even to a file's path, which is why it was stripped
    // above. "/home/u/a.txt/" is checked as "/home/u/a.txt", then "/home/u/" is read and the
    // cursor goes to "a.txt".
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
    // The first error is returned even if the fallback failed too, since it concerns the path that
    // was asked for.
    return first.error();
}

// Looks at the flags alone and does not depend on the pane's mark count. Equal names appear as
// often as they are marked.
QStringList markedNamesOf(const CFileInfoArray &entries)
{
    QStringList names;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].mark)
            names.append(entries[i].name());
    }
    return names;
}

// Each name marks the first unmarked entry named exactly so, in one pass.
void markByNames(CFileInfoArray &entries, const QStringList &names)
{
    if (names.isEmpty())
        return;
    QHash<QString, int> wanted;
    wanted.reserve(names.size());
    // Counts instead of a plain set: for the names a, a, b, two entries called a can be marked,
    // and a third stays unmarked.
    for (const QString &name : names)
        ++wanted[name];
    for (int i = 0; i < entries.size(); ++i) {
        CFileInfo &entry = entries[i];
        if (entry.isParent() || entry.mark)
            continue;
        const auto found = wanted.find(entry.name());
        if (found != wanted.end() && *found > 0) {
            // Written directly, past applyMark, so the caller has to run recountMarks afterwards.
            entry.mark = 1;
            --*found;
        }
    }
}

// Returns -1 for an empty name as well as for one not found, which lets refresh fall back to the
// old cursor position.
int indexOfExactName(const CFileInfoArray &entries, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name() == name)
            return i;
    }
    return -1;
}

} // namespace

bool CDirView::isEnterableAsFolder(const QString &path) const
{
    return m_services.virtualFolders && m_services.virtualFolders->isEnterable(path);
}

Result<QString> CDirView::extractForOpening(const QString &path) const
{
    if (!m_services.virtualFolders)
        return Error::fromErrno(ENOENT, path);
    // The pane's current virtual kind goes along with the path, so the result depends on the place
    // shown at the time of the call.
    return m_services.virtualFolders->extractForOpening(path, m_virtualKind);
}

QString CDirView::virtualErrorText(const Error &error) const
{
    // Without a service, or with an error that carries neither a message id nor a detail, the text
    // is empty.
    if (!m_services.virtualFolders || (error.messageId == 0 && error.detail.isEmpty()))
        return {};
    return m_services.virtualFolders->errorText(error);
}

CDirView::CDirView(int index, PaneServices &services)
    : m_index(index), m_services(services), m_sort(services.settings.Option.Sort)
{
    m_mask.set(QStringLiteral("*.*"));
    const AppSettings::OptionSection &option = services.settings.Option;
    // The base is 2 or 4, and the lowest bit turns separators on: DispFileSize 2 with separators
    // gives 5, any other value without them gives 2. Modes therefore start within the 2..5 that
    // cycleSizeDisplay steps through.
    m_sizeDisplayMode = (option.DispFileSize == 2 ? 4 : 2) | ((option.FilerOpt & DisplayOptBit::SizeSeparators) ? 1 : 0);
}

void CDirView::sortPane(std::uint16_t sortOrder)
{
    // The drive list keeps the order in which it was read.
    if (m_path.isEmpty())
        return;
    // The cursor follows its entry, not its old position: after a masked
    // read or a refresh order numbers and positions need not agree.
    const CFileInfo *underCursor = cursorEntry();
    if (!sortEntries(m_entries, SortSpecification(sortOrder)))
        return;
    // Needs the record to stay at its address during the sort, and its order field to hold the new
    // position afterwards.
    if (underCursor)
        m_cursor = underCursor->order;
}

// The unit mark totals are rounded to. Mode 1 takes this pane's cluster size, mode 2 the other
// pane's, or this one's when there is no other; any other mode counts exact bytes.
std::uint64_t CDirView::countingUnit() const
{
    const int mode = m_services.settings.Option.SizeCalcMode;
    if (mode != 1 && mode != 2)
        return 1;
    const FreeSpaceFigures &figures = mode == 1 || !m_other ? m_freeSpace : m_other->freeSpace();
    // An unknown cluster size of 0 becomes 1, so the unit is never zero.
    return std::max<std::uint64_t>(1, figures.clusterSize());
}

std::uint64_t CDirView::countedSize(const CFileInfo &entry) const
{
    return roundedSize(entry, countingUnit());
}

// Changes one flag together with the count and the total. The unit is passed in so that loops work
// it out once.
void CDirView::applyMark(CFileInfo &entry, MarkMode mode, std::uint64_t unit)
{
    if (entry.isParent())
        return;
    const bool set = mode == MarkMode::Toggle ? !entry.mark : mode == MarkMode::Set;
    // Setting a mark that is already set must not count the entry twice, nor clearing an unset one
    // lower the count.
    if (set == bool(entry.mark))
        return;
    const std::uint64_t counted = roundedSize(entry, unit);
    if (set) {
        entry.mark = 1;
        ++m_markCount;
        m_markedTotal += counted;
    } else {
        entry.mark = 0;
        --m_markCount;
        // A size that grew since the mark was set (a refresh, another
        // cluster rule) must not wrap the total around.
        m_markedTotal -= std::min(m_markedTotal, counted);
    }
}

void CDirView::markEntry(int index, MarkMode mode)
{
    if (index < 0 || index >= m_entries.size())
        return;
    applyMark(m_entries[index], mode, countingUnit());
}

// Marks from first to last, both included. A negative last means the end of the list: with 10
// entries, (0, -1) covers 0 to 9, and so does (-3, 20).
void CDirView::markRange(int first, int last, MarkMode mode, bool includeDirectories)
{
    const int count = m_entries.size();
    first = std::max(first, 0);
    if (last < 0 || last >= count)
        last = count - 1;
    // Reached with nothing to mark when the list is empty, first lies past the end, or the bounds
    // are reversed.
    if (first >= count || last < first)
        return;
    const std::uint64_t unit = countingUnit();
    for (int i = first; i <= last; ++i) {
        CFileInfo &entry = m_entries[i];
        if (includeDirectories || !entry.isDirectory())
            applyMark(entry, mode, unit);
    }
}

// Tells whether there was anything to clear, so callers can skip repainting. The early return
// trusts m_markCount to match the flags.
bool CDirView::clearMarks()
{
    if (m_markCount == 0)
        return false;
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i].mark = 0;
    m_markCount = 0;
    m_markedTotal = 0;
    return true;
}

// Rebuilds count and total from the flags. Needed after flags were set without applyMark, or after
// entries were taken over or removed together with their marks.
void CDirView::recountMarks()
{
    const std::uint64_t unit = countingUnit();
    m_markCount = 0;
    m_markedTotal = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const CFileInfo &entry = m_entries[i];
        if (entry.mark) {
            ++m_markCount;
            m_markedTotal += roundedSize(entry, unit);
        }
    }
}

QStringList CDirView::markedNames() const
{
    QStringList names;
    names.reserve(m_markCount);
    // Stops as soon as m_markCount names are found, so a count that is too low would cut the list
    // short.
    for (int i = 0; i < m_entries.size() && names.size() < m_markCount; ++i) {
        if (m_entries[i].mark)
            names.append(m_entries[i].name());
    }
    return names;
}

void CDirView::restoreMarks(const QStringList &names)
{
    if (names.isEmpty())
        return;
    // How many entries of each name are still to be marked, so that the
    // list is walked once however many names come back.
    QHash<QString, int> wanted;
    wanted.reserve(names.size());
    for (const QString &name : names)
        ++wanted[name];
    const std::uint64_t unit = countingUnit();
    for (int i = 0; i < m_entries.size(); ++i) {
        CFileInfo &entry = m_entries[i];
        // An entry that is marked already does not use up a wanted name, so the name stays free
        // for the next one.
        if (entry.mark)
            continue;
        const auto found = wanted.find(entry.name());
        if (found == wanted.end() || *found == 0)
            continue;
        applyMark(entry, MarkMode::Set, unit);
        --*found;
    }
}

// Returns how many entries were newly marked; those marked before are left alone and not counted.
// Directories are matched like files.
int CDirView::markByMask(const CMultiWildName &mask)
{
    int marked = 0;
    const std::uint64_t unit = countingUnit();
    for (int i = 0; i < m_entries.size(); ++i) {
        CFileInfo &entry = m_entries[i];
        if (entry.mark || entry.isParent() || !mask.match(entry.name()))
            continue;
        applyMark(entry, MarkMode::Set, unit);
        ++marked;
    }
    return marked;
}

void CDirView::compareMark(const CDirView &other, const CompareChoice &choice)
{
    clearMarks();
    // Exact names: Readme and README are two files. Filled from the end so
    // that the first of equal names wins.
    QHash<QString, int> theirs;
    theirs.reserve(other.m_entries.size());
    for (int i = other.m_entries.size() - 1; i >= 0; --i)
        theirs.insert(other.m_entries[i].name(), i);
    // A negative setting is raised to 0 before the cast; as an unsigned value it would be huge and
    // make all times count as equal.
    const std::uint64_t tolerance = std::uint64_t(std::max(0, m_services.settings.Option.FileDiffTime));
    const std::uint64_t unit = countingUnit();
    using SameName = CompareChoice::SameName;
    for (int i = 0; i < m_entries.size(); ++i) {
        CFileInfo &entry = m_entries[i];
        if (entry.isDirectory())
            continue;
        const auto found = theirs.constFind(entry.name());
        // Holds for an entry without a namesake in the other pane; when one exists, the switch
        // below decides instead.
        bool mark = choice.markNew;
        if (found != theirs.constEnd()) {
            const CFileInfo &their = other.m_entries[*found];
            // Unsigned: the gap between any two stored times fits, however
            // absurd they are.
            const std::uint64_t gap = entry.written >= their.written
                ? std::uint64_t(entry.written) - std::uint64_t(their.written)
                : std::uint64_t(their.written) - std::uint64_t(entry.written);
            // With a tolerance of 2, times 100 and 98 count as equal, 100 against 97 is newer (1),
            // and 97 against 100 is older (-1).
            const int difference = gap <= tolerance ? 0 : entry.written > their.written ? 1 : -1;
            switch (choice.sameName) {
            case SameName::Newer: mark = difference > 0; break;
            case SameName::Older: mark = difference < 0; break;
            case SameName::SameTime: mark = difference == 0; break;
            case SameName::SameSize: mark = entry.isSizeKnown() && their.isSizeKnown() && entry.size == their.size; break;
            case SameName::All: mark = true; break;
            case SameName::None: mark = false; break;
            }
        }
        if (mark)
            applyMark(entry, MarkMode::Set, unit);
    }
}

// Applies a click and returns the PaneChange bits of what changed, 0 for nothing. Marking comes
// before the cursor moves, because both the shift range and the test for the cursor line need the
// old position.
unsigned CDirView::clickLine(int row, bool shift, bool ctrl)
{
    const std::uint16_t mouseOpt = m_services.settings.Option.MouseOpt;
    if (row < 0 || row >= m_entries.size()) {
        if ((mouseOpt & MouseOptBit::ClickBelowClearsMarks) && clearMarks())
            return PaneChange::Marks | PaneChange::Lines;
        return 0;
    }
    unsigned changes = 0;
    if (shift) {
        // The range runs from the cursor to the clicked row, both included and in either
        // direction. It only sets marks and clears none.
        markRange(std::min(row, m_cursor), std::max(row, m_cursor), MarkMode::Set, true);
        changes |= PaneChange::Marks | PaneChange::Lines;
    } else if (ctrl || (row == m_cursor && !(mouseOpt & MouseOptBit::CtrlClickTogglesMark))) {
        // A click on the cursor's own line toggles its mark without Ctrl too, unless the option
        // bit reserves that for Ctrl.
        markEntry(row, MarkMode::Toggle);
        changes |= PaneChange::Marks | PaneChange::Lines;
    }
    // The clicked line is in view already: no scrolling under the pointer.
    if (moveCursor(row - m_cursor, false, false))
        changes |= PaneChange::Cursor | PaneChange::Lines;
    return changes;
}

// Adding 4 before the second remainder is needed because C++ gives a negative remainder for a
// negative step: from mode 2 with step -1, position becomes 3 and the mode 5.
void CDirView::cycleSizeDisplay(int step)
{
    // Modes 2..5 as 0..3, stepped with wrapping both ways.
    const int position = ((m_sizeDisplayMode - 2 + step) % 4 + 4) % 4;
    m_sizeDisplayMode = position + 2;
}

void CDirView::setCursor(int index)
{
    // The empty list is handled apart, since clamp must not be given an upper bound below the
    // lower one.
    m_cursor = m_entries.isEmpty() ? 0 : std::clamp(index, 0, m_entries.size() - 1);
}

// Returns true if the cursor or the top line changed, so a scroll without a cursor move is
// reported as well.
bool CDirView::moveCursor(int delta, bool allowWrap, bool keepInView)
{
    const int count = m_entries.size();
    if (count == 0)
        return false;
    const int oldCursor = m_cursor;
    const int oldTop = m_topLine;
    // Added in 64 bits so that a very large delta cannot overflow. Wrapping goes to the opposite
    // end, not on by the remainder: with 10 entries, cursor 8 and delta 5 give 0 when wrapping and
    // 9 when not.
    const qint64 target = qint64(m_cursor) + delta;
    const bool wraps = allowWrap && (m_services.settings.Option.FilerOpt & kCursorWrapsBit);
    if (wraps && target < 0)
        m_cursor = count - 1;
    else if (wraps && target >= count)
        m_cursor = 0;
    else
        m_cursor = int(std::clamp<qint64>(target, 0, count - 1));
    if (keepInView)
        scrollCursorIntoView();
    return m_cursor != oldCursor || m_topLine != oldTop;
}

void CDirView::scrollCursorIntoView()
{
    // Scrolling down puts the cursor on the second line from the bottom: with 20 visible lines the
    // margin is 18, so cursor 25 moves the top from 0 to 7.
    const int margin = std::max(0, m_visibleLines - 2);
    int top = m_topLine;
    if (m_cursor < top)
        top = m_cursor;
    else if (m_cursor > top + margin)
        top = m_cursor - margin;
    // Leaves no blank lines below the last entry. With 26 entries in that example the top becomes
    // 6 and the cursor sits on the last visible line. A list shorter than the window starts at 0.
    top = std::min(top, std::max(0, m_entries.size() - m_visibleLines));
    m_topLine = std::max(0, top);
}

// Null when the list is empty. The pointer refers into m_entries and must not be kept across a
// change of folder.
const CFileInfo *CDirView::cursorEntry() const
{
    if (m_cursor < 0 || m_cursor >= m_entries.size())
        return nullptr;
    return &m_entries.at(m_cursor);
}

QString CDirView::cursorFullPath() const
{
    const CFileInfo *entry = cursorEntry();
    if (!entry)
        return {};
    // A special entry's name is returned alone; other names are appended directly, so m_path has
    // to end in a separator.
    return entry->isSpecial() ? entry->name() : m_path + entry->name();
}

bool CDirView::setCursorToName(const QString &name)
{
    // If the name is not found the cursor stays where it is, and the caller chooses the fallback.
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

// Returns changed as false without an error when the request is refused or cancelled, so callers
// must not treat that as a failure to report. The pane's list stays untouched until the read has
// succeeded.
ChangeDirectoryResult CDirView::changeDirectory(const QString &requested, const CMultiWildName &mask,
                                                const ChangeDirectoryOptions &options)
{
    ChangeDirectoryResult result;
    // A registered group is not a folder: its name goes back to the caller, and nothing is read.
    if (requested.startsWith(u'<')) {
        result.registeredGroup = requested;
        result.changed = true;
        return result;
    }
    // force gets past a running operation, but not past a change already under way in this pane.
    if ((m_operationRunning && !options.force) || m_changing)
        return result;
    m_changing = true;
    // Clears the flag on each of the many ways out below; if it stayed set, the pane would refuse
    // later changes.
    struct ChangingScope {
        bool &flag;
        ~ChangingScope() { flag = false; }
    } changingScope{m_changing};

    AppSettings &settings = m_services.settings;
    const std::uint32_t filerOpt = settings.Option.FilerOpt;
    // Must happen while m_path, the entries and the cursor still describe the folder being left.
    // It is recorded even if the read then fails.
    if (options.rememberCursor)
        recordCurrentDirectory();

    // Shared with the worker: a read given up while stuck keeps its job.
    auto shared = std::make_shared<ReadJob>();
    ReadJob &job = *shared;
    job.mask = mask;
    job.leftPath = m_path;
    job.keepDirectoryNamesWhole = filerOpt & FilerOptBit::NoDirectoryExtension;
    job.readOptions = (filerOpt & FilerOptBit::HideHiddenFiles) ? DirectoryReader::LeaveOutHidden : 0;
    job.pins = DriveSlotTable::readPins(settings.iniFile());
    job.driveListSources = driveListSources();
    job.gvfsFolder = m_services.gvfsFolder;
    job.virtualFolders = m_services.virtualFolders;
    job.requestedKind = options.virtualKind;
    job.paneIndex = m_index;

    QString path = requested;
    if (PlacePath::isDriveForm(path)) {
        const DriveSlot *slot = m_services.driveSlots.slotForLetter(path.at(0));
        if (!slot)
            return result;
        // The pane is on this drive already, so the change counts as done without a read. Letter D
        // compares as index 3.
        if (m_services.driveSlots.letterIndexOf(m_path) == slot->letter.unicode() - u'A') {
            result.changed = true;
            return result;
        }
        // Folders from the history come first, and the drive's own folder goes last as the
        // fallback readPlace relies on.
        job.driveCandidates = m_services.history.directoriesOnDrive(slot->letter, m_services.driveSlots);
        job.driveCandidates.append(slot->folder);
    } else if (!path.isEmpty()) {
        path = PlacePath::withTrailingSeparator(path);
        const PlacePath::ParentStep step = PlacePath::parentStep(path);
        if (step.applies) {
            // An empty step path means going up from a root to the drive list, which this option
            // forbids.
            if (step.path.isEmpty() && (filerOpt & FilerOptBit::NoParentOfRootToDriveList))
                return result;
            path = step.path;
            // Going up puts the cursor on the folder just left.
            job.cursorTarget = step.leftName;
        }
        if (!path.isEmpty()) {
            // In "/home/u/", the name "src" becomes "/home/u/src/". From a place that has no local
            // path, such as the drive list, it is taken from the root.
            if (PlacePath::rootOf(path).isEmpty()) {
                // A relative name: relative to the pane's folder.
                path = PlacePath::withTrailingSeparator(m_path.startsWith(u'/') ? m_path + path : u'/' + path);
            }
            path = PlacePath::normalized(path);
        }
    }
    job.path = path;

    // The lambda holds its own reference to the job. After a false return the worker may still be
    // writing to it, so nothing in the job may be read then.
    if (!m_services.runner.run([shared](platform::ListingControl &control) { shared->execute(control); }))
        return result; // cancelled while the file system did not answer
    if (job.error) {
        // A cancelled read is no error to show; the result just stays unchanged.
        if (!job.error->isCancelled())
            result.error = job.error;
        return result;
    }

    // From here the read has succeeded and the pane takes over its results together. The new drive
    // table has to be in place before the drive type is looked up below.
    m_services.driveSlots = job.driveTable;
    m_entries.takeOver(job.entries);
    m_freeSpace = job.freeSpace;
    m_mask = mask;
    // Kept because m_path is overwritten next, while placeLeft needs both the old place and the
    // new one.
    const QString leftPath = m_path;
    m_path = job.newPath;
    m_virtualKind = job.virtualKind;
    m_innermostKind = job.innermostKind;
    if (m_services.virtualFolders && leftPath.contains(PlacePath::kArchiveSeparator))
        m_services.virtualFolders->placeLeft(leftPath, m_path, m_other ? m_other->path() : QString());
    m_cursor = 0;
    m_topLine = 0;
    m_markCount = 0;
    m_markedTotal = 0;
    m_listMode = false;
    // Any change of folder ends a walk through the history; stepHistory and refresh store their
    // position again afterwards.
    m_historyPosition = 0;
    m_mount = job.mount;
    if (m_path.isEmpty())
        m_driveType = platform::DriveType::Unknown;
    else if (PlacePath::isNetworkLevel(m_path))
        m_driveType = platform::DriveType::Remote;
    else if (const DriveSlot *slot = m_services.driveSlots.slotForPath(m_path))
        m_driveType = slot->mount.driveType;

    QString cursorTarget = job.cursorTarget;
    int rememberedSort = -1;
    // A forced change skips the memory, because refresh restores the cursor itself and passes its
    // own sort order.
    if (!(filerOpt & FilerOptBit::NoCursorMemory) && !options.force) {
        if (const DirectoryHistoryEntry *entry = m_services.history.lookupDirectory(m_path)) {
            // A target from the request, such as the folder just left, wins over the remembered
            // name.
            if (cursorTarget.isEmpty())
                cursorTarget = entry->cursorName;
            rememberedSort = entry->sort;
        }
    }
    // An order in the options comes first, then the one remembered for the folder, then the
    // setting; -1 stands for no remembered order.
    m_sort = std::uint16_t(options.sort >= 0 ? options.sort : rememberedSort >= 0 ? rememberedSort : settings.Option.Sort);
    if (!m_path.isEmpty())
        sortEntries(m_entries, SortSpecification(m_sort));
    // Looked up after sorting, since a position found earlier would no longer fit.
    if (!setCursorToName(cursorTarget))
        m_cursor = 0;
    result.changed = true;
    return result;
}


// Shows a given list, such as search results, whose names are relative to path. The entries may
// arrive with marks set, so the count and total are rebuilt from them.
void CDirView::enterListMode(const QString &path, CFileInfoArray &entries)
{
    m_entries.takeOver(entries);
    m_path = path;
    m_listMode = true;
    m_cursor = 0;
    m_topLine = 0;
    m_historyPosition = 0;
    sortEntries(m_entries, SortSpecification(m_sort));
    recountMarks();
}

ChangeDirectoryResult CDirView::refresh(int visibleLines)
{
    // A refresh started while one is running does nothing and reports no change.
    if (m_refreshing)
        return {};
    m_refreshing = true;
    struct RefreshingScope {
        bool &flag;
        ~RefreshingScope() { flag = false; }
    } refreshingScope{m_refreshing};

    // Cursor, top line, marks and history position are saved first, because changeDirectory resets
    // them.
    const int oldCursor = m_cursor;
    const int oldTop = m_topLine;
    // Without a line count the cursor is taken to be visible.
    const bool cursorWasVisible =
        visibleLines <= 0 || (oldCursor >= oldTop && oldCursor < oldTop + visibleLines);
    const CFileInfo *entry = cursorEntry();
    const QString cursorName = entry ? entry->name() : QString();
    const QStringList marked = markedNamesOf(m_entries);
    const int historyPosition = m_historyPosition;

    ChangeDirectoryResult result;
    if (m_listMode) {
        result = refreshList();
    } else {
        // Copied because changeDirectory takes the mask by reference and assigns to m_mask.
        const CMultiWildName mask = m_mask;
        ChangeDirectoryOptions options;
        options.redraw = false;
        options.sort = m_sort;
        options.force = true;
        options.rememberCursor = false; // a refresh is no move: the history keeps its order
        options.virtualKind = m_virtualKind;
        result = changeDirectory(m_path, mask, options);
        m_historyPosition = historyPosition;
        if (result.changed) {
            const int found = indexOfExactName(m_entries, cursorName);
            // If the entry is gone, the cursor keeps its position: at 5 of 10 entries it stays at
            // 5, and setCursor limits it when the list has become shorter.
            setCursor(found >= 0 ? found : oldCursor);
        }
    }
    if (!result.changed)
        return result;
    // The names only set flags, so the recount has to follow. It also brings the total up to date
    // with sizes that changed.
    markByNames(m_entries, marked);
    recountMarks();
    // The top line may be at most the last entry, so a list that shrank still shows something.
    if (cursorWasVisible)
        m_topLine = std::clamp(oldTop, 0, std::max(0, m_entries.size() - 1));
    return result;
}

// Drops the entries of a found list that no longer exist and sorts the rest again. Nothing is
// searched for anew, so new files do not appear.
ChangeDirectoryResult CDirView::refreshList()
{
    ChangeDirectoryResult result;
    // Search results inside an archive are checked by the archive module;
    // until one is there the list stays as found.
    if (m_virtualKind != 0) {
        result.changed = true;
        return result;
    }
    struct ExistenceJob {
        QStringList paths;
        QList<bool> exists;
    };
    auto shared = std::make_shared<ExistenceJob>();
    for (int i = 0; i < m_entries.size(); ++i) {
        const CFileInfo &entry = m_entries[i];
        // One path per entry, so that results and entries share their index. Parent and special
        // entries get an empty path, which counts as existing.
        shared->paths.append(entry.isParent() || entry.isSpecial() ? QString() : m_path + entry.name());
    }
    const bool finished = m_services.runner.run([shared](platform::ListingControl &control) {
        platform::FileSystem &fs = platform::fileSystem();
        for (const QString &path : shared->paths) {
            if (control.cancelled.load())
                return;
            // Links are not followed, so a link whose target is missing stays in the list.
            shared->exists.append(path.isEmpty() || fs.status(path, platform::FileSystem::Links::NoFollow).ok());
        }
    });
    // A job cut short has fewer answers than there are entries, and using them would drop the
    // wrong ones.
    if (!finished || shared->exists.size() != m_entries.size())
        return result; // cancelled: the list stays as it was

    const bool cursorKept = m_cursor < m_entries.size() && shared->exists[m_cursor];
    // Remembered by address, which needs removal and sorting to leave the surviving records where
    // they are.
    const CFileInfo *cursorRecord = cursorKept ? cursorEntry() : nullptr;
    // Backwards, so that a removal does not shift the entries whose answers are still to be used.
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        if (!shared->exists[i])
            m_entries.removeAt(i);
    }
    sortEntries(m_entries, SortSpecification(m_sort));
    // Used when the cursor's entry is gone. An emptied list gives -1, which setCursor turns into
    // 0.
    int cursor = std::min(m_cursor, m_entries.size() - 1);
    for (int i = 0; cursorRecord && i < m_entries.size(); ++i) {
        if (&m_entries[i] == cursorRecord)
            cursor = i;
    }
    setCursor(cursor);
    result.changed = true;
    return result;
}

// Position 0 means no walk is under way. The first step forward records the current folder, which
// then stands at 1, so the walk starts at 2; with an empty list nothing is recorded and it starts
// at 1.
ChangeDirectoryResult CDirView::stepHistory(int direction)
{
    HistoryStore &history = m_services.history;
    int target;
    if (m_historyPosition == 0 && direction > 0) {
        target = 1;
        if (!m_entries.isEmpty()) {
            recordCurrentDirectory();
            target = 2;
        }
    } else {
        target = m_historyPosition + direction;
        if (target < 0)
            return {};
    }
    const DirectoryHistoryEntry *entry = history.directoryAt(target);
    if (!entry)
        return {};
    // Copied before the history is updated, as the entry belongs to the store.
    const QString path = entry->path;
    // The folder being left keeps its cursor in its record, where it stands.
    if (m_historyPosition != 0 && !m_entries.isEmpty()) {
        // During a walk the record is updated in place; recording the folder anew would reorder
        // the list and shift the positions being walked.
        const CFileInfo *cursor = cursorEntry();
        history.updateDirectory(m_path, cursor ? cursor->name() : QString(), m_sort);
    }
    ChangeDirectoryOptions options;
    options.rememberCursor = false;
    // A successful change sets m_historyPosition to 0, so the target is stored after the call. A
    // cancelled one leaves the old position, and the same step can be tried again.
    ChangeDirectoryResult result = changeDirectory(path, QStringLiteral("*.*"), options);
    // A folder that is gone is stepped over by the next step.
    if (result.changed || result.error)
        m_historyPosition = target;
    return result;
}

ChangeDirectoryResult CDirView::goToDirectoryHistory(int i)
{
    const DirectoryHistoryEntry *entry = m_services.history.directoryAt(i);
    if (!entry)
        return {};
    const QString path = entry->path; // recording the folder left reorders the list
    return changeDirectory(path);
}

ChangeDirectoryResult CDirView::goToWorkHistory(int i)
{
    const QString path = m_services.history.workAt(i);
    // An empty path has to be stopped here, since changeDirectory would open the drive list for
    // it.
    if (path.isEmpty())
        return {};
    return changeDirectory(path);
}

ChangeDirectoryResult CDirView::goToRegistered(int number)
{
    const CRegisteredDir *entry = m_services.history.registered().find(number);
    if (!entry || entry->place.isEmpty())
        return {};
    // A group's place is passed on as it stands; environment references are expanded for folders
    // only.
    if (entry->isGroup())
        return changeDirectory(entry->place);
    return changeDirectory(platform::expandEnvironmentReferences(entry->place));
}

// Stores the pane's folder with the cursor's name and the sort order, which changeDirectory looks
// up on return. A pane without entries is not recorded.
void CDirView::recordCurrentDirectory()
{
    if (m_entries.isEmpty())
        return;
    const CFileInfo *entry = cursorEntry();
    m_services.history.recordDirectory(m_path, entry ? entry->name() : QString(), m_sort);
}

// Copies what the drive list needs from the history and settings, so that a read on a worker
// thread does not touch the shared stores.
DriveListSources CDirView::driveListSources() const
{
    const std::uint32_t filerOpt = m_services.settings.Option.FilerOpt;
    DriveListSources sources;
    sources.driveSlots = m_services.driveSlots;
    sources.historyPaths = m_services.history.directoryPaths();
    const RegisteredDirectoryList &registered = m_services.history.registered();
    for (const CRegisteredDir &entry : registered.entries()) {
        const QString place = entry.isGroup() ? entry.place : platform::expandEnvironmentReferences(entry.place);
        sources.registeredDirectories.append({place, registered.displayText(entry)});
    }
    // The option bits say what to leave out, so they are inverted here.
    sources.showRegisteredDirectories = !(filerOpt & FilerOptBit::NoRegisteredDirsInDriveList);
    sources.showNetworkVolumeNames = !(filerOpt & FilerOptBit::NoNetworkVolumeNames);
    return sources;
}

// Reads the drive list for the caller without changing this pane's entries or path. It does
// refresh the shared drive table, and that must come before driveListSources copies it. The mounts
// are queried directly, not through the runner.
CFileInfoArray CDirView::readDriveListRows()
{
    Result<QList<platform::MountPoint>> mounts = platform::fileSystem().mounts();
    m_services.driveSlots = DriveSlotTable::build(mounts ? *mounts : QList<platform::MountPoint>{},
                                                  DriveSlotTable::readPins(m_services.settings.iniFile()));
    CFileInfoArray rows;
    DirectoryReader::readDriveList(rows, 0, driveListSources());
    return rows;
}

} // namespace vexo
