#pragma once

#include "textview/CharClass.h"

#include <QString>

#include <cstdint>

namespace vexo {

// The set of line ends a document has met, as the layout pass records them.
namespace LineEndKinds {
constexpr std::uint16_t CrLf = 0x1;
constexpr std::uint16_t Lf = 0x2;
constexpr std::uint16_t Cr = 0x4;

// The kind a line-ending character adds; firstByte is the byte the character
// starts with (it tells LF, CR and FF apart). 0 for FF, SUB and everything
// else. Inline: the layout pass asks once a line.
constexpr std::uint16_t kindOf(CharClass charClass, std::uint8_t firstByte)
{
    switch (charClass) {
    case CharClass::LineBreakPair:
    case CharClass::Utf16LineBreakPair:
        return CrLf;
    case CharClass::LineBreak:
        return firstByte == '\n' ? Lf : firstByte == '\r' ? Cr : 0;
    case CharClass::Utf16Lf:
        return Lf;
    case CharClass::Utf16Cr:
        return Cr;
    default:
        return 0;
    }
}

// The line-end pane of the status line: "CRLF", "LF" or "CR" when exactly
// that kind was met, "-" for none or a mix.
QString label(std::uint16_t kinds);
} // namespace LineEndKinds

} // namespace vexo
