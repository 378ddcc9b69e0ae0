#pragma once

#include "pane/CFileInfo.h"

#include <memory>
#include <vector>

namespace vexo {

// The ordered entries of one place, owned by the array; sorting moves the
// references, never the records. Keeps, while it is filled, the largest
// known size and the longest extension (so that column widths need no
// second pass) and the count of items left out (hidden items not shown,
// items the reading could not deliver).
class CFileInfoArray {
public:
    CFileInfoArray() = default;
    CFileInfoArray(CFileInfoArray &&) noexcept = default;
    CFileInfoArray &operator=(CFileInfoArray &&) noexcept = default;
    CFileInfoArray(const CFileInfoArray &) = delete;
    CFileInfoArray &operator=(const CFileInfoArray &) = delete;

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    CFileInfo &at(int index) { return *m_entries[size_t(index)]; }
    const CFileInfo &at(int index) const { return *m_entries[size_t(index)]; }
    CFileInfo &operator[](int index) { return at(index); }
    const CFileInfo &operator[](int index) const { return at(index); }

    void reserve(int count) { m_entries.reserve(size_t(count)); }
    // Appends the entry and updates the largest size and longest extension.
    void append(std::unique_ptr<CFileInfo> entry);
    void removeAt(int index);
    // Deletes every entry and resets the counters.
    void clear();
    // Clears this array, then moves every entry and the counters of other
    // into it, leaving other empty.
    void takeOver(CFileInfoArray &other);

    // A drive-list row: flags Special | Directory, the name is the place,
    // the shown text is text.
    void addSpecialRow(const QString &place, const QString &text, int order);
    // The ".." entry with flags Parent | Directory plus extraFlags.
    void addParentEntry(std::uint32_t extraFlags, int order);

    std::uint64_t largestSize() const { return m_largestSize; }
    int longestExtension() const { return m_longestExtension; }
    int leftOutCount() const { return m_leftOut; }
    void addLeftOut(int count) { m_leftOut += count; }

    // Index of the first entry named exactly name; failing that, of the
    // first whose name matches ignoring case; -1 when none.
    int indexOfName(const QString &name) const;

    // Direct access for sorting (the references only).
    std::vector<std::unique_ptr<CFileInfo>> &entries() { return m_entries; }
    const std::vector<std::unique_ptr<CFileInfo>> &entries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<CFileInfo>> m_entries;
    std::uint64_t m_largestSize = 0;
    int m_longestExtension = 0;
    int m_leftOut = 0;
};

} // namespace vexo
