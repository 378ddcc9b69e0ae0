/*
 * Picks the status line text for a stored code number, with one recursive step for 0.
 */
#include "textview/TextCode.h"

namespace vexo {

QString textCodeLabel(int code, int unknownTextCode)
{
    // With code 0 and unknownTextCode 4, the inner call returns "UTF-8".
    if (code == 0)
        return unknownTextCode == 0 ? QString() : textCodeLabel(unknownTextCode, 0);
    switch (code) {
    case 1: return QStringLiteral("SJIS");
    case 2: return QStringLiteral("JIS");
    case 3: return QStringLiteral("EUC");
    case 4: return QStringLiteral("UTF-8");
    case 5: return QStringLiteral("UTF-16");
    case 6: return QStringLiteral("UTF-16(Big)");
    case 7: return QStringLiteral("UTF-7");
    default: return QString();
    }
}

} // namespace vexo
