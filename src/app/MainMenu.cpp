/*
 * Builds the popups of all window kinds up front and swaps them in and out of one menu bar.
 * Actions are indexed by command across the kinds, so one setChecked call reaches every copy, and
 * m_checked carries the states over a rebuild.
 */
#include "app/MainMenu.h"

#include "settings/StringTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vexo {

MainMenu::MainMenu(QMenuBar &bar, QWidget &owner, Handler handler)
    : QObject(&owner), m_bar(bar), m_owner(owner), m_handler(std::move(handler))
{
    build();
}

void MainMenu::build()
{
    // The popups are the owner's children: they go with it, or here when
    // the language changes.
    for (QList<QMenu *> &menus : m_menus) {
        qDeleteAll(menus);
        menus.clear();
    }
    // The actions were deleted with their menus, so these pointers are stale, as are lists a
    // caller kept from actions().
    m_actions.clear();
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        for (const MainMenuPopup &popup : mainMenuOf(WindowKind(kind))) {
            auto *menu = new QMenu(uiText(popup.titleId), &m_owner);
            for (const MainMenuItem &item : popup.items) {
                if (item.command == 0) {
                    menu->addSeparator();
                    continue;
                }
                QAction *action = menu->addAction(uiText(item.command));
                action->setCheckable(item.checkable);
                action->setChecked(m_checked.value(item.command));
                // Connected to triggered, which setChecked does not emit, so setting a check mark
                // never runs the command.
                connect(action, &QAction::triggered, this, [this, item] { m_handler(item); });
                m_actions[item.command].append(action);
            }
            m_menus[size_t(kind)].append(menu);
        }
    }
}

void MainMenu::setKind(WindowKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    // Only takes the popups off the bar; they belong to the owner and stay alive for the next
    // switch.
    m_bar.clear();
    for (QMenu *menu : m_menus[size_t(kind)])
        m_bar.addMenu(menu);
}

void MainMenu::retranslate()
{
    const std::optional<WindowKind> kind = m_kind;
    // Without the reset, setKind would see the same kind and leave the bar empty.
    m_kind.reset();
    m_bar.clear();
    build();
    setKind(kind.value_or(WindowKind::Dir));
}

void MainMenu::setChecked(int command, bool checked)
{
    m_checked[command] = checked;
    for (QAction *action : actions(command))
        action->setChecked(checked);
}

} // namespace vexo
