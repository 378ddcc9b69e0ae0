#pragma once

#include <cstddef>
#include <cstdint>

namespace vexo {

// A run of a document's bytes as the document lends it: valid until the
// next call that reads through the same window, or until the document is
// closed.
struct ByteSpan {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
};

} // namespace vexo
