/*
 * Builds the name dialog, works out which part of the name to select first, and keeps the user's
 * selection across focus changes. The constructor fills the boxes and queues the first selection,
 * so setters called before the event loop runs still count. From then on the event filter saves
 * the selection when the name box loses the focus and restores it when the focus returns. The
 * caller reads the dialog's result code, then newName().
 */
#include "fileops/RenameDialog.h"

#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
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
constexpr int kTextSkip = 421;

} // namespace

int RenameDialog::baseNameLength(const QString &name, bool isDirectory, bool selectBaseName,
                                 const ExtensionLookup &isRegisteredExtension)
{
    if (!selectBaseName || isDirectory)
        return int(name.size());
    if (isRegisteredExtension) {
        // Going left to right tries the longest suffix first: in "a.tar.gz" it asks about
        // ".tar.gz" at 1, then ".gz" at 5. The search starts at 1 so that a leading dot does not
        // end the base name.
        for (qsizetype dot = name.indexOf(u'.', 1); dot > 0; dot = name.indexOf(u'.', dot + 1)) {
            if (isRegisteredExtension(QStringView(name).mid(dot)))
                return int(dot);
        }
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? int(dot) : int(name.size());
}

RenameDialog::RenameDialog(const QString &caption, const QString &currentName, bool isDirectory, bool marksMode,
                           bool selectBaseName, QWidget *parent)
    : QDialog(parent), m_currentName(currentName), m_isDirectory(isDirectory), m_selectBaseName(selectBaseName)
{
    setWindowTitle(caption);
    // A read-only line rather than a label: a name longer than the screen
    // is wide scrolls in it instead of pushing the buttons off the screen.
    auto *current = new QLineEdit(currentName, this);
    current->setObjectName(QStringLiteral("currentName"));
    current->setReadOnly(true);
    current->setFrame(false);
    // Tab skips this box, but a click still lets the user select and copy the old name.
    current->setFocusPolicy(Qt::ClickFocus);
    current->setCursorPosition(0);
    QPalette plain = current->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    current->setPalette(plain);
    m_name = new QLineEdit(currentName, this);
    m_name->setObjectName(QStringLiteral("newName"));
    m_name->setMaxLength(kNameLimit);
    m_name->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(uiText(kTextCurrentName), current);
    form->addRow(uiText(kTextNewName), m_name);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(uiText(marksMode ? kTextSkip : kTextCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    if (marksMode) {
        QPushButton *stop = buttons->addButton(uiText(kTextStop), QDialogButtonBox::DestructiveRole);
        stop->setObjectName(QStringLiteral("stop"));
        // The button box emits neither accepted nor rejected for this role, so the button ends the
        // dialog itself. Its code 3 differs from Accepted (1) and Rejected (0).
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
    // The minimum of 240 is applied last, so it wins over a short name as well as over the screen
    // limit.
    m_name->setMinimumWidth(std::max(width, 240));
    m_name->setFocus();
    // Once the dialog runs, after a proposed name was given.
    QTimer::singleShot(0, m_name, [this] {
        // The length is worked out from the box's present text, not from the name given to the
        // constructor, and with the lookup set by then.
        m_name->setSelection(0, baseNameLength(m_name->text(), m_isDirectory, m_selectBaseName, m_isRegisteredExtension));
    });
}

void RenameDialog::setProposedName(const QString &name)
{
    if (!name.isEmpty())
        m_name->setText(name);
}

bool RenameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::FocusOut) {
        // Until the box has lost the focus once nothing is restored, which leaves the queued first
        // selection alone.
        m_selectionSaved = true;
        m_selectionStart = m_name->selectionStart();
        m_selectionLength = int(m_name->selectedText().size());
        m_cursorPosition = m_name->cursorPosition();
    } else if (watched == m_name && event->type() == QEvent::FocusIn && m_selectionSaved) {
        // Queued: the line edit selects on its own focus handling first.
        QTimer::singleShot(0, m_name, [this] {
            // Without a selection selectionStart() is -1, so the length decides whether to
            // reselect or only put the cursor back.
            if (m_selectionLength > 0) {
                m_name->setSelection(m_selectionStart, m_selectionLength);
            } else {
                m_name->deselect();
                m_name->setCursorPosition(m_cursorPosition);
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

QString RenameDialog::newName() const
{
    return m_name->text();
}

} // namespace vexo
