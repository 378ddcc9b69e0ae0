#include "textview/detail/FileWindow.h"

#include "textview/TextSource.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace vexo::detail {

Result<ByteSpan> FileWindow::fill(const TextSource &source, std::uint64_t start, std::size_t length)
{
    m_size = 0;
    length = std::min(length, m_capacity);
    if (m_allocated < length) {
        // Sized to what is asked, so that a small file costs a small buffer.
        m_buffer.reset(new (std::nothrow) std::uint8_t[length]);
        m_allocated = m_buffer ? length : 0;
        if (!m_buffer)
            return Error::fromErrno(ENOMEM);
    }
    Result<std::size_t> got = source.read(start, m_buffer.get(), length);
    if (!got)
        return got.error();
    m_start = start;
    m_size = *got;
    return ByteSpan{m_buffer.get(), m_size};
}

} // namespace vexo::detail
