/*
 * Shows an ExternalCommandSet as rows and edits a private copy of it through
 * ExternalCommandDialog. Each change goes to m_commands first, then sets m_changed, and then
 * fill() rebuilds all rows from the set. The rows hold no command data of their own beyond the
 * texts shown, only the set index that leads back to the command.
 */
#include "functions/ConfigExternalCommandDialog.h"

#include "functions/ExternalCommandDialog.h"
#include "pane/ErrorBox.h"
#include "settings/StringTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextColumnName = 207;
constexpr int kTextColumnProgram = 208;
constexpr int kTextColumnParameters = 209;
constexpr int kTextColumnFlags = 210;
constexpr int kTextSetFull = 61713;

constexpr int kDialogText = 115500;
constexpr int kTextTitle = kDialogText + 0;
constexpr int kTextAdd = kDialogText + 1;
constexpr int kTextDelete = kDialogText + 2;
constexpr int kTextEdit = kDialogText + 3;
constexpr int kTextClose = kDialogText + 4;

// Column 0 of each row stores the command's index in the set under this role.
constexpr int kIndexRole = Qt::UserRole;

} // namespace

ConfigExternalCommandDialog::ConfigExternalCommandDialog(const ExternalCommandSet &commands, QWidget *parent)
    : QDialog(parent), m_commands(commands)
{
    setWindowTitle(uiText(kTextTitle));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("commandList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({uiText(kTextColumnName), uiText(kTextColumnFlags), uiText(kTextColumnProgram),
                             uiText(kTextColumnParameters)});
    m_list->setMinimumSize(560, 260);
    m_list->header()->setStretchLastSection(true);

    auto *add = new QPushButton(uiText(kTextAdd), this);
    add->setObjectName(QStringLiteral("addButton"));
    m_deleteButton = new QPushButton(uiText(kTextDelete), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_editButton = new QPushButton(uiText(kTextEdit), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    auto *close = new QPushButton(uiText(kTextClose), this);
    close->setDefault(true);
    // Without auto-default these buttons don't take over Enter when focused, so it stays with
    // Close.
    for (QPushButton *button : {add, m_deleteButton, m_editButton})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &ConfigExternalCommandDialog::onAdd);
    connect(m_deleteButton, &QPushButton::clicked, this, &ConfigExternalCommandDialog::onDelete);
    connect(m_editButton, &QPushButton::clicked, this, &ConfigExternalCommandDialog::onEdit);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ConfigExternalCommandDialog::onEdit);
    // selectedIndex() is -1 without a current row, which turns both buttons off.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        m_deleteButton->setEnabled(selectedIndex() >= 0);
        m_editButton->setEnabled(selectedIndex() >= 0);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_editButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // Comes last because fill() uses the list and both buttons.
    fill(-1);
}

void ConfigExternalCommandDialog::fill(int selectIndex)
{
    m_list->clear();
    QTreeWidgetItem *selected = nullptr;
    for (int index : m_commands.indexes()) {
        const ExternalCommandClass *command = m_commands.commandAt(index);
        // The second text belongs to the flags column, which is left blank here.
        auto *item = new QTreeWidgetItem(m_list, {command->name, QString(), command->program, command->parameters});
        item->setData(0, kIndexRole, index);
        // The first row is taken as a fallback and a later match replaces it, so -1 or an index no
        // longer present selects the first row.
        if (index == selectIndex || !selected)
            selected = item;
    }
    m_list->setCurrentItem(selected);
    // Set directly as well, because a list that is empty from the start has no change of current
    // item to signal.
    m_deleteButton->setEnabled(selected);
    m_editButton->setEnabled(selected);
    // The last column is left out since it stretches to fill the width.
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
}

int ConfigExternalCommandDialog::selectedIndex() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

void ConfigExternalCommandDialog::onAdd()
{
    // Checked before the dialog opens, so that nobody types a command that can't be stored.
    if (m_commands.size() >= ExternalCommandSet::kCapacity) {
        showErrorMessage(this, uiText(kTextSetFull));
        return;
    }
    ExternalCommandDialog dialog({}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Index -1 asks for a new entry; the index returned is the one fill() then selects.
    const int index = m_commands.setCommand(-1, dialog.command());
    m_changed = true;
    fill(index);
}

void ConfigExternalCommandDialog::onEdit()
{
    const int index = selectedIndex();
    // A double-click also leads here, so the lookup, not the state of the Edit button, decides
    // whether there is something to edit.
    const ExternalCommandClass *command = m_commands.commandAt(index);
    if (!command)
        return;
    ExternalCommandDialog dialog(*command, this);
    // Accepting without a difference leaves m_changed alone, so the caller has no reason to save.
    // The comparison needs the old command and must come before setCommand().
    if (dialog.exec() != QDialog::Accepted || dialog.command() == *command)
        return;
    m_commands.setCommand(index, dialog.command());
    m_changed = true;
    fill(index);
}

void ConfigExternalCommandDialog::onDelete()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    m_commands.removeCommand(index);
    m_changed = true;
    // The deleted row can't be selected again, so the selection goes to the first row.
    fill(-1);
}

} // namespace vexo
