#pragma once

#include <cstdint>

namespace vexo {

// How a layout pass ended.
enum class LayoutEnd : std::uint8_t {
    Running,
    Complete,        // every byte laid out
    Aborted,         // stopped on request
    TooManySegments, // the table is full or out of memory; what was laid out stays
    ReadFailed,      // a read failed (readError says why); what was laid out stays
    FileShrank,      // the file ended before its size said; laid out to where it ends
};

} // namespace vexo
