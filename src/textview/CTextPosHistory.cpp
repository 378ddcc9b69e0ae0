/*
 * Keeps the entries most recently used first, at most one per path: a lookup that hits moves its
 * entry to the front, so the limit drops those unused longest.
 */
#include "textview/CTextPosHistory.h"

namespace vexo {

std::optional<CTextPosHistoryData> CTextPosHistory::find(const QString &path)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).path == path) {
            m_entries.move(i, 0);
            return m_entries.front();
        }
    }
    return std::nullopt;
}

void CTextPosHistory::add(const CTextPosHistoryData &entry)
{
    m_entries.removeIf([&](const CTextPosHistoryData &e) { return e.path == entry.path; });
    m_entries.prepend(entry);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

} // namespace vexo
