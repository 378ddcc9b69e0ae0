/*
 * Stores line segments in fixed-size chunks, so one writer can append while readers look entries
 * up. The writer fills entries that readers can't see yet; publish() then raises the visible count
 * under m_lock, and the lookups test against that count. When a new chunk is linked in, a large
 * one may also get a successor prepared by a helper thread, which must be joined before that
 * memory is used or freed. Waiting readers sleep until a wakeup counter changes.
 */
#include "textview/TextLineTable.h"

#include <algorithm>
#include <bit>
#include <new>
#include <system_error>

namespace vexo {

namespace {
constexpr int kSmallestChunkShift = 10; // 1024 entries
constexpr int kLargestChunkShift = 20;  // 16 MB
constexpr std::size_t kSpareFrom = std::size_t(1) << 20;
constexpr std::size_t kPageBytes = 4096;
} // namespace

void TextLineTable::ChunkDeleter::operator()(TextLineOfs_t *chunk) const
{
    ::operator delete(chunk);
}

TextLineTable::TextLineTable(std::size_t memoryLimit) : m_memoryLimit(memoryLimit) {}
TextLineTable::~TextLineTable()
{
    // Destroying a std::thread that is still joinable ends the program, so the helper is joined
    // here.
    finishWriting();
}

void TextLineTable::reset(std::uint64_t fileSize)
{
    // A spare left from the previous file has that file's chunk size, so it must go before the
    // mask changes.
    finishWriting();
    std::lock_guard guard(m_lock);
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_published = 0;
    const std::uint64_t step = std::max<std::uint64_t>(1024, fileSize / 1024);
    // Taking step - 1 keeps exact powers of two from doubling. A file of 104857600 bytes gives
    // step 102400, bit width 17 and chunks of 131072 entries, 2 MB each.
    m_chunkShift = std::clamp(int(std::bit_width(step - 1)), kSmallestChunkShift, kLargestChunkShift);
    m_chunkMask = (std::int64_t(1) << m_chunkShift) - 1;
    m_chunkCount = 0;
    m_appended = 0;
    m_writeChunk = nullptr;
}

bool TextLineTable::addChunk()
{
    const std::size_t chunkBytes = std::size_t(m_chunkMask + 1) * sizeof(TextLineOfs_t);
    if (std::size_t(m_chunkCount + 1) > m_memoryLimit / chunkBytes)
        return false;
    // The helper writes zeros into the spare, so entries stored before it ends could be wiped.
    if (m_preparing.joinable())
        m_preparing.join();
    // Storage without objects: new TextLineOfs_t[n] would write every entry
    // once before the pass does. The entries begin to live as they are
    // assigned (an implicit-lifetime type in storage from operator new).
    Chunk chunk = m_spare ? std::move(m_spare)
                          : Chunk(static_cast<TextLineOfs_t *>(::operator new(chunkBytes, std::nothrow)));
    if (!chunk)
        return false;
    TextLineOfs_t *raw = chunk.get();
    try {
        // push_back may move the directory while readers index into it, hence the lock.
        std::lock_guard guard(m_lock);
        m_chunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc &) {
        return false;
    }
    ++m_chunkCount;
    m_writeChunk = raw;
    if (chunkBytes >= kSpareFrom && std::size_t(m_chunkCount + 1) <= m_memoryLimit / chunkBytes)
        prepareSpare(chunkBytes);
    return true;
}

void TextLineTable::prepareSpare(std::size_t chunkBytes)
{
    // Failure here is harmless: m_spare stays null and addChunk allocates the chunk itself when it
    // is needed.
    m_spare.reset(static_cast<TextLineOfs_t *>(::operator new(chunkBytes, std::nothrow)));
    if (!m_spare)
        return;
    auto *const bytes = reinterpret_cast<volatile unsigned char *>(m_spare.get());
    try {
        m_preparing = std::thread([bytes, chunkBytes] {
            for (std::size_t at = 0; at < chunkBytes; at += kPageBytes)
                bytes[at] = 0;
        });
    } catch (const std::system_error &) {
        // The writer's own faults then make the pages.
    }
}

void TextLineTable::finishWriting()
{
    if (m_preparing.joinable())
        m_preparing.join();
    m_spare.reset();
}

void TextLineTable::publish()
{
    bool wake = false;
    {
        std::lock_guard guard(m_lock);
        m_published = m_appended;
        // m_wakeAt is the smallest count wanted, so readers waiting for more are woken too and
        // return early.
        if (m_waiters > 0 && m_published >= m_wakeAt) {
            wake = true;
            ++m_wakeups;
        }
    }
    if (wake)
        m_changed.notify_all();
}

void TextLineTable::wakeWaiters()
{
    {
        std::lock_guard guard(m_lock);
        if (m_waiters == 0)
            return;
        ++m_wakeups;
    }
    m_changed.notify_all();
}

std::int64_t TextLineTable::count() const
{
    std::lock_guard guard(m_lock);
    return m_published;
}

std::optional<TextLineOfs_t> TextLineTable::at(std::int64_t index) const
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= m_published)
        return std::nullopt;
    return entry(index);
}

std::optional<TextLineOfs_t> TextLineTable::last() const
{
    std::lock_guard guard(m_lock);
    if (m_published == 0)
        return std::nullopt;
    return entry(m_published - 1);
}

std::optional<TextLineTable::Found> TextLineTable::find(std::uint64_t offset) const
{
    std::lock_guard guard(m_lock);
    if (m_published == 0)
        return std::nullopt;
    // The first segment whose offset is above the target, minus one.
    std::int64_t low = 0;
    std::int64_t high = m_published;
    // With offsets 0, 100 and 250 and target 120, low ends at 2, giving index 1. A target before
    // the first segment gives index 0.
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (entry(middle).offset <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    const std::int64_t index = std::max<std::int64_t>(low - 1, 0);
    return Found{index, entry(index)};
}

void TextLineTable::waitForCount(std::int64_t wanted, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(m_lock);
    if (m_published >= wanted)
        return;
    const std::uint64_t wakeups = m_wakeups;
    m_wakeAt = m_waiters++ == 0 ? wanted : std::min(m_wakeAt, wanted);
    // Comparing with the saved counter ignores spurious wakeups. Callers must check the count
    // again afterwards.
    m_changed.wait_for(guard, timeout, [&] { return m_wakeups != wakeups; });
    --m_waiters;
}

std::size_t TextLineTable::memoryBytes() const
{
    std::lock_guard guard(m_lock);
    return m_chunks.size() * std::size_t(m_chunkMask + 1) * sizeof(TextLineOfs_t)
           + m_chunks.capacity() * sizeof(m_chunks[0]);
}

} // namespace vexo
