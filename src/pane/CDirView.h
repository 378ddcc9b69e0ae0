#pragma once

#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"
#include "pane/CompareChoice.h"
#include "pane/FreeSpaceFigures.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vexo {

class AppSettings;
class DriveSlotTable;
class HistoryStore;
class ReadRunner;
class VirtualFolderSource;

// What the two panes share: the settings, the history, the drive letters
// and the way slow reads are waited for. Owned by the document.
struct PaneServices {
    AppSettings &settings;
    HistoryStore &history;
    DriveSlotTable &driveSlots; // refreshed by every read
    ReadRunner &runner;
    // Where gvfs mounts its locations ("" when there is none).
    QString gvfsFolder;
    // Places inside archives; none: every place is a real one.
    VirtualFolderSource *virtualFolders = nullptr;
};

struct ChangeDirectoryOptions {
    bool redraw = true;
    int sort = -1; // -1: the remembered sort, else Sort
    bool force = false;
    bool rememberCursor = true;
    int virtualKind = 0;
};

struct ChangeDirectoryResult {
    // The pane moved (or, for the drive form of the drive it is on, stayed
    // on purpose).
    bool changed = false;
    // Set when the read failed for a reason to show: the system's text for
    // errorCode, prefixed by path (the path last tried).
    std::optional<Error> error;
    // A "<group>" place: the view shows that registered-directory group's
    // menu.
    QString registeredGroup;
};

// The state of one directory pane: its place, mask, entries, cursor and
// marks. Plain data and logic without a window; the pane view draws it and
// turns input into calls. UI thread.
class CDirView {
public:
    CDirView(int index, PaneServices &services);

    int index() const { return m_index; }
    PaneServices &services() const { return m_services; }
    const QString &path() const { return m_path; }
    const CMultiWildName &mask() const { return m_mask; }
    const CFileInfoArray &entries() const { return m_entries; }
    CFileInfoArray &entries() { return m_entries; }
    int virtualKind() const { return m_virtualKind; }
    // For an archive inside an archive, the kind of the innermost one;
    // else the virtual kind.
    int innermostVirtualKind() const { return m_innermostKind; }
    std::uint16_t sort() const { return m_sort; }
    void setSort(std::uint16_t sortOrder) { m_sort = sortOrder; }
    // Reorders the entries by sort order (see sortEntries), the cursor
    // staying on the entry it was on. Nothing for the drive list. Does not
    // change the pane's sort.
    void sortPane(std::uint16_t sortOrder);
    bool isListMode() const { return m_listMode; }
    platform::DriveType driveType() const { return m_driveType; }

    int cursor() const { return m_cursor; }
    // Puts the cursor on index, clamped to the list, without scrolling.
    void setCursor(int index);
    int topLine() const { return m_topLine; }
    void setTopLine(int line) { m_topLine = line; }
    const CFileInfo *cursorEntry() const;
    // The place of the cursor entry: path + name, or for a drive-list row or
    // a network item the place it names. "" for an empty list.
    QString cursorFullPath() const;
    // Puts the cursor on the entry named exactly name, else on one whose
    // name matches ignoring case, else leaves it; true when found.
    bool setCursorToName(const QString &name);

    // Whole lines the view shows (at least 1); the view sets it when its
    // height or line height changes.
    int visibleLines() const { return m_visibleLines; }
    void setVisibleLines(int lines) { m_visibleLines = std::max(1, lines); }
    // The step of PageUp and PageDown: visible lines - 2, but at least 1.
    int pageSize() const { return m_visibleLines < 3 ? 1 : m_visibleLines - 2; }
    // Moves the cursor by delta. With allowWrap and FilerOpt 0x800000 a step
    // below the first entry lands on the last and one past the last on the
    // first; otherwise the index stops at the ends. keepInView scrolls as
    // scrollCursorIntoView does. Nothing for an empty list; true when the
    // cursor or the top line changed. O(1).
    bool moveCursor(int delta, bool allowWrap, bool keepInView = true);
    // Scrolls so that the cursor shows: above the top it becomes the top
    // line; below line visible - 2 it comes to that line (one line of what
    // follows stays in view), the top never passing the cursor nor the
    // point where the last entry reaches the bottom line.
    void scrollCursorIntoView();

