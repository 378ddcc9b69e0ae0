#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>

namespace vexo::platform {

// A regular file open for reading at any offset. The handle stays valid when
// the name is removed or replaced; another program may still shrink or grow
// the file, which readAt and size report as they find it. Both calls are
// safe from several threads at once (they keep no file position).
class ReadableFile {
public:
    virtual ~ReadableFile() = default;

    // The size now, from the open handle.
    virtual Result<std::uint64_t> size() = 0;

    // Reads up to length bytes at offset into buffer and returns the count:
    // less than length only at the end of the file (0 at or past it).
    virtual Result<std::size_t> readAt(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) = 0;
};

} // namespace vexo::platform
