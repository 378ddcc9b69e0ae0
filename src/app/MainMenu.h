#pragma once

#include "app/MainMenuTable.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vexo {

// The main menus of the four window kinds, built from mainMenuOf() in the
// language in force, and the one of them that a menu bar shows; hands
// each chosen item to the handler. UI thread.
class MainMenu : public QObject {
public:
    using Handler = std::function<void(const MainMenuItem &item)>;

    // owner parents the popups; bar shows the menu set.
    MainMenu(QMenuBar &bar, QWidget &owner, Handler handler);

    // Sets the menu of kind in the bar, only when it differs from the one set.
    void setKind(WindowKind kind);
    std::optional<WindowKind> kind() const { return m_kind; }
    // Builds every menu again with the texts of the language now in force,
    // and sets the one that was set.
    void retranslate();

    // Every action of command, in all kinds' menus.
    QList<QAction *> actions(int command) const { return m_actions.value(command); }
    void setChecked(int command, bool checked);

private:
    void build();

    QMenuBar &m_bar;
    QWidget &m_owner;
    Handler m_handler;
    std::array<QList<QMenu *>, kWindowKindCount> m_menus;
    QHash<int, QList<QAction *>> m_actions;
    QHash<int, bool> m_checked; // kept across a rebuild
    std::optional<WindowKind> m_kind;
};

} // namespace vexo
