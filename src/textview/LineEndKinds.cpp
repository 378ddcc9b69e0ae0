/*
 * Turns a line-end value into a short label; one matching none of the three gives a dash.
 */
#include "textview/LineEndKinds.h"

namespace vexo::LineEndKinds {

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
