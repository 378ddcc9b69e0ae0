/*
 * Builds the find dialog and keeps the user's choices for the caller to read once it closes. Both
 * search buttons go through finish(), which records the starting point, commits the string and
 * accepts. Cancel goes straight to reject(), so the start value and the history stay as they were.
 */
#include "textview/FindTextDialog.h"

#include "pane/HistoryEditBox.h"
#include "settings/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextTitle = 117000;
constexpr int kTextLabel = 117001;
constexpr int kTextCaseSensitive = 117002;
constexpr int kTextSearchDown = 117003;
constexpr int kTextFromBeginning = 117004;
constexpr int kTextCancel = 117005;
constexpr int kTextExpression = 117006;

} // namespace

FindTextDialog::FindTextDialog(HistoryStore &history, std::uint32_t filerOpt, bool caseSensitive,
                               bool regularExpression, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindTextDialog"));
    setWindowTitle(uiText(kTextTitle));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(uiText(kTextLabel), this);
    m_edit = new HistoryEditBox(history, HistoryList::FindText, filerOpt, this);
    m_edit->setObjectName(QStringLiteral("findText"));
    m_edit->setMinimumWidth(320);
    label->setBuddy(m_edit);
    // The first history entry is offered again, selected so that typing replaces it. With an empty
    // history the box is not filled here.
    const QStringList &recent = history.texts(HistoryList::FindText);
    if (!recent.isEmpty()) {
        m_edit->setText(recent.first());
        m_edit->selectAll();
    }
    m_case = new QCheckBox(uiText(kTextCaseSensitive), this);
    m_case->setObjectName(QStringLiteral("caseSensitive"));
    m_case->setChecked(caseSensitive);
    m_expression = new QCheckBox(uiText(kTextExpression), this);
    m_expression->setObjectName(QStringLiteral("regularExpression"));
    m_expression->setChecked(regularExpression);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(m_case);
    layout->addWidget(m_expression);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *down = buttons->addButton(uiText(kTextSearchDown), QDialogButtonBox::AcceptRole);
    down->setObjectName(QStringLiteral("searchDown"));
    down->setDefault(true);
    // Both search buttons have the accept role, so the box's accepted signal could not tell them
    // apart. Each button's own clicked signal is connected instead, and carries its starting point
    // to finish().
    QPushButton *top = buttons->addButton(uiText(kTextFromBeginning), QDialogButtonBox::AcceptRole);
    top->setObjectName(QStringLiteral("fromBeginning"));
    QPushButton *cancel = buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    connect(down, &QPushButton::clicked, this, [this] { finish(Start::FromWindowTop); });
    connect(top, &QPushButton::clicked, this, [this] { finish(Start::FromBeginning); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void FindTextDialog::finish(Start start)
{
    // Set before done(), which ends a running exec() and emits the finished signals: whoever
    // reacts to those can already read start().
    m_start = start;
    m_edit->commit();
    done(QDialog::Accepted);
}

QString FindTextDialog::text() const
{
    // Reads the live edit box, so the dialog object must still exist when the caller asks.
    return m_edit->text();
}

bool FindTextDialog::caseSensitive() const
{
    return m_case->isChecked();
}

bool FindTextDialog::regularExpression() const
{
    return m_expression->isChecked();
}

} // namespace vexo
