#pragma once

#include "functions/FunctionCode.h"
#include "functions/KeyCode.h"
#include "functions/WindowKind.h"
#include "platform/Result.h"

#include <QList>

#include <array>
#include <cstdint>

namespace vexo {

class AppSettings;
class IniFile;

// The key maps of the four window kinds: key code to FunctionCode. Each
// starts as the built-in map; the settings file's KeyMap_Dir, KeyMap_Text,
// KeyMap_Graph and KeyMap_Preview sections override single keys, and the
// key dialog edits them. A key mapped to 0 hides a built-in binding. In the
// directory panes the lookup also turns letters and digits typed with the
// jump modifiers into first-character jumps. UI thread; a lookup is one
// array index.
class KeyMaps {
public:
    // Filled with the built-in maps; jump modifiers Shift.
    KeyMaps();

    // Empties the maps and assigns every built-in pair in order.
    void resetKeyMaps();

    // The only way a map changes. A non-zero code binds key; 0 hides the
    // key's built-in binding, or removes the key when it has none.
    void assignKey(WindowKind kind, KeyCode key, FunctionCode code);

    // The FunctionCode for a key-down, 0 when nothing is assigned.
    // modifiers -1 reads the keyboard's current state. In Dir, a letter or
    // digit with exactly the jump modifiers gives the first-character jump
    // (vk << 8) | 30, and Shift or Ctrl pressed alone while not part of the
    // jump modifiers gives 30, which ends a jump in progress.
    FunctionCode lookupKey(WindowKind kind, int virtualKey, int modifiers) const;

    // The value stored for key, or -1 when the map lacks it (0 is an
    // explicit "none").
    int storedCode(WindowKind kind, KeyCode key) const;
    // The keys mapped to exactly code, ascending, at most maximum of them.
    QList<KeyCode> keysOf(WindowKind kind, FunctionCode code, int maximum) const;

    // IncrementalSearchShift: -1 off, else the modifier bits (0..3) that
    // make letters and digits a first-character jump.
    int jumpModifiers() const { return m_jumpModifiers; }
    void setJumpModifiers(int modifiers) { m_jumpModifiers = modifiers; }
    // Whether a key with these modifiers is a first-character jump under
    // jumpModifiers (letters and digits only; never with -1).
    static bool isJumpKey(int virtualKey, int modifiers, int jumpModifiers);

    // The built-in maps, then every line of the four sections. A line is
    // "key = code" in decimal; one whose key is not a key code (0, above
    // 0x7FF, negative, not a number) or whose code is outside 0..0xFFFF or
    // names no function is skipped; of duplicate keys the last wins. The
    // file itself is not touched: what could not be read stays there until
    // the maps are saved.
    void load(const IniFile &file);
    // Replaces the four sections with one line per map entry (value 0
    // entries too), ascending by key code.
    void writeTo(IniFile &file) const;
    // writeTo through the settings' locked update of the file.
    Result<void> save(AppSettings &settings) const;

    static const char16_t *sectionName(WindowKind kind);
    // A key code a lookup can produce: a virtual key 1..255 with only the
    // Shift, Ctrl and Alt bits.
    static bool isValidKeyCode(qint64 key);
    // A FunctionCode whose number is in the catalogue.
    static bool isValidFunctionCode(qint64 code);

private:
    static constexpr int kKeyCodeCount = (KeyModifier::All << 8) + 0x100;
    static constexpr std::int32_t kAbsent = -1;

    std::array<std::array<std::int32_t, kKeyCodeCount>, kWindowKindCount> m_maps;
    int m_jumpModifiers = KeyModifier::Shift;
};

} // namespace vexo
