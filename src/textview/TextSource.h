#pragma once

#include "platform/ReadableFile.h"
#include "platform/Result.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexo {

// The bytes of a text document: a file read at offsets through the
// platform, or a block in memory (an archive member read whole). Reads are
// safe from the UI thread and the layout pass at once.
class TextSource {
public:
    explicit TextSource(std::unique_ptr<platform::ReadableFile> file);
    explicit TextSource(QByteArray block);
    ~TextSource();
    TextSource(const TextSource &) = delete;
    TextSource &operator=(const TextSource &) = delete;

    bool isInMemory() const { return !m_file; }
    // The block of a document in memory; nullptr for a file.
    const std::uint8_t *memory() const
    {
        return m_file ? nullptr : reinterpret_cast<const std::uint8_t *>(m_block.constData());
    }

    // The size now: the file's from its open handle, the block's.
    Result<std::uint64_t> currentSize() const;

    // Up to length bytes at offset; fewer only at the end (0 past it).
    Result<std::size_t> read(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const;

private:
    std::unique_ptr<platform::ReadableFile> m_file;
    QByteArray m_block;
};

} // namespace vexo
