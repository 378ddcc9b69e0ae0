/*
 * Gives each kind offered in archiver lists its display name. The detect entry comes from the
 * string table, the others are fixed and not translated.
 */
#include "archive/VirtualKind.h"

#include "settings/StringTable.h"

namespace vexo::VirtualKind {

namespace {
constexpr int kTextDetect = 195;
}

QString displayName(int kind)
{
    switch (kind) {
    case Detect:
        return uiText(kTextDetect);
    case SevenZip:
        return QStringLiteral("7-zip64.dll");
    case Zip:
        return QStringLiteral("unzip32.dll");
    case Lha:
        return QStringLiteral("unlha64x.dll");
    case Lha32:
        return QStringLiteral("unlha32.dll");
    case Tar:
        return QStringLiteral("tar64.dll");
    case Cab:
        return QStringLiteral("cab32.dll");
    case Rar:
        return QStringLiteral("unrar64j.dll");
    case WinShell:
        return QStringLiteral("WinShell");
    // Kinds such as RealFileSystem, Iso, Ftp, Mtp and Nested end here, as do unknown numbers, so
    // callers can test for an empty name.
    default:
        return {};
    }
}

} // namespace vexo::VirtualKind
