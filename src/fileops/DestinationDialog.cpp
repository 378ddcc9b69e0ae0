/*
 * Builds the dialog from a DestinationRequest and leaves an empty layout between the edit box and
 * the buttons, which derived dialogs fill through body().
 */
#include "fileops/DestinationDialog.h"

#include "pane/HistoryEditBox.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kPlainDialog = 118600;
constexpr int kTextYes = kPlainDialog + 1;
constexpr int kTextNo = kPlainDialog + 2;

} // namespace

DestinationDialog::DestinationDialog(const DestinationRequest &request, HistoryStore &history,
                                     std::uint32_t filerOpt, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(request.caption);
    auto *question = new QLabel(request.question, this);
    question->setObjectName(QStringLiteral("question"));
    auto *label = new QLabel(request.label, this);
    m_destination = new HistoryEditBox(history, HistoryList::Work, filerOpt, this);
    m_destination->setObjectName(QStringLiteral("destination"));
    m_destination->setText(request.destination);
    m_destination->setMinimumWidth(420);
    // Lets a shortcut key in the label's text move the focus to the edit box.
    label->setBuddy(m_destination);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(uiText(kTextYes), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(uiText(kTextNo), QDialogButtonBox::RejectRole);
    // The text is committed to the history before the dialog closes, so the caller finds it there
    // once exec() returns. The reject path commits nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_destination->commit();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(label);
    layout->addWidget(m_destination);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    layout->addWidget(buttons);
    // With the focus on the Yes button, the preset destination can be accepted with a single key
    // press.
    if (request.focusOnEdit)
        m_destination->setFocus();
    else
        m_ok->setFocus();
}

// Fills in the destination alone: the include and exclude patterns stay as constructed unless a
// derived dialog's override sets them.
DestinationAnswer DestinationDialog::answer() const
{
    DestinationAnswer answer;
    answer.destination = m_destination->text();
    return answer;
}

} // namespace vexo
