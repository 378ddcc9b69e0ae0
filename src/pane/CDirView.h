#pragma once

#include "pane/CFileInfoArray.h"
#include "pane/CMultiWildName.h"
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

// What the two panes share: the settings, the history, the drive letters
// and the way slow reads are waited for. Owned by the document.
struct PaneServices {
    AppSettings &settings;
    HistoryStore &history;
    DriveSlotTable &driveSlots; // refreshed by every read
    ReadRunner &runner;
    // Where gvfs mounts its locations ("" when there is none).
    QString gvfsFolder;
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
    const QString &path() const { return m_path; }
    const CMultiWildName &mask() const { return m_mask; }
    const CFileInfoArray &entries() const { return m_entries; }
    CFileInfoArray &entries() { return m_entries; }
    int virtualKind() const { return m_virtualKind; }
    std::uint16_t sort() const { return m_sort; }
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

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The pane's own operation-running bit.
    bool isOperationRunning() const { return m_operationRunning; }
    void setOperationRunning(bool running) { m_operationRunning = running; }
    bool isChanging() const { return m_changing; }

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

private:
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
    std::uint16_t m_sort = 0;
    int m_virtualKind = 0;
    bool m_listMode = false;
    bool m_active = false;
    bool m_operationRunning = false;
    bool m_changing = false;
    QString m_previousRealPath;
    platform::DriveType m_driveType = platform::DriveType::Unknown;
};

} // namespace vexo
