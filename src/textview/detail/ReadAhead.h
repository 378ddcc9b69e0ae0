#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace vexo {

class TextSource;

namespace detail {

// The bytes ahead of a layout pass. A document in memory is its own buffer.
// A file is read in steps by a thread of its own into the one of two
// buffers the pass is not reading, so that the pass lays out one step while
// the kernel copies the next; the bytes not yet laid out move along to the
// next buffer. A file of one step is read on the pass's thread.
//
// Each byte is held at an address that matches its file offset modulo 64:
// the kernel copies from the page cache several times faster when source
// and destination share their alignment.
//
// All members are for the pass's thread.
class ReadAhead {
public:
    // step: bytes read at a time; keep: the most bytes that ensure() is asked
    // to keep before the end (want - pos); both fixed for the object.
    ReadAhead(const TextSource &source, std::uint64_t size, std::size_t step, std::size_t keep);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Makes the bytes from pos up to want (or the file end) available, pos
    // never going back. False when a read failed (error() says why);
    // fileEnd() is smaller afterwards when the file turned out shorter.
    bool ensure(std::uint64_t pos, std::uint64_t want);

    const std::uint8_t *at(std::uint64_t pos) const { return m_data + (pos - m_start); }
    std::uint64_t end() const { return m_end; }
    std::uint64_t fileEnd() const { return m_fileEnd; }
    int error() const { return m_error; }

private:
    static constexpr std::size_t kAlignment = 64;

    struct Buffer {
        std::unique_ptr<std::uint8_t[]> storage;
        std::uint8_t *front = nullptr; // aligned to kAlignment
    };
    // Where the bytes from file offset `offset` go in a buffer: after room
    // for the kept bytes, at the alignment of the offset.
    std::uint8_t *placeOf(const Buffer &buffer, std::uint64_t offset) const
    {
        return buffer.front + m_keepRoom + (offset & (kAlignment - 1));
    }
    bool allocate();
    // The buffer the next bytes go to: the other one, or the only one.
    int nextBuffer() const { return m_buffers[1].storage ? 1 - m_current : m_current; }
    // Asks for [m_end, m_end + step) in nextBuffer(); waitForRead() has it
    // read (by the reader, or here when there is none) and takes the result.
    void startRead();
    void waitForRead();
    void readerLoop();

    const TextSource &m_source;
    const std::size_t m_step;
    const std::size_t m_keepRoom;
    Buffer m_buffers[2];
    int m_current = 0; // the buffer m_data points into
    const std::uint8_t *m_data = nullptr;
    std::uint64_t m_start = 0; // file offset of m_data[0]
    std::uint64_t m_end = 0;   // file offset after the last byte held
    std::uint64_t m_fileEnd;
    int m_error = 0;

    // The read asked for, guarded by m_lock while the reader runs.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_requested = false; // for the reader to do
    bool m_done = false;      // its result is in
    bool m_stopping = false;
    std::uint64_t m_readOffset = 0;
    std::size_t m_readLength = 0;
    std::uint8_t *m_readInto = nullptr;
    std::size_t m_readGot = 0;
    int m_readError = 0;
    bool m_asked = false; // the pass's own: a read was asked for and not yet taken
    std::thread m_reader;
};

} // namespace detail
} // namespace vexo
