#pragma once

#include "pane/PopupMenuItem.h"
#include "pane/RegisteredDirectoryList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace vexo {

class DriveSlotTable;
class IniFile;

struct DirectoryHistoryEntry {
    QString path;       // compared exactly
    QString cursorName; // the entry under the cursor when the pane left
    std::int32_t sort = -1; // -1: none recorded (not kept in the file)
    size_t hash = 0;    // of path, to skip most comparisons
};

// The short lists behind history edit boxes, and the work history.
enum class HistoryList { Command, FindText, FindBinary, FindFile, Work };

// The process's lists of places and texts, each most recent first: the
// directory history (every directory a pane left, with its cursor entry
// and sort: cursor memory, stepping back and forward, drive letters), the
// work history (directories where work was done: destination drop-downs),
// the four text histories of the edit boxes, and the registered
// directories. Kept in the settings file, read at start-up and written at
// exit. UI thread.
class HistoryStore {
public:
    static constexpr int kTextLimit = 10;
    static constexpr int kDefaultDirectoryLimit = 16;
    static constexpr int kMaximumDirectoryLimit = 255;
    static constexpr int kDirectoryEntryFunction = 132;
    static constexpr int kWorkEntryFunction = 141;

    HistoryStore();

    // DirHistoryMax: the length of the directory and work histories
    // (0..255). Lowering it drops the oldest entries at once.
    int directoryLimit() const { return m_directoryLimit; }
    void setDirectoryLimit(int limit);

    // --- directory history ------------------------------------------------
    // Puts path first with its cursor name and sort (dropping an older
    // record of it) and cuts the list to the limit.
    void recordDirectory(const QString &path, const QString &cursorName, std::int32_t sort);
    // Updates the record of path where it stands (stepping through the
    // history must not reorder it); false when path has no record.
    bool updateDirectory(const QString &path, const QString &cursorName, std::int32_t sort);
    // Entry i, 1-based; 0 or less gives entry 1; nullptr past the end.
    const DirectoryHistoryEntry *directoryAt(int i) const;
    // The record of exactly path, or nullptr.
    const DirectoryHistoryEntry *lookupDirectory(const QString &path) const;
    const QList<DirectoryHistoryEntry> &directories() const { return m_directories; }
    QStringList directoryPaths() const;
    // The recorded folders that lie on the drive slot of letter, most
    // recent first (the slot a folder lies on is the deepest one holding it).
    QStringList directoriesOnDrive(QChar letter, const DriveSlotTable &driveSlots) const;

    // --- work and text histories -----------------------------------------
    // Moves an existing equal path to the front or inserts it there; cuts
    // the list to the directory limit.
    void addWork(const QString &path);
    // Entry i of the work history, 0-based ("" past the end).
    QString workAt(int i) const;
    // For the four text lists: moves an equal text to the front or inserts
    // it there, then keeps kTextLimit entries. Empty texts are not kept.
    void addText(HistoryList list, const QString &text);
    // addText, or addWork for the work history.
    void add(HistoryList list, const QString &text);
    const QStringList &texts(HistoryList list) const { return m_texts[size_t(list)]; }
    // The file-search and mask list ("*.*" at the start), as its dialogs use it.
    const QStringList &findFileHistory() const { return texts(HistoryList::FindFile); }
    void addFindFileText(const QString &text) { addText(HistoryList::FindFile, text); }

    // --- popups -----------------------------------------------------------
    // The popup of "History Directory (Select)": the directory history
    // ("&%c %s", (i << 8) | 132, i from 1) and the work history ((t << 8) |
    // 141, t from 1), one in the menu and the other in a submenu titled
    // string 185 "作業履歴" (or, workFirst, 184 "移動履歴").
    QList<PopupMenuItem> historyMenuItems(bool workFirst) const;

    // --- registered directories -------------------------------------------
    RegisteredDirectoryList &registered() { return m_registered; }
    const RegisteredDirectoryList &registered() const { return m_registered; }

    // --- the settings file ------------------------------------------------
    // Reads every list and the registered directories; the directory limit
    // is set first. Lines are taken in order, so the last becomes the most
    // recent; [DirHistory] keys are paths (compared exactly) with the cursor
    // name as the value, a line without '=' a path with none.
    void load(const IniFile &file, int directoryLimit);
    // Replaces the history sections: the text lists and [ActiveDirHistory]
    // keyed "0", "1", ... oldest first, [DirHistory] oldest first. The
    // registered directories are saved on their own (registered().save()).
    void save(IniFile &file) const;

private:
    QStringList &textList(HistoryList list) { return m_texts[size_t(list)]; }
    static void moveToFront(QStringList &list, const QString &text, int limit);

    int m_directoryLimit = kDefaultDirectoryLimit;
    QList<DirectoryHistoryEntry> m_directories;
    std::array<QStringList, 5> m_texts;
    RegisteredDirectoryList m_registered;
};

} // namespace vexo
