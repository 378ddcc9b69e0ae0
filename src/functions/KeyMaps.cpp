/*
 * Keeps one flat array per window kind, indexed by key code, where -1 means no entry, 0 an
 * explicit "none" and a positive value a function code. Loading starts again from the built-in
 * bindings and sends each valid file line through assignKey, so file lines and dialog edits follow
 * the same rules. Writing dumps every slot that is not -1. A lookup in the directory panes tries
 * the jump keys before it reads the array.
 */
#include "functions/KeyMaps.h"

#include "functions/DefaultKeyMaps.h"
#include "functions/KeyTranslator.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QGuiApplication>

#include <algorithm>
#include <optional>

namespace vexo {

namespace {

// The whole text as a decimal integer (blanks around it, a sign), as the
// key of a "%d = %d" line must be.
std::optional<qint64> wholeInteger(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    const std::optional<qint64> value = IniFile::parseProfileInteger(text);
    if (!value)
        return std::nullopt;
    // Values may carry trailing text but keys may not, so every character after an optional minus
    // must be a digit: "65x" is refused here, while a negative number is left for isValidKeyCode
    // to refuse.
    const qsizetype digits = text.startsWith(u'-') ? text.size() - 1 : text.size();
    for (QChar c : text.mid(text.size() - digits)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return value;
}

// The leading integer of a value, the rest ignored ("12 ; note" => 12).
std::optional<qint64> leadingInteger(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    return IniFile::parseProfileInteger(text);
}

bool isDefaultKey(WindowKind kind, KeyCode key)
{
    const auto defaults = DefaultKeyMaps::of(kind);
    return std::any_of(defaults.begin(), defaults.end(), [key](const KeyBinding &binding) { return binding.key == key; });
}

} // namespace

KeyMaps::KeyMaps()
{
    resetKeyMaps();
}

void KeyMaps::resetKeyMaps()
{
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        m_maps[kind].fill(kAbsent);
        for (const KeyBinding &binding : DefaultKeyMaps::of(WindowKind(kind)))
            assignKey(WindowKind(kind), binding.key, binding.code);
    }
}

void KeyMaps::assignKey(WindowKind kind, KeyCode key, FunctionCode code)
{
    if (!isValidKeyCode(key))
        return;
    std::int32_t &slot = m_maps[int(kind)][key];
    // A 0 on a built-in key has to stay in the map, because writeTo then saves it and the next
    // load hides the binding again. A key without a built-in binding needs no such marker, so its
    // slot becomes absent.
    if (code != 0)
        slot = code;
    else
        slot = isDefaultKey(kind, key) ? 0 : kAbsent;
}

FunctionCode KeyMaps::lookupKey(WindowKind kind, int virtualKey, int modifiers) const
{
    if (modifiers == -1)
        modifiers = KeyTranslator::modifierBits(QGuiApplication::queryKeyboardModifiers());
    // The masks keep the key code inside the array whatever the caller passes.
    modifiers &= KeyModifier::All;
    virtualKey &= 0xFF;
    if (kind == WindowKind::Dir) {
        const int jump = m_jumpModifiers;
        // Jump keys win over the map. With jump modifiers 1, Shift+A (0x41) gives 0x411E, even if
        // the map binds that key.
        if (isJumpKey(virtualKey, modifiers, jump))
            return makeFunctionCode(FunctionNumber::FirstCharacterJump, virtualKey);
        // A lone Shift or Ctrl that is not part of the jump modifiers ends
        // a jump in progress; with jumps off (-1) every bit counts as set.
        if (modifiers != jump) {
            // With jump modifiers 1, Ctrl pressed alone arrives with modifiers 2 and gives 30,
            // while Shift alone arrives with 1, equals the jump modifiers and goes on to the map.
            if ((virtualKey == VirtualKey::Shift && !(jump & KeyModifier::Shift))
                || (virtualKey == VirtualKey::Control && !(jump & KeyModifier::Ctrl)))
                return FunctionNumber::FirstCharacterJump;
        }
    }
    const std::int32_t code = m_maps[int(kind)][makeKeyCode(virtualKey, modifiers)];
    return code == kAbsent ? 0 : FunctionCode(code);
}

int KeyMaps::storedCode(WindowKind kind, KeyCode key) const
{
    return isValidKeyCode(key) ? m_maps[int(kind)][key] : kAbsent;
}

QList<KeyCode> KeyMaps::keysOf(WindowKind kind, FunctionCode code, int maximum) const
{
    QList<KeyCode> keys;
    const auto &map = m_maps[int(kind)];
    for (int key = 0; key < kKeyCodeCount && keys.size() < maximum; ++key) {
        if (map[key] == code)
            keys.append(KeyCode(key));
    }
    return keys;
}

bool KeyMaps::isJumpKey(int virtualKey, int modifiers, int jumpModifiers)
{
    // The numeric pad's digits have virtual keys of their own and are not jump keys.
    const bool character = (virtualKey >= VirtualKey::LetterA && virtualKey <= VirtualKey::LetterZ)
        || (virtualKey >= VirtualKey::Digit0 && virtualKey <= VirtualKey::Digit9);
    return character && jumpModifiers >= 0 && modifiers == jumpModifiers;
}

void KeyMaps::load(const IniFile &file)
{
    // Starting from the built-in maps means a key with no line in the file gets its built-in
    // binding back.
    resetKeyMaps();
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        for (const IniFile::Entry &entry : file.section(sectionName(WindowKind(kind)))) {
            const std::optional<qint64> key = wholeInteger(entry.first);
            const std::optional<qint64> code = leadingInteger(entry.second);
            // The range checks see the 64-bit values, before a cast could cut a large number down
            // to a valid one.
            if (key && code && isValidKeyCode(*key) && isValidFunctionCode(*code))
                assignKey(WindowKind(kind), KeyCode(*key), FunctionCode(*code));
        }
    }
}

void KeyMaps::writeTo(IniFile &file) const
{
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        QList<IniFile::Entry> entries;
        const auto &map = m_maps[kind];
        for (int key = 0; key < kKeyCodeCount; ++key) {
            // Built-in bindings are written as well, so a saved section lists the whole map and
            // not just the differences.
            if (map[key] != kAbsent)
                entries.append({QString::number(key), QString::number(map[key])});
        }
        file.replaceSection(sectionName(WindowKind(kind)), entries);
    }
}

Result<void> KeyMaps::save(AppSettings &settings) const
{
    return settings.updateFile([this](IniFile &file) { writeTo(file); });
}

const char16_t *KeyMaps::sectionName(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Dir: return u"KeyMap_Dir";
    case WindowKind::Text: return u"KeyMap_Text";
    case WindowKind::Graph: return u"KeyMap_Graph";
    case WindowKind::Preview: return u"KeyMap_Preview";
    }
    return u"";
}

bool KeyMaps::isValidKeyCode(qint64 key)
{
    // The last test refuses modifiers without a key, such as 0x100, which is Shift alone with
    // virtual key 0.
    return key > 0 && key < kKeyCodeCount && (key & 0xFF) != 0;
}

bool KeyMaps::isValidFunctionCode(qint64 code)
{
    // The low byte is the function number and the high byte its argument: 0x411E is function 30
    // with argument 0x41.
    return code >= 0 && code <= 0xFFFF && (code & 0xFF) < kFunctionCount;
}

} // namespace vexo
