/*
 * Turns the key events of a line edit into a captured key stroke and shows its name. Events are
 * translated, passed to the KeyCapture state and then reflected by showStroke(), which every
 * change of that state must be followed by, since it alone updates the text and emits
 * strokeChanged.
 */
#include "functions/KeyAssignBox.h"

#include "functions/KeyTranslator.h"

#include <QKeyEvent>

namespace vexo {

KeyAssignBox::KeyAssignBox(KeyTranslator &translator, QWidget *parent)
    : QLineEdit(parent)
    , m_translator(translator)
{
    // The text is the key's name, never typed or pasted into.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void KeyAssignBox::setStroke(const KeyStroke &stroke)
{
    m_capture.set(stroke);
    showStroke();
}

void KeyAssignBox::clearStroke()
{
    m_capture.clear();
    showStroke();
}

bool KeyAssignBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Mnemonics and the dialog's shortcuts must not take the key.
        event->accept();
        return true;
    // Keys are handled here and not in keyPressEvent because QWidget::event would use Tab and
    // Shift+Tab for moving the focus first.
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const KeyStroke stroke = m_translator.translate(*key);
        const KeyCapture::Reaction reaction = m_capture.keyDown(stroke.virtualKey, stroke.modifiers, key->isAutoRepeat());
        showStroke();
        if (reaction == KeyCapture::Reaction::FocusNext)
            focusNextChild();
        else if (reaction == KeyCapture::Reaction::FocusPrevious)
            focusPreviousChild();
        return true;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Some platforms send releases while a key repeats; only the real one may update the
        // modifiers.
        if (!key->isAutoRepeat()) {
            m_capture.keyUp(m_translator.translate(*key).modifiers);
            showStroke();
        }
        return true;
    }
    default:
        return QLineEdit::event(event);
    }
}

void KeyAssignBox::focusOutEvent(QFocusEvent *event)
{
    m_capture.focusLost();
    showStroke();
    QLineEdit::focusOutEvent(event);
}

void KeyAssignBox::showStroke()
{
    const QString name = m_translator.keyName(m_capture.stroke().virtualKey, m_capture.stroke().modifiers);
    if (name != text()) {
        setText(name);
        setCursorPosition(int(name.size()));
    }
    // The text alone is no measure of change, so strokes are compared. m_shown is updated before
    // the signal, so a slot that sets the same stroke again does not cause another emission.
    if (!(m_capture.stroke() == m_shown)) {
        m_shown = m_capture.stroke();
        emit strokeChanged();
    }
}

} // namespace vexo
