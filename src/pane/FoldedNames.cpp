/*
 * Keeps a list's names folded in one zero-separated buffer and searches them as a single string.
 * update() must run before a search and again when the list changes; the searches then work on
 * buffer positions, which indexOfPosition turns back into entry indexes.
 */
#include "pane/FoldedNames.h"

#include "pane/CFileInfoArray.h"

#include <algorithm>

namespace vexo {

// Folds unit by unit, so the length never changes and an offset in the result is the same offset
// in the text.
QString FoldedNames::fold(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldUnit(text[i].unicode());
    return folded;
}

void FoldedNames::update(const CFileInfoArray &entries)
{
    const auto &list = entries.entries();
    // Only the pointers are compared: looking into 100,000 records would
    // cost a millisecond of cache misses on every keystroke.
    const bool current = !m_starts.empty() && m_sources.size() == list.size()
                         && std::equal(m_sources.begin(), m_sources.end(), list.begin(),
                                       [](const CFileInfo *kept, const std::unique_ptr<CFileInfo> &entry) {
                                           return kept == entry.get();
                                       });
    if (current)
        return;

    // One leading zero, then each name with its closing zero. "A.txt" and "b" need 1 + 6 + 2 = 9
    // units, with starts 1, 7 and finally 9. The buffer is uninitialised, so this total must match
    // what the loop below writes.
    qsizetype total = 1;
    for (const auto &entry : list)
        total += entry->name().size() + 1;
    m_buffer = QString(total, Qt::Uninitialized);
    m_starts.clear();
    m_starts.reserve(list.size() + 1);
    m_sources.clear();
    m_sources.reserve(list.size());
    char16_t *out = reinterpret_cast<char16_t *>(m_buffer.data());
    qsizetype position = 0;
    out[position++] = 0;
    for (const auto &entry : list) {
        const QString &name = entry->name();
        m_starts.push_back(position);
        m_sources.push_back(entry.get());
        const char16_t *in = reinterpret_cast<const char16_t *>(name.constData());
        for (qsizetype i = 0; i < name.size(); ++i)
            out[position++] = foldUnit(in[i]);
        out[position++] = 0;
    }
    m_starts.push_back(position);
}

// Finds the last start not beyond position. With starts 1, 7, 9, position 6 (the zero after the
// first name) gives 0 and position 7 gives 1; position 0 gives -1.
int FoldedNames::indexOfPosition(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return int(after - m_starts.begin()) - 1;
}

// The text must already be folded as fold() does it, since the comparison is exact.
int FoldedNames::findForward(QStringView folded, bool atStart, int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, size());
    if (first >= last || folded.contains(QChar(0)))
        return -1;
    if (folded.isEmpty())
        return first;
    // The zero that ends name last - 1 closes the range: no match may
    // reach it.
    const qsizetype end = m_starts[size_t(last)] - 1;
    const qsizetype begin = atStart ? m_starts[size_t(first)] - 1 : m_starts[size_t(first)];
    const QStringView range = QStringView(m_buffer).mid(begin, end - begin);
    qsizetype found;
    if (atStart) {
        // Each name is preceded by a zero: "zero, text" finds the text at
        // the start of a name.
        QString needle(folded.size() + 1, Qt::Uninitialized);
        needle[0] = QChar(0);
        std::copy(folded.begin(), folded.end(), needle.begin() + 1);
        // The match begins on the zero, which belongs to the previous entry, so one is added. With
        // starts 1, 7, 9, finding "b" from entry 1 matches at 6; without the step it would be
        // reported as entry 0.
        found = range.indexOf(needle);
        if (found >= 0)
            ++found;
    } else {
        found = range.indexOf(folded);
    }
    return found < 0 ? -1 : indexOfPosition(begin + found);
}

} // namespace vexo
