#include "fileops/RenameDialog.h"

#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialog = 114100;
constexpr int kTextCurrentName = kDialog + 1;
constexpr int kTextNewName = kDialog + 2;
constexpr int kTextOk = kDialog + 3;
constexpr int kTextCancel = kDialog + 4;
constexpr int kTextStop = kDialog + 5;

} // namespace

int RenameDialog::baseNameLength(const QString &name, bool isDirectory, bool selectBaseName)
{
    if (!selectBaseName || isDirectory)
        return int(name.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? int(dot) : int(name.size());
}

RenameDialog::RenameDialog(const QString &caption, const QString &currentName, bool isDirectory, bool marksMode,
                           bool selectBaseName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *current = new QLabel(currentName, this);
    current->setObjectName(QStringLiteral("currentName"));
    current->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name = new QLineEdit(currentName, this);
    m_name->setObjectName(QStringLiteral("newName"));
    m_name->setMaxLength(kNameLimit);

    auto *form = new QFormLayout;
    form->addRow(uiText(kTextCurrentName), current);
    form->addRow(uiText(kTextNewName), m_name);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    if (marksMode) {
        QPushButton *stop = buttons->addButton(uiText(kTextStop), QDialogButtonBox::DestructiveRole);
        connect(stop, &QPushButton::clicked, this, [this] { done(kStopAll); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [ok](const QString &text) { ok->setEnabled(!text.isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Wide enough for the whole name and one more character.
    const QFontMetrics metrics = m_name->fontMetrics();
    int width = metrics.horizontalAdvance(currentName) + metrics.maxWidth();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableVirtualGeometry().width() * 3 / 4);
    m_name->setMinimumWidth(std::max(width, 240));

    const int selected = baseNameLength(currentName, isDirectory, selectBaseName);
    m_name->setFocus();
    QTimer::singleShot(0, m_name, [this, selected] { m_name->setSelection(0, selected); });
}

QString RenameDialog::newName() const
{
    return m_name->text();
}

} // namespace vexo
