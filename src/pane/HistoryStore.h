#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vexo {

struct DirectoryHistoryEntry {
    QString path;       // compared exactly
    QString cursorName; // the entry under the cursor when the pane left
    std::int32_t sort = -1;
};

// The process's lists of places, most recent first. The directory history
// records every directory a pane leaves with its cursor entry and sort, for
// cursor memory and drive letters. UI thread.
class HistoryStore {
public:
    // Puts path first (dropping an older record of it) and cuts the list to
    // limit entries; a limit of 0 keeps nothing.
    void recordDirectory(const QString &path, const QString &cursorName, std::int32_t sort, int limit);
    const DirectoryHistoryEntry *findDirectory(const QString &path) const;
    const QList<DirectoryHistoryEntry> &directories() const { return m_directories; }

    // The texts of the file-search and mask dialogs, most recent first (10
    // at most; "*.*" at the start). Adding a text moves it to the front.
    const QStringList &findFileHistory() const { return m_findFileHistory; }
    void addFindFileText(const QString &text);

private:
    QList<DirectoryHistoryEntry> m_directories;
    QStringList m_findFileHistory{QStringLiteral("*.*")};
};

} // namespace vexo
