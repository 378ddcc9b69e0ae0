/*
 * Keeps the stroke being captured and decides whether a key is taken or moves the focus. Ctrl then
 * Left gives {0, 2}, then {0x25, 2}; releasing Ctrl changes nothing, because a key is now held.
 */
#include "functions/KeyCapture.h"

namespace vexo {

KeyCapture::Reaction KeyCapture::keyDown(int virtualKey, int modifiers, bool autoRepeat)
{
    if (autoRepeat)
        return Reaction::Consumed;
    switch (virtualKey) {
    case VirtualKey::Back:
    case VirtualKey::Escape:
        if (hasKey()) {
            clear();
            return Reaction::Consumed;
        }
        break;
    case VirtualKey::Tab:
        if (hasKey())
            return (modifiers & KeyModifier::Shift) ? Reaction::FocusPrevious : Reaction::FocusNext;
        break;
    case VirtualKey::Shift:
    case VirtualKey::Control:
    case VirtualKey::Menu:
        // Pressing a modifier drops a key captured earlier, so a new combination starts from the
        // modifiers alone.
        m_stroke = {0, modifiers};
        return Reaction::Consumed;
    default:
        break;
    }
    if (virtualKey != 0)
        m_stroke = {virtualKey, modifiers};
    return Reaction::Consumed;
}

void KeyCapture::keyUp(int modifiers)
{
    if (!hasKey())
        m_stroke.modifiers = modifiers;
}

void KeyCapture::focusLost()
{
    if (!hasKey())
        m_stroke.modifiers = 0;
}

} // namespace vexo