    int markCount() const { return m_markCount; }
    std::uint64_t markedTotal() const { return m_markedTotal; }
    enum class MarkMode { Clear = 0, Set = 1, Toggle = 2 };
    // Sets, clears or toggles one entry's mark, keeping the count and the
    // total; the parent entry is never marked.
    void markEntry(int index, MarkMode mode);
    // markEntry on first..last, skipping directories unless
    // includeDirectories. first below 0 means 0; last below 0 or past the
    // end means the last entry; nothing when first is past the end or last
    // before first. O(n) with one size rule for the whole range.
    void markRange(int first, int last, MarkMode mode, bool includeDirectories);
    void markAll(MarkMode mode, bool includeDirectories) { markRange(0, -1, mode, includeDirectories); }
    // Clears every mark; false when none was set.
    bool clearMarks();
    // Counts the marks and their total again from the entries.
    void recountMarks();
    // The marked entries' names in list order, and the way back after a
    // fresh read: for each name the first unmarked entry named exactly so
    // is marked (Readme and README are two files).
    QStringList markedNames() const;
    void restoreMarks(const QStringList &names);
    // Marks every entry, directories included, whose name mask accepts;
    // marks already set stay. Returns how many were newly marked.
    int markByMask(const CMultiWildName &mask);
    // Compare marking against the other pane: every mark is cleared, then
    // each entry that is not a directory is marked by choice, looking for
    // the entry of exactly its name in other. Times within FileDiffTime
    // seconds count as the same; "same size" needs both sizes known. When
    // both panes show the same folder every file meets itself: same time
    // and size, neither newer nor older.
    void compareMark(const CDirView &other, const CompareChoice &choice);
    // What a marked entry adds to the total, by SizeCalcMode: its size, or
    // its size rounded up to this pane's or the other pane's cluster. An
    // unknown size adds nothing.
    std::uint64_t countedSize(const CFileInfo &entry) const;

    // A left click on line row (-1 below the list) with the keys held, by
    // MouseOpt: Shift marks from the cursor to row, directories included;
    // Ctrl (or a click on the cursor line when Ctrl is not required)
    // toggles row; then the cursor goes to row. Below the list the marks are
    // cleared when MouseOpt 0x2 says so. Returns the PaneChange bits.
    unsigned clickLine(int row, bool shift, bool ctrl);

    // Bit 0: thousands separators; the rest DispFileSize << 1 (2 bytes,
    // 4 kilobytes). From the settings at creation.
    int sizeDisplayMode() const { return m_sizeDisplayMode; }
    void setSizeDisplayMode(int mode) { m_sizeDisplayMode = mode; }
    // Steps the size display through 2, 3, 4, 5 (bytes, bytes with
    // separators, kilobytes, kilobytes with separators), wrapping at both
    // ends. Not stored in the settings.
    void cycleSizeDisplay(int step);
    const FreeSpaceFigures &freeSpace() const { return m_freeSpace; }
    // Entries are shown with thumbnails (lines ThumbnailSize high).
    bool isThumbnailMode() const { return m_thumbnailMode; }
    void setThumbnailMode(bool on) { m_thumbnailMode = on; }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The pane's own operation-running bit: while set the pane does not
    // change place unless forced. Set it through WorkingScope.
    bool isOperationRunning() const { return m_operationRunning; }
    void setOperationRunning(bool running) { m_operationRunning = running; }
    bool isChanging() const { return m_changing; }
    bool isRefreshing() const { return m_refreshing; }
    // The mounted file system holding the pane's folder (an empty record for
    // the drive list and the places outside the file system).
    const platform::MountPoint &mount() const { return m_mount; }
    // Holds the operation-running bit for its lifetime, so that every way
    // out of an operation clears it; nests.
    class WorkingScope {
    public:
        explicit WorkingScope(CDirView &pane) : m_pane(pane), m_wasRunning(pane.m_operationRunning)
        {
            pane.m_operationRunning = true;
        }
        ~WorkingScope() { m_pane.m_operationRunning = m_wasRunning; }
        WorkingScope(const WorkingScope &) = delete;
        WorkingScope &operator=(const WorkingScope &) = delete;

    private:
        CDirView &m_pane;
        bool m_wasRunning;
    };

    // The drive letters, as the last read saw them.
    const DriveSlotTable &driveSlots() const { return m_services.driveSlots; }

    // The pane on the other side (for the checks that look at both).
    void setOtherPane(const CDirView *other) { m_other = other; }
    const CDirView *otherPane() const { return m_other; }

