/*
 * Builds a menu tree from the items, runs it modally and returns the chosen action's code.
 */
#include "pane/FunctionCodeMenu.h"

#include <QAction>
#include <QMenu>

namespace vexo {

namespace {

void fill(QMenu &menu, const QList<PopupMenuItem> &items)
{
    for (const PopupMenuItem &item : items) {
        if (item.isSubmenu()) {
            fill(*menu.addMenu(item.text), item.children);
            continue;
        }
        QAction *action = menu.addAction(item.text);
        action->setData(int(item.functionCode));
        // Code 0 is also the result for a dismissed menu, so an item carrying it can't be chosen.
        action->setEnabled(item.functionCode != 0);
    }
}

} // namespace

std::uint16_t FunctionCodeMenu::exec(const QList<PopupMenuItem> &items, const QPoint &globalPosition, QWidget *parent)
{
    if (items.isEmpty())
        return 0;
    QMenu menu(parent);
    fill(menu, items);
    // The action belongs to the local menu, so its code is read before returning.
    const QAction *chosen = menu.exec(globalPosition);
    return chosen ? std::uint16_t(chosen->data().toInt()) : 0;
}

} // namespace vexo
