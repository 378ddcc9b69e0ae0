#pragma once

#include "functions/KeyCode.h"

#include <QString>
#include <Qt>

class QKeyEvent;

namespace vexo {

// The keyboard layouts whose punctuation keys get the virtual keys of the
// Windows keyboard drivers. Other layouts read as the US one.
enum class KeyboardLayout { Us, Japanese };

// Turns Qt key events into the virtual keys and modifier bits of the key
// maps, and names key codes for the key dialog.
//
// Named keys (F1-F24, cursor and editing keys, Return, Tab, Esc ...) go by
// Qt's key; the numeric pad by Qt's keypad modifier (0x60-0x6F); letters by
// Qt's key, or by position when the layout gives no Latin letter. The digit
// row and the punctuation keys go by the X key code (the native scan code),
// because Qt reports the shifted character ("!" for Shift+1) and the same
// key carries different characters in the US and the Japanese layout. The
// layout of an event is read from the character it produced where the two
// layouts differ, and remembered for the one key where they agree (the
// unshifted ";" key). Events without a scan code (synthetic ones) fall back
// to the character. UI thread.
class KeyTranslator {
public:
    explicit KeyTranslator(KeyboardLayout layout = KeyboardLayout::Us) : m_layout(layout) {}

    // The process's translator, starting with the layout the system locale
    // suggests.
    static KeyTranslator &instance();

    KeyboardLayout layout() const { return m_layout; }
    void setLayout(KeyboardLayout layout) { m_layout = layout; }

    // The key of an event; virtualKey 0 when the key has no virtual key
    // (the caller ignores it). For a modifier key itself, released says
    // whether the event releases it, so that the modifiers are the state
    // after the event (Qt reports the state before it on X11).
    KeyStroke translate(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool released = false);
    KeyStroke translate(const QKeyEvent &event);

    // Shift 1, Ctrl 2, Alt 4 of Qt's modifiers.
    static int modifierBits(Qt::KeyboardModifiers modifiers);

    // The text the key dialog shows: "Shift + ", "Ctrl + ", "Alt + " for
    // the bits, then the key's name, its character in the layout, or
    // "0x%04x". Virtual key 0 names only the modifiers.
    //   (0x25, 2) => "Ctrl + Left",  (0x60, 0) => "Num 0",  (0xBA, 0) => ";"
    QString keyName(int virtualKey, int modifiers) const;
    QString keyName(KeyCode code) const { return keyName(virtualKeyOf(code), modifiersOf(code)); }

private:
    int punctuationKey(int qtKey, quint32 nativeScanCode);

    KeyboardLayout m_layout;
};

} // namespace vexo
