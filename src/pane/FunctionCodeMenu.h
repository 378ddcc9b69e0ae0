#pragma once

#include "pane/PopupMenuItem.h"

#include <QList>

#include <cstdint>

class QPoint;
class QWidget;

namespace vexo {

// Shows a popup of function codes that logic built (registered directories,
// the histories) and returns the code chosen, 0 when it was dismissed.
class FunctionCodeMenu {
public:
    static std::uint16_t exec(const QList<PopupMenuItem> &items, const QPoint &globalPosition, QWidget *parent);
};

} // namespace vexo