    // Moves the pane to a new place, the single way it moves. path may be a
    // folder, a file (its folder opens with the cursor on it), "X:" (the
    // drive slot's last history folder), a parent step ("/a/b/../"), the
    // drive list ("") or a network level. On failure the pane keeps its
    // list, path and mask. The file system is read through the services'
    // runner.
    ChangeDirectoryResult changeDirectory(const QString &path, const QString &maskText = QStringLiteral("*.*"),
                                          const ChangeDirectoryOptions &options = {});
    ChangeDirectoryResult changeDirectory(const QString &path, const CMultiWildName &mask,
                                          const ChangeDirectoryOptions &options);

    // Whether Enter on the file at path enters it as a folder (an archive).
    bool isEnterableAsFolder(const QString &path) const;
    // A file inside a virtual place, extracted for opening: its local path.
    Result<QString> extractForOpening(const QString &path) const;
    // The text for an error of a virtual place ("" when the system's text
    // for its code says it all).
    QString virtualErrorText(const Error &error) const;

    // Shows entries that do not come from reading a folder (search results,
    // named relative to path) until the next change of place; a refresh
    // then only drops the entries that no longer exist.
    void enterListMode(const QString &path, CFileInfoArray &entries);

    // Re-reads the pane in place: marks (by exact name, each name marking
    // one entry), the cursor (on the entry of the same name, else at the
    // same index or the last entry; 0 for an empty list), the scroll
    // position when the cursor was in view (visibleLines, 0 for unknown),
    // the sort and the history position all survive. A list-mode pane only
    // drops the entries that no longer exist. Fails as changeDirectory does,
    // leaving the pane as it was; a refresh that is already running is not
    // entered again (changed = false, no error).
    ChangeDirectoryResult refresh(int visibleLines = 0);

    // --- the directory history --------------------------------------------
    // Position while stepping through the history, 0 when not stepping; every
    // other change of place sets it back to 0, a refresh keeps it.
    int historyPosition() const { return m_historyPosition; }
    // To previous directory (+1) and To next directory (-1). Stepping back
    // from a fresh position records the current folder first; the folders
    // stepped through are entered without being recorded, so the history
    // keeps its order. Nothing happens past either end.
    ChangeDirectoryResult stepHistory(int direction);
    // Entry i of the directory history (1-based; 0 or less: entry 1).
    ChangeDirectoryResult goToDirectoryHistory(int i);
    // Entry i of the work history (0-based).
    ChangeDirectoryResult goToWorkHistory(int i);
    // Registered directory number: its place with environment references
    // expanded, or, for a sub-list, registeredGroup set to "<name>".
    // Nothing (changed = false) for a missing number or an empty place.
    ChangeDirectoryResult goToRegistered(int number);
    // Records the place with the cursor entry and sort, as leaving it does
    // (a pane that closes); nothing for an empty list.
    void recordCurrentDirectory();
    // What the drive list shows besides the drive slots: the history, the
    // registered directories (expanded), the FilerOpt choices.
    DriveListSources driveListSources() const;
    // The drive list's rows as reading it now gives them (the drive letters
    // are taken afresh from the mounted file systems).
    CFileInfoArray readDriveListRows();

private:
    ChangeDirectoryResult refreshList();
    // What one marked byte of size counts as, by SizeCalcMode: 1, or a
    // cluster size.
    std::uint64_t countingUnit() const;
    void applyMark(CFileInfo &entry, MarkMode mode, std::uint64_t unit);

    int m_index;
    PaneServices &m_services;
    const CDirView *m_other = nullptr;

    QString m_path;
    CMultiWildName m_mask;
    CFileInfoArray m_entries;
    int m_cursor = 0;
    int m_topLine = 0;
    int m_visibleLines = 1;
    int m_markCount = 0;
    std::uint64_t m_markedTotal = 0;
    int m_sizeDisplayMode = 2;
    FreeSpaceFigures m_freeSpace;
    std::uint16_t m_sort = 0;
    int m_virtualKind = 0;
    int m_innermostKind = 0;
    bool m_listMode = false;
    bool m_thumbnailMode = false;
    bool m_active = false;
    bool m_operationRunning = false;
    bool m_changing = false;
    bool m_refreshing = false;
    int m_historyPosition = 0;
    platform::MountPoint m_mount;
    QString m_previousRealPath;
    platform::DriveType m_driveType = platform::DriveType::Unknown;
};

} // namespace vexo
