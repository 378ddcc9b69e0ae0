/*
 * Extends the destination dialog with two lists of name patterns, each built by one helper that
 * ties an Add and a Delete button to its own list. The list widgets are the only store of the
 * patterns; answer() reads them out on top of what the base dialog returns.
 */
#include "fileops/CCopyExDiag.h"

#include "settings/StringTable.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kExtendedDialog = 118800;
constexpr int kTextIncludeList = kExtendedDialog + 1;
constexpr int kTextIncludeAdd = kExtendedDialog + 2;
constexpr int kTextIncludeDelete = kExtendedDialog + 3;
constexpr int kTextExcludeList = kExtendedDialog + 4;
constexpr int kTextExcludeAdd = kExtendedDialog + 5;
constexpr int kTextExcludeDelete = kExtendedDialog + 6;
constexpr int kTextPatternLabel = 176;

// Copies the texts out in row order; an empty list gives an empty QStringList.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

} // namespace

CCopyExDiag::CCopyExDiag(const DestinationRequest &request, HistoryStore &history, std::uint32_t filerOpt,
                         QWidget *parent)
    : DestinationDialog(request, history, filerOpt, parent)
{
    setWindowTitle(uiText(kExtendedDialog));
    m_include = addPatternList(kTextIncludeList, kTextIncludeAdd, kTextIncludeDelete, QStringLiteral("include"));
    m_exclude = addPatternList(kTextExcludeList, kTextExcludeAdd, kTextExcludeDelete, QStringLiteral("exclude"));
}

// The name also marks the buttons: "include" gives the object names "includeAdd" and
// "includeDelete". The group box is the parent of the list and buttons, so the returned pointer
// lives as long as the dialog.
QListWidget *CCopyExDiag::addPatternList(int titleText, int addText, int deleteText, const QString &name)
{
    auto *group = new QGroupBox(uiText(titleText), this);
    auto *list = new QListWidget(group);
    list->setObjectName(name);
    auto *add = new QPushButton(uiText(addText), group);
    add->setObjectName(name + QStringLiteral("Add"));
    auto *remove = new QPushButton(uiText(deleteText), group);
    remove->setObjectName(name + QStringLiteral("Delete"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *row = new QHBoxLayout(group);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    body()->addWidget(group);
    connect(add, &QPushButton::clicked, this, [this, list] {
        bool ok = false;
        const QString pattern =
            QInputDialog::getText(this, windowTitle(), uiText(kTextPatternLabel), QLineEdit::Normal, {}, &ok);
        // Cancel leaves ok false and an empty text is dropped, so no empty pattern gets in. A
        // repeated pattern is added again.
        if (ok && !pattern.isEmpty())
            list->addItem(pattern);
    });
    // takeItem hands the item over, hence the delete. With no current row it gets -1 and returns
    // null, and deleting null does nothing.
    connect(remove, &QPushButton::clicked, this, [list] { delete list->takeItem(list->currentRow()); });
    return list;
}

DestinationAnswer CCopyExDiag::answer() const
{
    DestinationAnswer answer = DestinationDialog::answer();
    answer.include = itemsOf(m_include);
    answer.exclude = itemsOf(m_exclude);
    return answer;
}

} // namespace vexo
