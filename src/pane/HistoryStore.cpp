#include "pane/HistoryStore.h"

namespace vexo {

void HistoryStore::recordDirectory(const QString &path, const QString &cursorName, std::int32_t sort, int limit)
{
    m_directories.removeIf([&](const DirectoryHistoryEntry &entry) { return entry.path == path; });
    m_directories.prepend(DirectoryHistoryEntry{path, cursorName, sort});
    if (m_directories.size() > limit)
        m_directories.resize(std::max(limit, 0));
}

const DirectoryHistoryEntry *HistoryStore::findDirectory(const QString &path) const
{
    for (const DirectoryHistoryEntry &entry : m_directories) {
        if (entry.path == path)
            return &entry;
    }
    return nullptr;
}

void HistoryStore::addFindFileText(const QString &text)
{
    constexpr int kLimit = 10;
    if (text.isEmpty())
        return;
    m_findFileHistory.removeAll(text);
    m_findFileHistory.prepend(text);
    while (m_findFileHistory.size() > kLimit)
        m_findFileHistory.removeLast();
}

} // namespace vexo
