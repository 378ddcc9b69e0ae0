#pragma once

#include <QColor>

#include <cstdint>

namespace vexo {

// Colours are kept as 0x00BBGGRR values (red in the low byte), as the
// settings file stores them.
inline QColor colorFromColorRef(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline std::uint32_t colorRefFromColor(const QColor &color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}

} // namespace vexo
