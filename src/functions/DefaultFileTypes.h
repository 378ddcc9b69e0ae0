#pragma once

#include <cstdint>
#include <span>

namespace vexo {

// One row of the built-in file types. Rows with the same pattern and kind 5
// add their archivers to one list.
struct DefaultFileType {
    const char16_t *pattern;
    std::uint32_t kind;
    std::uint16_t flags; // BuiltIn always set
    const char16_t *parameter1;
    std::uint32_t headerFormat;
    std::uint32_t readSize;
    std::uint32_t fixedLength;
    std::uint32_t ruleFlags;
    const char16_t *offsetMacro;
};

// The built-in file types in the order they are registered.
namespace DefaultFileTypes {
std::span<const DefaultFileType> rows();
} // namespace DefaultFileTypes

} // namespace vexo
