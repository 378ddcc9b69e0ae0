/*
 * Reads from the file when there is one and otherwise from the block; m_file alone decides, and
 * the constructor settles it for good.
 */
#include "textview/TextSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vexo {

TextSource::TextSource(std::unique_ptr<platform::ReadableFile> file) : m_file(std::move(file)) {}

TextSource::TextSource(QByteArray block) : m_block(std::move(block)) {}

TextSource::~TextSource() = default;

Result<std::uint64_t> TextSource::currentSize() const
{
    if (m_file)
        return m_file->size();
    return std::uint64_t(m_block.size());
}

Result<std::size_t> TextSource::read(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const
{
    if (m_file)
        return m_file->readAt(offset, buffer, length);
    const std::uint64_t size = std::uint64_t(m_block.size());
    if (offset >= size)
        return std::size_t(0);
    // Eight bytes into a block of ten, a request for four gives two. The test above keeps the
    // subtraction from wrapping.
    const std::size_t n = std::size_t(std::min<std::uint64_t>(length, size - offset));
    std::memcpy(buffer, m_block.constData() + offset, n);
    return n;
}

} // namespace vexo
