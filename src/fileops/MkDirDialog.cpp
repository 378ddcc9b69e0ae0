/*
 * Builds the name form, taking its texts from the string table by ids counted from kDialog. The
 * buttons only close the dialog with a result; the caller reads name() afterwards.
 */
#include "fileops/MkDirDialog.h"

#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialog = 113900;
constexpr int kTextName = kDialog + 1;
constexpr int kTextOk = kDialog + 2;
constexpr int kTextCancel = kDialog + 3;

} // namespace

MkDirDialog::MkDirDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(uiText(kDialog));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(kNameLimit);
    m_name->setMinimumWidth(320);
    auto *label = new QLabel(uiText(kTextName), this);
    // With a buddy set, a shortcut key marked in the label's text moves the focus to the name box.
    label->setBuddy(m_name);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The box starts empty and textChanged comes only with an edit, so the button has to be
    // disabled here.
    ok->setEnabled(false);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only emptiness is tested: ".." can be accepted here and is refused later by newNameProblem.
    connect(m_name, &QLineEdit::textChanged, this, [ok](const QString &text) { ok->setEnabled(!text.isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    m_name->setFocus();
}

QString MkDirDialog::name() const
{
    return m_name->text();
}

} // namespace vexo
