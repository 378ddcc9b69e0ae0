#pragma once

#include <cstdint>

namespace vexo {

// One selected range of a text document: file offsets, end exclusive.
struct MarkOffset_t {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    std::uint64_t length() const { return end > start ? end - start : 0; }
    bool operator==(const MarkOffset_t &) const = default;
};

} // namespace vexo
