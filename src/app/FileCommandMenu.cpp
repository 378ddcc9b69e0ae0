/*
 * Runs a modal popup and maps the chosen action back to its list index through the action's data,
 * so equal texts stay distinct.
 */
#include "app/FileCommandMenu.h"

#include <QMenu>

namespace vexo {

std::optional<int> FileCommandMenu::choose(QWidget *parent, QPoint at, const QStringList &items)
{
    QMenu menu(parent);
    for (qsizetype i = 0; i < items.size(); ++i)
        menu.addAction(items[i])->setData(int(i));
    const QAction *chosen = menu.exec(at);
    if (!chosen)
        return std::nullopt;
    return chosen->data().toInt();
}

} // namespace vexo
