/*
 * Asks for a mask, typed or picked from the history, and whether it is a regular expression. The
 * constructor sets up the widgets, and the two getters read their current state, so they are meant
 * for use after the dialog was accepted.
 */
#include "pane/GetMaskNameDialog.h"

#include "pane/CRegExp.h"
#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vexo {

namespace {
constexpr int kText = 114700;
constexpr int kMaxLength = 255;
} // namespace

GetMaskNameDialog::GetMaskNameDialog(const QString &caption, const QString &label, const QString &initialText,
                                     const QStringList &history, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *labelWidget = new QLabel(label, this);
    m_edit = new QComboBox(this);
    m_edit->setEditable(true);
    // Pressing Enter must not add the typed text to the list of history entries.
    m_edit->setInsertPolicy(QComboBox::NoInsert);
    m_edit->addItems(history);
    m_edit->lineEdit()->setMaxLength(kMaxLength);
    // Follows addItems, because filling an empty combo box selects its first item and would
    // overwrite the initial text.
    m_edit->setEditText(initialText);
    m_edit->lineEdit()->selectAll();
    m_edit->setMinimumContentsLength(40);
    labelWidget->setBuddy(m_edit);
    m_regularExpression = new QCheckBox(uiText(kText + 1), this);
    CRegExp probe;
    // When no regular expression object can be created, the box stays disabled and unchecked, so
    // isRegularExpression() returns false.
    m_regularExpression->setEnabled(probe.create());
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kText + 2), QDialogButtonBox::AcceptRole);
    buttons->addButton(uiText(kText + 3), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(labelWidget);
    layout->addWidget(m_edit);
    layout->addWidget(m_regularExpression);
    layout->addWidget(buttons);
}

QString GetMaskNameDialog::text() const
{
    return m_edit->currentText();
}

bool GetMaskNameDialog::isRegularExpression() const
{
    return m_regularExpression->isChecked();
}

} // namespace vexo
