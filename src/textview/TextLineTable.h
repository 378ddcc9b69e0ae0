#pragma once

#include "textview/TextLineOfs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vexo {

// The line table of a text document: the segments a layout pass appends
// while the UI thread reads them. Entries live in chunks that never move, so
// growing allocates one chunk and never copies the table; a chunk holds
// max(1024, file size / 1024) entries rounded up to a power of two, at most
// 2^20 (16 MB), so the table costs 16 bytes a segment plus at most one
// partly used chunk.
//
// One writer (the pass) and any number of readers. The writer fills entries
// beyond the published count without the lock and publishes them in batches
// under it; readers hold the lock only while they copy an entry or search.
// Lookups are O(1), find is O(log n).
class TextLineTable {
public:
    static constexpr std::int64_t kMaxSegments = 2147483647;

    // memoryLimit bounds the chunks' bytes: appending beyond it fails as if
    // memory had run out.
    explicit TextLineTable(std::size_t memoryLimit = SIZE_MAX);
    ~TextLineTable();
    TextLineTable(const TextLineTable &) = delete;
    TextLineTable &operator=(const TextLineTable &) = delete;

    // --- the writer ------------------------------------------------------
    // Empties the table and sizes its chunks for a file of fileSize bytes.
    // No writer may be running.
    void reset(std::uint64_t fileSize);
    // Adds a segment after the last one, visible to readers from the next
    // publish(). False when the table holds kMaxSegments or a new chunk would
    // pass the memory limit or cannot be had; the table is unchanged then.
    bool append(const TextLineOfs_t &segment)
    {
        if (m_appended >= kMaxSegments)
            return false;
        const std::int64_t chunk = m_appended >> m_chunkShift;
        if (chunk >= m_chunkCount && !addChunk())
            return false;
        m_writeChunk[m_appended & m_chunkMask] = segment;
        if (((++m_appended) & m_chunkMask) == 0)
            m_writeChunk = nullptr; // the next append starts a new chunk
        return true;
    }
    // Room to append in place, for a writer that makes many segments in a
    // row: the free entries of the last chunk (of a new chunk when that one
    // is full), at most as many as the table may still hold; none when
    // append would fail. Write from the front, then call appendedInPlace.
    struct Room {
        TextLineOfs_t *entries = nullptr;
        std::int64_t count = 0;
    };
    Room room()
    {
        if (m_appended >= kMaxSegments)
            return {};
        if ((m_appended >> m_chunkShift) >= m_chunkCount && !addChunk())
            return {};
        const std::int64_t inChunk = m_appended & m_chunkMask;
        return {m_writeChunk + inChunk, std::min(m_chunkMask + 1 - inChunk, kMaxSegments - m_appended)};
    }
    // Counts n entries written into the last room() as appended.
    void appendedInPlace(std::int64_t n)
    {
        m_appended += n;
        if (n > 0 && (m_appended & m_chunkMask) == 0)
            m_writeChunk = nullptr;
    }
    std::int64_t appendedCount() const { return m_appended; }
    // Makes every appended segment visible and wakes the readers that wait
    // for a count now reached.
    void publish();
    // Wakes every reader that waits (the writer's clock ticked, or it ended).
    void wakeWaiters();
    // The writer is done: frees the chunk it had made ready for the next
    // segments.
    void finishWriting();

    // --- readers, any thread ---------------------------------------------
    std::int64_t count() const;
    std::optional<TextLineOfs_t> at(std::int64_t index) const;
    std::optional<TextLineOfs_t> last() const;
    // The last segment whose offset is at or below offset, with its index;
    // nothing when the table is empty.
    struct Found {
        std::int64_t index;
        TextLineOfs_t segment;
    };
    std::optional<Found> find(std::uint64_t offset) const;
    // Returns when the table holds wanted segments, at the writer's next
    // wakeWaiters, or after timeout, whichever comes first.
    void waitForCount(std::int64_t wanted, std::chrono::milliseconds timeout) const;

    // Bytes the table holds now (chunks and their directory).
    std::size_t memoryBytes() const;

private:
    bool addChunk();
    // Allocates the chunk after the newest and has a thread of its own write
    // to each of its pages: a chunk of 16 MB costs the kernel 4096 page
    // faults when it is first written, which would otherwise all fall on the
    // pass. Only for chunks of 1 MB or more.
    void prepareSpare(std::size_t chunkBytes);
    const TextLineOfs_t &entry(std::int64_t index) const
    {
        return m_chunks[std::size_t(index >> m_chunkShift)].get()[index & m_chunkMask];
    }

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    // Guarded by m_lock: the chunk directory, the published count and the
    // waiting readers.
    // Raw storage: a chunk's pages cost memory only once entries are written
    // into them, and nothing is written twice.
    struct ChunkDeleter {
        void operator()(TextLineOfs_t *chunk) const;
    };
    using Chunk = std::unique_ptr<TextLineOfs_t, ChunkDeleter>;
    std::vector<Chunk> m_chunks;
    std::int64_t m_published = 0;
    mutable int m_waiters = 0;
    mutable std::int64_t m_wakeAt = 0; // the smallest count a waiting reader wants
    std::uint64_t m_wakeups = 0;
    const std::size_t m_memoryLimit;
    // The writer's own.
    int m_chunkShift = 10;
    std::int64_t m_chunkMask = 1023;
    std::int64_t m_chunkCount = 0;
    std::int64_t m_appended = 0;
    TextLineOfs_t *m_writeChunk = nullptr;
    Chunk m_spare;            // the next chunk, once m_preparing is done with it
    std::thread m_preparing;
};

} // namespace vexo
