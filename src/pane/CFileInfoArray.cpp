/*
 * Fills and searches the list of one place, keeping running maxima as entries are appended. The
 * special and parent rows bypass append, as their zero size and whole names could not raise a
 * maximum.
 */
#include "pane/CFileInfoArray.h"

namespace vexo {

void CFileInfoArray::append(std::unique_ptr<CFileInfo> entry)
{
    // An unknown size is the highest 64-bit value and would otherwise win.
    if (entry->isSizeKnown() && entry->size > m_largestSize)
        m_largestSize = entry->size;
    const int extensionLength = int(entry->name().size()) - entry->extensionIndexInName();
    if (extensionLength > m_longestExtension)
        m_longestExtension = extensionLength;
    m_entries.push_back(std::move(entry));
}

// The index must be valid. The maxima are not recomputed, so after a removal they are upper
// bounds.
void CFileInfoArray::removeAt(int index)
{
    m_entries.erase(m_entries.begin() + index);
}

void CFileInfoArray::clear()
{
    m_entries.clear();
    m_largestSize = 0;
    m_longestExtension = 0;
    m_leftOut = 0;
}

void CFileInfoArray::takeOver(CFileInfoArray &other)
{
    // Without this check, clear() would destroy the very entries to be moved.
    if (&other == this)
        return;
    clear();
    m_entries = std::move(other.m_entries);
    m_largestSize = other.m_largestSize;
    m_longestExtension = other.m_longestExtension;
    m_leftOut = other.m_leftOut;
    other.m_entries.clear();
    other.clear();
}

void CFileInfoArray::addSpecialRow(const QString &place, const QString &text, int order)
{
    auto entry = std::make_unique<CFileInfo>();
    entry->flags = EntryFlag::Special | EntryFlag::Directory;
    entry->setName(place, true, true);
    entry->setShownText(text);
    entry->order = order;
    m_entries.push_back(std::move(entry));
}

void CFileInfoArray::addParentEntry(std::uint32_t extraFlags, int order)
{
    auto entry = std::make_unique<CFileInfo>();
    entry->flags = EntryFlag::Parent | EntryFlag::Directory | extraFlags;
    // Kept whole, since the dot at index 1 would otherwise cut the base name to ".".
    entry->setName(QStringLiteral(".."), true, true);
    entry->order = order;
    m_entries.push_back(std::move(entry));
}

int CFileInfoArray::indexOfName(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    const int count = size();
    for (int i = 0; i < count; ++i) {
        if (m_entries[size_t(i)]->name() == name)
            return i;
    }
    // Runs only after the exact pass fails: with README before Readme, looking for "Readme" finds
    // the second.
    for (int i = 0; i < count; ++i) {
        if (m_entries[size_t(i)]->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace vexo
