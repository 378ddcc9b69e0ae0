#include "pane/EntrySorter.h"

#include "pane/CFileInfoArray.h"
#include "platform/LocaleCollator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace vexo {

namespace {

template <typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// System first decides, then hidden, then read-only; entries without the
// bit come first.
std::uint64_t attributeRank(const CFileInfo &entry)
{
    return ((entry.flags & EntryFlag::System) ? 4u : 0u) | ((entry.flags & EntryFlag::Hidden) ? 2u : 0u)
        | ((entry.flags & EntryFlag::ReadOnly) ? 1u : 0u);
}

// Dates are signed: flipping the sign bit keeps their order as unsigned.
std::uint64_t dateRank(const CFileInfo &entry)
{
    return std::uint64_t(entry.written) ^ (std::uint64_t(1) << 63);
}

bool isTextKey(SortKey key)
{
    return key == SortKey::Name || key == SortKey::Extension;
}

QStringView keyText(const CFileInfo &entry, SortKey key)
{
    return key == SortKey::Name ? QStringView(entry.name()) : entry.extension();
}

std::uint64_t keyNumber(const CFileInfo &entry, SortKey key)
{
    switch (key) {
    case SortKey::Date:
        return dateRank(entry);
    case SortKey::Size:
        return entry.size; // unknown (all bits set) is the largest
    case SortKey::Attributes:
        return attributeRank(entry);
    default:
        return 0;
    }
}

int compareKey(const CFileInfo &a, const CFileInfo &b, SortKey key, const platform::LocaleCollator &collator)
{
    if (key == SortKey::None)
        return 0;
    if (isTextKey(key))
        return collator.compare(keyText(a, key), keyText(b, key));
    return threeWay(keyNumber(a, key), keyNumber(b, key));
}

// The effective secondary key: none when it repeats the primary.
SortKey secondaryOf(SortSpecification sortOrder)
{
    const SortKey primary = sortOrder.primaryKey();
    const SortKey secondary = sortOrder.secondaryKey();
    return primary == SortKey::None || secondary == primary ? SortKey::None : secondary;
}

// One entry as the sort sees it: keys flattened beside each other so that
// a comparison touches one record, not the entry and its name. A text key
// keeps its first eight bytes as a number: most comparisons end there
// without touching the key bytes.
struct SortRecord {
    std::uint64_t primaryNumber = 0; // a number key, or a text key's first bytes
    std::uint64_t secondaryNumber = 0;
    std::uint64_t primaryOffset = 0; // into the arena while building
    std::uint64_t secondaryOffset = 0;
    const std::uint8_t *primaryText = nullptr;
    const std::uint8_t *secondaryText = nullptr;
    std::uint32_t primaryLength = 0;
    std::uint32_t secondaryLength = 0;
    std::int32_t order = 0;
    std::uint32_t index = 0; // position before the sort: makes the order total
};

// The first eight bytes of a key, big-endian, padded with 0: ordered as the
// bytes are, because a key's only 0 byte is its last.
std::uint64_t keyPrefix(const std::uint8_t *key, std::uint32_t length)
{
    std::uint64_t prefix = 0;
    for (std::uint32_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? key[i] : 0);
    return prefix;
}

int compareBytes(const std::uint8_t *a, std::uint32_t aLength, const std::uint8_t *b, std::uint32_t bLength)
{
    // Keys end in their only 0 byte, so the shorter common part decides.
    const int byBytes = std::memcmp(a, b, std::min(aLength, bLength));
    return byBytes != 0 ? byBytes : threeWay(aLength, bLength);
}

class RecordOrder {
public:
    RecordOrder(bool primaryIsText, SortKey secondary, bool descending)
        : m_primaryIsText(primaryIsText), m_secondaryIsText(isTextKey(secondary)),
          m_hasSecondary(secondary != SortKey::None), m_descending(descending)
    {
    }

