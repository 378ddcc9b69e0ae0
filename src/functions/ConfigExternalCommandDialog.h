#pragma once

#include "functions/ExternalCommandSet.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace vexo {

// The list of external commands with add, delete and edit (also a
// double-click). Works on its own copy; the caller takes commands() and
// saves the section when changed() says so. Rows are told apart by their
// index, so that two commands of one name stay two.
class ConfigExternalCommandDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfigExternalCommandDialog(const ExternalCommandSet &commands, QWidget *parent = nullptr);

    const ExternalCommandSet &commands() const { return m_commands; }
    bool changed() const { return m_changed; }

private:
    void fill(int selectIndex);
    int selectedIndex() const;
    void onAdd();
    void onEdit();
    void onDelete();

    ExternalCommandSet m_commands;
    bool m_changed = false;
    QTreeWidget *m_list;
    QPushButton *m_deleteButton;
    QPushButton *m_editButton;
};

} // namespace vexo
