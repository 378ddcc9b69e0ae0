#include "textview/LineEndKinds.h"

namespace vexo::LineEndKinds {

std::uint16_t kindOf(CharClass charClass, std::uint8_t firstByte)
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

QString label(std::uint16_t kinds)
{
    switch (kinds) {
    case CrLf: return QStringLiteral("CRLF");
    case Lf: return QStringLiteral("LF");
    case Cr: return QStringLiteral("CR");
    default: return QStringLiteral("-");
    }
}

} // namespace vexo::LineEndKinds