    bool operator()(const SortRecord &left, const SortRecord &right) const
    {
        const SortRecord &a = m_descending ? right : left;
        const SortRecord &b = m_descending ? left : right;
        int result = threeWay(a.primaryNumber, b.primaryNumber);
        if (result == 0 && m_primaryIsText)
            result = compareBytes(a.primaryText, a.primaryLength, b.primaryText, b.primaryLength);
        if (result == 0 && m_hasSecondary) {
            result = threeWay(a.secondaryNumber, b.secondaryNumber);
            if (result == 0 && m_secondaryIsText)
                result = compareBytes(a.secondaryText, a.secondaryLength, b.secondaryText, b.secondaryLength);
        }
        if (result == 0)
            result = threeWay(a.order, b.order);
        if (result == 0)
            result = threeWay(a.index, b.index);
        return result < 0;
    }

private:
    bool m_primaryIsText;
    bool m_secondaryIsText;
    bool m_hasSecondary;
    bool m_descending;
};

// Lists shorter than this build their keys on the calling thread.
constexpr std::size_t kParallelKeysFrom = 16384;
constexpr unsigned kMostKeyThreads = 4;

// Fills records[first, last) for members[first, last), keys into arena.
void buildRecords(std::vector<SortRecord> &records, std::size_t first, std::size_t last,
                  const std::vector<std::unique_ptr<CFileInfo>> &entries, const std::vector<std::uint32_t> &members,
                  SortSpecification sortOrder, std::vector<std::uint8_t> &arena)
{
    const SortKey primary = sortOrder.primaryKey();
    const SortKey secondary = secondaryOf(sortOrder);
    // The collator of this thread: collators are not shared across threads.
    const platform::LocaleCollator &collator = platform::LocaleCollator::forLocale(sortOrder.numbersAsNumbers());
    for (std::size_t i = first; i < last; ++i) {
        const CFileInfo &entry = *entries[members[i]];
        SortRecord &record = records[i];
        record.order = entry.order;
        record.index = members[i];
        if (isTextKey(primary)) {
            record.primaryOffset = arena.size();
            record.primaryLength = std::uint32_t(collator.appendSortKey(keyText(entry, primary), arena));
        } else {
            record.primaryNumber = keyNumber(entry, primary);
        }
        if (isTextKey(secondary)) {
            record.secondaryOffset = arena.size();
            record.secondaryLength = std::uint32_t(collator.appendSortKey(keyText(entry, secondary), arena));
        } else {
            record.secondaryNumber = keyNumber(entry, secondary);
        }
    }
    // The arena is complete: offsets become pointers.
    for (std::size_t i = first; i < last; ++i) {
        SortRecord &record = records[i];
        if (isTextKey(primary)) {
            record.primaryText = arena.data() + record.primaryOffset;
            record.primaryNumber = keyPrefix(record.primaryText, record.primaryLength);
        }
        if (isTextKey(secondary)) {
            record.secondaryText = arena.data() + record.secondaryOffset;
            record.secondaryNumber = keyPrefix(record.secondaryText, record.secondaryLength);
        }
    }
}

// Builds the records of the members (keys into the arenas, one per thread
// that built them) and sorts them. Large lists build their keys on a few
// threads: building dominates the cost.
void sortGroup(std::vector<SortRecord> &records, const std::vector<std::unique_ptr<CFileInfo>> &entries,
               const std::vector<std::uint32_t> &members, SortSpecification sortOrder,
               std::vector<std::vector<std::uint8_t>> &arenas)
{
    records.assign(members.size(), SortRecord{});
    const unsigned threads = members.size() < kParallelKeysFrom
        ? 1u
        : std::clamp(std::thread::hardware_concurrency(), 1u, kMostKeyThreads);
    arenas.assign(threads, {});
    const std::size_t chunk = (members.size() + threads - 1) / threads;
    if (threads == 1) {
        arenas[0].reserve(members.size() * 24);
        buildRecords(records, 0, members.size(), entries, members, sortOrder, arenas[0]);
    } else {
        std::atomic<bool> outOfMemory{false};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            const std::size_t first = std::min(members.size(), t * chunk);
            const std::size_t last = std::min(members.size(), first + chunk);
            workers.emplace_back([&, t, first, last] {
                try {
                    arenas[t].reserve((last - first) * 24);
                    buildRecords(records, first, last, entries, members, sortOrder, arenas[t]);
                } catch (const std::bad_alloc &) {
                    outOfMemory = true;
                }
            });
        }
        for (std::thread &worker : workers)
            worker.join();
        if (outOfMemory)
            throw std::bad_alloc();
    }
    const SortKey primary = sortOrder.primaryKey();
    std::sort(records.begin(), records.end(),
              RecordOrder(isTextKey(primary), secondaryOf(sortOrder), sortOrder.descending()));
}

} // namespace

int compareEntries(const CFileInfo &left, const CFileInfo &right, SortSpecification sortOrder)
{
    const CFileInfo &a = sortOrder.descending() ? right : left;
    const CFileInfo &b = sortOrder.descending() ? left : right;
    const platform::LocaleCollator &collator = platform::LocaleCollator::forLocale(sortOrder.numbersAsNumbers());
    const SortKey primary = sortOrder.primaryKey();
    if (int result = compareKey(a, b, primary, collator))
        return result;
    if (int result = compareKey(a, b, secondaryOf(sortOrder), collator))
        return result;
    return threeWay(a.order, b.order);
}

bool sortEntries(CFileInfoArray &list, SortSpecification sortOrder)
{
    if (!sortOrder.sorts())
        return false;
    std::vector<std::unique_ptr<CFileInfo>> &entries = list.entries();
    try {
        std::vector<std::uint32_t> parents;
        std::vector<std::uint32_t> directories;
        std::vector<std::uint32_t> others;
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const CFileInfo &entry = *entries[i];
            if (entry.isParent())
                parents.push_back(i);
            else if (sortOrder.directoriesFirst() && entry.isDirectory())
                directories.push_back(i);
            else
                others.push_back(i);
        }
        std::vector<std::uint32_t> newOrder;
        newOrder.reserve(entries.size());
        newOrder.insert(newOrder.end(), parents.begin(), parents.end());
        if (sortOrder.primaryKey() == SortKey::None) {
            newOrder.insert(newOrder.end(), directories.begin(), directories.end());
            newOrder.insert(newOrder.end(), others.begin(), others.end());
        } else {
            std::vector<SortRecord> records;
            std::vector<std::vector<std::uint8_t>> arenas;
            for (const std::vector<std::uint32_t> *group : {&directories, &others}) {
                sortGroup(records, entries, *group, sortOrder, arenas);
                for (const SortRecord &record : records)
                    newOrder.push_back(record.index);
            }
        }
        std::vector<std::unique_ptr<CFileInfo>> sorted;
        sorted.reserve(entries.size());
        for (std::uint32_t index : newOrder) {
            sorted.push_back(std::move(entries[index]));
            sorted.back()->order = std::int32_t(sorted.size() - 1);
        }
        entries.swap(sorted);
    } catch (const std::bad_alloc &) {
        // Nothing was moved yet: the moves above run only after every
        // allocation succeeded.
        return false;
    }
    return true;
}

} // namespace vexo
