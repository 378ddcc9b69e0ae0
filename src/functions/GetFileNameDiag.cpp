/*
 * Asks for a file name and a folder in a modal dialog and joins the two into one path. query()
 * wraps this as a callable that builds a new dialog for each question, so nothing typed carries
 * over from one to the next.
 */
#include "functions/GetFileNameDiag.h"

#include "settings/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextFileName = 176;
constexpr int kDialogText = 114500;
constexpr int kTextDirectory = kDialogText + 1;
constexpr int kTextOk = kDialogText + 2;
constexpr int kTextCancel = kDialogText + 3;

} // namespace

GetFileNameDiag::GetFileNameDiag(const QString &caption, const QString &label, const QString &initialName,
                                 const QStringList &directories, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    m_name = new QLineEdit(initialName, this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_name->setMaxLength(kNameLimit);
    m_directory = new QComboBox(this);
    m_directory->setObjectName(QStringLiteral("directoryCombo"));
    m_directory->setEditable(true);
    m_directory->addItems(directories);
    // Index -1 leaves the combo box without a selection when there are no folders; the user can
    // still type one.
    m_directory->setCurrentIndex(directories.isEmpty() ? -1 : 0);
    m_directory->setMinimumWidth(360);

    auto *form = new QFormLayout;
    form->addRow(label, m_name);
    form->addRow(uiText(kTextDirectory), m_directory);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without a name the command would get the folder itself.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    // The initial text was set before textChanged was connected, so the button's first state has
    // to be set by hand.
    m_ok->setEnabled(!initialName.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_name->setFocus();
}

QString GetFileNameDiag::joinPath(const QString &directory, const QString &name)
{
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

QString GetFileNameDiag::chosenPath() const
{
    return joinPath(m_directory->currentText(), m_name->text());
}

FileNameQuery GetFileNameDiag::query(QWidget *parent)
{
    // The callable keeps the bare parent pointer, so the parent widget must outlive every use of
    // it.
    return [parent](const QString &caption, const QStringList &directories) -> std::optional<QString> {
        GetFileNameDiag dialog(caption, uiText(kTextFileName), {}, directories, parent);
        // Cancelling gives no value at all, which the caller can tell apart from a path.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The path is read while the dialog still exists, as its fields are destroyed on return.
        return dialog.chosenPath();
    };
}

} // namespace vexo
