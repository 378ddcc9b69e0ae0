#pragma once

#include "functions/KeyCode.h"

namespace vexo {

// The state of the key dialog's key-capture box: the key the user pressed
// to assign (0 = none yet) and the modifiers held with it. BackSpace and
// Esc clear a captured key but are captured themselves when none is held;
// Tab moves on when a key is held and is captured otherwise; a modifier
// alone shows only the modifiers. Plain logic; the box feeds it events.
class KeyCapture {
public:
    enum class Reaction { Consumed, FocusNext, FocusPrevious };

    const KeyStroke &stroke() const { return m_stroke; }
    bool hasKey() const { return m_stroke.virtualKey != 0; }

    // A key-down with the modifier state read after it. An auto-repeated
    // key-down changes nothing.
    Reaction keyDown(int virtualKey, int modifiers, bool autoRepeat);
    // A key-up: while no key is held the modifiers follow the keyboard.
    void keyUp(int modifiers);
    // Leaving the box with no key held forgets the modifiers.
    void focusLost();

    void set(const KeyStroke &stroke) { m_stroke = stroke; }
    void clear() { m_stroke = {}; }

private:
    KeyStroke m_stroke;
};

} // namespace vexo
