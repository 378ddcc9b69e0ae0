#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace vexo {

// One item of a popup of function codes, as logic builds it and a menu
// widget shows it: a command item (functionCode != 0), a submenu (children)
// or, with neither, a disabled line. text carries its '&' mnemonic; '&' of
// the shown data is already doubled.
struct PopupMenuItem {
    QString text;
    std::uint16_t functionCode = 0;
    QList<PopupMenuItem> children;

    bool isSubmenu() const { return functionCode == 0 && !children.isEmpty(); }
};

// The label character of position i of a popup: '0'..'9', then 'a'..'z'
// (i taken modulo 36).
inline QChar popupLabel(int i)
{
    const int n = ((i % 36) + 36) % 36;
    return QChar(char16_t(n < 10 ? u'0' + n : u'a' + n - 10));
}

// Data shown in a menu text: '&' doubled so that it shows as itself.
inline QString menuEscaped(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

} // namespace vexo
