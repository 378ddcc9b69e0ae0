/*
 * Feeds a forward pass with file bytes so that one step is read while the pass works on the one
 * before. ensure() drives it: startRead() sets up a request, waitForRead() takes its result, and
 * the bytes still needed are put directly before the new ones, so the pass sees one unbroken
 * stretch. If there is a reader thread, readerLoop() does the reading, and the request is handed
 * over under m_lock with m_requested and m_done as signals.
 */
#include "textview/detail/ReadAhead.h"

#include "textview/TextSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace vexo::detail {

ReadAhead::ReadAhead(const TextSource &source, std::uint64_t size, std::size_t step, std::size_t keep)
    : m_source(source),
      m_step(step),
      // Rounded up to the alignment, and room for an offset's own on top.
      m_keepRoom((keep + 2 * kAlignment - 1) & ~(kAlignment - 1)),
      m_fileEnd(size)
{
    // The whole block counts as held from offset 0, so ensure() finds nothing to read and
    // allocates nothing.
    if (const std::uint8_t *block = source.memory()) {
        m_data = block;
        m_end = size;
    }
}

ReadAhead::~ReadAhead()
{
    if (!m_reader.joinable())
        return;
    {
        // Setting the flag under the lock keeps it from falling between the reader's test and its
        // wait, where the wake-up would be lost.
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

bool ReadAhead::allocate()
{
    // Only a file larger than one step is worth a second buffer and a thread.
    const int buffers = m_fileEnd > m_step ? 2 : 1;
    for (int b = 0; b < buffers; ++b) {
        Buffer &buffer = m_buffers[b];
        // Aligning the front can cost up to 63 bytes and placeOf() can add 63 more, hence twice
        // the alignment on top.
        buffer.storage.reset(new (std::nothrow) std::uint8_t[m_keepRoom + m_step + 2 * kAlignment]);
        if (!buffer.storage)
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer.storage.get());
        buffer.front = buffer.storage.get() + (-address & (kAlignment - 1));
    }
    if (buffers == 2) {
        try {
            m_reader = std::thread([this] { readerLoop(); });
        } catch (const std::system_error &) {
            // Without a thread of its own the pass reads each step itself.
        }
    }
    return true;
}

void ReadAhead::startRead()
{
    std::unique_lock guard(m_lock, std::defer_lock);
    if (m_reader.joinable())
        guard.lock();
    m_readOffset = m_end;
    m_readLength = std::size_t(std::min<std::uint64_t>(m_step, m_fileEnd - m_end));
    m_readInto = placeOf(m_buffers[nextBuffer()], m_end);
    m_done = false;
    m_requested = m_reader.joinable();
    m_asked = true;
    if (guard.owns_lock()) {
        guard.unlock();
        m_changed.notify_all();
    }
}

void ReadAhead::waitForRead()
{
    if (m_reader.joinable()) {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_done; });
    } else {
        Result<std::size_t> got = m_source.read(m_readOffset, m_readInto, m_readLength);
        m_readGot = got ? *got : 0;
        m_readError = got ? 0 : got.error().errorCode;
    }
    m_asked = false;
}

void ReadAhead::readerLoop()
{
    // The lock is released during the read, so the pass can go on working; the request is copied
    // to locals first.
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        const std::uint64_t offset = m_readOffset;
        const std::size_t length = m_readLength;
        std::uint8_t *const into = m_readInto;
        guard.unlock();
        Result<std::size_t> got = m_source.read(offset, into, length);
        guard.lock();
        m_readGot = got ? *got : 0;
        m_readError = got ? 0 : got.error().errorCode;
        m_done = true;
        m_changed.notify_all();
    }
}

bool ReadAhead::ensure(std::uint64_t pos, std::uint64_t want)
{
    want = std::min(want, m_fileEnd);
    while (m_end < want) {
        if (!m_buffers[0].storage) {
            if (!allocate()) {
                m_error = ENOMEM;
                return false;
            }
            m_start = m_end = pos;
            m_data = placeOf(m_buffers[m_current], pos);
        }
        if (!m_asked)
            startRead();
        const int next = nextBuffer();
        std::uint8_t *const newBytes = m_readInto;
        // pos must not lie beyond m_end. With m_end at 1000 and pos at 900, 100 bytes are kept and
        // end up just before newBytes.
        const std::size_t keep = std::size_t(m_end - pos);
        if (next == m_current) {
            // One buffer: the kept bytes move to the front before the read
            // writes behind them.
            std::memmove(newBytes - keep, m_data + (pos - m_start), keep);
            waitForRead();
        } else {
            waitForRead();
            std::memcpy(newBytes - keep, m_data + (pos - m_start), keep);
        }
        // The window moves before the error is looked at, so after a failed read the kept bytes
        // can still be reached through at().
        m_current = next;
        m_data = newBytes - keep;
        m_start = pos;
        if (m_readError) {
            m_error = m_readError;
            return false;
        }
        m_end = m_readOffset + m_readGot;
        if (m_readGot < m_readLength) {
            // The loop ends with true although want was not reached, so the caller has to look at
            // end().
            m_fileEnd = m_end; // another program made the file shorter
            break;
        }
        // The next step is read while this one is laid out.
        if (m_reader.joinable() && m_end < m_fileEnd)
            startRead();
    }
    return true;
}

} // namespace vexo::detail
