#pragma once

#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"
#include "pane/FreeSpaceFigures.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QString>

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
    void setSort(std::uint16_t specification) { m_sort = specification; }
    // Reorders the entries by specification (see sortEntries), the cursor
    // staying on the entry it was on. Nothing for the drive list. Does not
    // change the pane's sort.
    void sortPane(std::uint16_t specification);
    bool isListMode() const { return m_listMode; }
    platform::DriveType driveType() const { return m_driveType; }

    int cursor() const { return m_cursor; }
    void setCursor(int index);
    int topLine() const { return m_topLine; }
    void setTopLine(int line) { m_topLine = line; }
    const CFileInfo *cursorEntry() const;
    // Puts the cursor on the entry named exactly name, else on one whose
    // name matches ignoring case, else leaves it; true when found.
    bool setCursorToName(const QString &name);

    int markCount() const { return m_markCount; }
    std::uint64_t markedTotal() const { return m_markedTotal; }
    enum class MarkMode { Clear = 0, Set = 1, Toggle = 2 };
    // Sets, clears or toggles one entry's mark, keeping the count and the
    // total; the parent entry is never marked.
    void markEntry(int index, MarkMode mode);
    // Marks every entry, directories included, whose name mask accepts;
    // marks already set stay. Returns how many were newly marked.
    int markByMask(const CMultiWildName &mask);
    // What a marked entry adds to the total, by SizeCalcMode: its size, or
    // its size rounded up to this pane's or the other pane's cluster. An
    // unknown size adds nothing.
    std::uint64_t countedSize(const CFileInfo &entry) const;

    // Bit 0: thousands separators; the rest DispFileSize << 1 (2 bytes,
    // 4 kilobytes). From the settings at creation.
    int sizeDisplayMode() const { return m_sizeDisplayMode; }
    void setSizeDisplayMode(int mode) { m_sizeDisplayMode = mode; }
    const FreeSpaceFigures &freeSpace() const { return m_freeSpace; }
    // Recomputes the mark count and the marked total from the mark bytes.
    void recountMarks();

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The pane's own operation-running bit.
    bool isOperationRunning() const { return m_operationRunning; }
    void setOperationRunning(bool running) { m_operationRunning = running; }
    bool isChanging() const { return m_changing; }
    bool isRefreshing() const { return m_refreshing; }
    // The mounted file system holding the pane's folder (an empty record for
    // the drive list and the places outside the file system).
    const platform::MountPoint &mount() const { return m_mount; }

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

    int m_index;
    PaneServices &m_services;
    const CDirView *m_other = nullptr;

    QString m_path;
    CMultiWildName m_mask;
    CFileInfoArray m_entries;
    int m_cursor = 0;
    int m_topLine = 0;
    int m_markCount = 0;
    std::uint64_t m_markedTotal = 0;
    int m_sizeDisplayMode = 2;
    FreeSpaceFigures m_freeSpace;
    std::uint16_t m_sort = 0;
    int m_virtualKind = 0;
    int m_innermostKind = 0;
    bool m_listMode = false;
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
