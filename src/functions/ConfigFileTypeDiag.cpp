/*
 * Lists the entries of a FileTypeTable and passes changes to a private copy of it. Adding and
 * editing share edit(), where an empty pattern means a new type, and each change is followed by a
 * full fill() from the table. The pattern is the key throughout: it is read back from the row's
 * first column and looked up in the table again.
 */
#include "functions/ConfigFileTypeDiag.h"

#include "functions/FileTypeDialog.h"
#include "pane/ErrorBox.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextColumnPattern = 152;
constexpr int kTextColumnCommand = 153;
constexpr int kTextColumnParameters = 154;
constexpr int kTextColumnHeader = 155;
// First of the consecutive header format texts; the format number is added to it.
constexpr int kTextFirstFormat = 215;

constexpr int kTextTitle = 61700;
constexpr int kTextAdd = 61701;
constexpr int kTextEdit = 61702;
constexpr int kTextDelete = 61703;
constexpr int kTextClose = 61704;
constexpr int kTextArchiversRefused = 61712;

} // namespace

ConfigFileTypeDiag::ConfigFileTypeDiag(const FileTypeTable &table, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setWindowTitle(uiText(kTextTitle));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("typeList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({uiText(kTextColumnPattern), uiText(kTextColumnCommand), uiText(kTextColumnParameters),
                             uiText(kTextColumnHeader)});
    m_list->setMinimumSize(620, 360);
    // Rows stay in the order in which patterns() gives them.
    m_list->setSortingEnabled(false);

    auto *add = new QPushButton(uiText(kTextAdd), this);
    add->setObjectName(QStringLiteral("addButton"));
    m_editButton = new QPushButton(uiText(kTextEdit), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_deleteButton = new QPushButton(uiText(kTextDelete), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto *close = new QPushButton(uiText(kTextClose), this);
    close->setDefault(true);
    for (QPushButton *button : {add, m_editButton, m_deleteButton})
        button->setAutoDefault(false);
    // The empty pattern makes edit() start from a blank type.
    connect(add, &QPushButton::clicked, this, [this] { edit({}); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { edit(selectedPattern()); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { edit(selectedPattern()); });
    connect(m_deleteButton, &QPushButton::clicked, this, &ConfigFileTypeDiag::onDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    fill({});
}

// The parameter column shows only what the kind has a label for. The second parameter is looked at
// only when the first has a label, and is joined to it by a space.
QStringList ConfigFileTypeDiag::rowTexts(const QString &pattern, const CFileTypeData &data)
{
    const CFileCommand &command = data.command;
    QString parameters;
    if (FileTypeTable::parameterLabel(command.kind, 1)) {
        parameters = command.parameter1;
        if (FileTypeTable::parameterLabel(command.kind, 2))
            parameters += u' ' + command.parameter2;
    }
    // A format above FixedLength is shown with the text of format 0, which keeps the text number
    // within the known range.
    const std::uint32_t format = data.header.format <= HeaderRule::FixedLength ? data.header.format : 0;
    return {pattern, FileTypeTable::kindName(command.kind), parameters, uiText(kTextFirstFormat + int(format))};
}

void ConfigFileTypeDiag::fill(const QString &selectPattern)
{
    m_list->clear();
    QTreeWidgetItem *selected = nullptr;
    for (const QString &pattern : m_table.patterns()) {
        // Relies on the table having an entry for each pattern it lists, as the pointer is used
        // unchecked.
        auto *item = new QTreeWidgetItem(m_list, rowTexts(pattern, *m_table.entry(pattern)));
        // The first row is the fallback and a match replaces it. Case is ignored, so a pattern
        // whose case differs from the one asked for is still found.
        if (!selected || pattern.compare(selectPattern, Qt::CaseInsensitive) == 0)
            selected = item;
    }
    m_list->setCurrentItem(selected);
    m_editButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
}

QString ConfigFileTypeDiag::selectedPattern() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // Column 0 must hold the bare pattern, because this text serves as the table key.
    return item ? item->text(0) : QString();
}

void ConfigFileTypeDiag::edit(const QString &oldPattern)
{
    FileTypeEdit initial;
    if (!oldPattern.isEmpty()) {
        const CFileTypeData *data = m_table.entry(oldPattern);
        // A pattern without an entry ends here, before any dialog opens.
        if (!data)
            return;
        initial.pattern = oldPattern;
        initial.rule = data->header;
        // The type's own command goes first and the additional ones follow, so position 0 has a
        // special meaning in this list.
        initial.commands = QList<CFileCommand>{data->command} + m_table.commands(oldPattern);
    }
    FileTypeDialog dialog(initial, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const FileTypeEdit result = dialog.edit();
    // Both patterns are passed so that the table can tell a rename from a new type, for which the
    // old one is empty.
    const QStringList refused = m_table.applyEdit(oldPattern, result.pattern, result.rule, result.commands);
    // Any accepted dialog counts as a change, even if its contents stayed the same.
    m_changed = true;
    fill(result.pattern);
    // Shown after fill(), so the list behind the message already has the new state.
    if (!refused.isEmpty())
        showErrorMessage(this, TextFormat::format(uiText(kTextArchiversRefused), {refused.join(u", ")}));
}

void ConfigFileTypeDiag::onDelete()
{
    const QString pattern = selectedPattern();
    // Empty when no row is current.
    if (pattern.isEmpty())
        return;
    m_table.deleteType(pattern);
    // The additional commands are removed by a call of their own; deleteType() is not relied on
    // for them.
    m_table.removeCommands(pattern);
    m_changed = true;
    fill({});
}

} // namespace vexo
