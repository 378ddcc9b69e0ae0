#pragma once

#include "platform/Result.h"
#include "textview/ByteSpan.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexo {

class TextSource;

namespace detail {

// A reusable buffer that holds one stretch of a file, read with pread: the
// reader's window of the document. The buffer is allocated on first use, as large
// as the largest fill so far, and kept; a document in memory needs no window (the block is the window).
class FileWindow {
public:
    explicit FileWindow(std::size_t capacity) : m_capacity(capacity) {}

    // Reads [start, start + length) (length at most the capacity). A short
    // read (the file shrank) gives a shorter window; a failed one an empty
    // window and the error.
    Result<ByteSpan> fill(const TextSource &source, std::uint64_t start, std::size_t length);
    void clear() { m_size = 0; }

    std::uint64_t start() const { return m_start; }
    std::size_t size() const { return m_size; }
    const std::uint8_t *data() const { return m_buffer.get(); }

private:
    std::size_t m_capacity;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_allocated = 0;
    std::uint64_t m_start = 0;
    std::size_t m_size = 0;
};

} // namespace detail
} // namespace vexo
