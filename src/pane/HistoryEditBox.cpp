/*
 * Turns key presses into cursor moves or history steps before QLineEdit handles them. CHistEdit
 * decides through diamondKey what a key means under the given filerOpt, and it also supplies the
 * older or newer text that show() puts into the line.
 */
#include "pane/HistoryEditBox.h"

#include <QKeyEvent>

namespace vexo {

HistoryEditBox::HistoryEditBox(HistoryStore &store, HistoryList list, std::uint32_t filerOpt, QWidget *parent)
    : QLineEdit(parent), m_history(store, list), m_filerOpt(filerOpt)
{
    // textEdited, unlike textChanged, is not emitted by setText, so a text recalled by show() is
    // not reported as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { m_history.textEdited(); });
}

void HistoryEditBox::show(const std::optional<QString> &text)
{
    // Without a text the line stays untouched. Selecting a recalled text lets the next typed
    // character replace it.
    if (text) {
        setText(*text);
        selectAll();
    }
}

void HistoryEditBox::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Asked first because QLineEdit has Ctrl shortcuts of its own that would otherwise take the
    // key.
    switch (CHistEdit::diamondKey(event->key(), ctrl, m_filerOpt)) {
    case CHistEdit::Key::WordLeft:
        // Shift is passed as the mark argument, so the move extends the selection.
        cursorWordBackward(event->modifiers() & Qt::ShiftModifier);
        return;
    case CHistEdit::Key::WordRight:
        cursorWordForward(event->modifiers() & Qt::ShiftModifier);
        return;
    case CHistEdit::Key::Older:
        show(m_history.older());
        return;
    case CHistEdit::Key::Newer:
        show(m_history.newer());
        return;
    case CHistEdit::Key::CharacterLeft:
        cursorBackward(event->modifiers() & Qt::ShiftModifier);
        return;
    case CHistEdit::Key::CharacterRight:
        cursorForward(event->modifiers() & Qt::ShiftModifier);
        return;
    case CHistEdit::Key::None:
        break;
    }
    if (event->key() == Qt::Key_Up && !ctrl) {
        show(m_history.older());
        return;
    }
    if (event->key() == Qt::Key_Down && !ctrl) {
        show(m_history.newer());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace vexo
