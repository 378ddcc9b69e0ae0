#pragma once

#include <cstdint>

namespace vexo {

// One line segment of a text document: the bytes that one row of the viewer
// shows. Segments are contiguous and in file order; the first one and every
// one after a line break begin a logical line (LineStartState).
struct TextLineOfs_t {
    std::uint64_t offset = 0;     // file offset of the first byte
    std::int32_t logicalLine = 0; // line breaks before the segment
    std::uint16_t length = 0;     // bytes, a line break that ends it included
    std::uint16_t startState = 0; // LineStartState at the first byte
};
static_assert(sizeof(TextLineOfs_t) == 16, "the line table costs 16 bytes a segment");

} // namespace vexo
