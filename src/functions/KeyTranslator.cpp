/*
 * Turns a Qt key, its modifiers and the native scan code into a virtual key by trying ranges and
 * tables in a fixed order, where the first match ends the search. Keys that Qt's value identifies
 * come first (keypad, function keys, named keys, Latin letters), then keys found by position, and
 * characters come last. The one piece of state is the layout: punctuationKey may switch it while
 * translating, and later translations and keyName then use the new one. Changing the order of the
 * steps changes which key an event is taken for.
 */
#include "functions/KeyTranslator.h"

#include <QKeyEvent>
#include <QLocale>

namespace vexo {

namespace {

// One row of a table searched from the top by Qt key. Several Qt keys may share a virtual key, as
// Return and Enter do.
struct NamedKey {
    int qtKey;
    int virtualKey;
};

// Keys that mean the same in every layout.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Cancel, VirtualKey::Cancel},
    {Qt::Key_Backspace, VirtualKey::Back},
    {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Backtab, VirtualKey::Tab},
    {Qt::Key_Clear, VirtualKey::Clear},
    {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_Enter, VirtualKey::Return},
    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Alt, VirtualKey::Menu},
    {Qt::Key_AltGr, VirtualKey::Menu},
    {Qt::Key_Pause, VirtualKey::Pause},
    {Qt::Key_CapsLock, VirtualKey::Capital},
    {Qt::Key_Kanji, VirtualKey::Kanji},
    {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Henkan, VirtualKey::Convert},
    {Qt::Key_Muhenkan, VirtualKey::NonConvert},
    {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_PageUp, VirtualKey::Prior},
    {Qt::Key_PageDown, VirtualKey::Next},
    {Qt::Key_End, VirtualKey::End},
    {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_Left, VirtualKey::Left},
    {Qt::Key_Up, VirtualKey::Up},
    {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Select, VirtualKey::Select},
    {Qt::Key_Printer, VirtualKey::Print},
    {Qt::Key_Execute, VirtualKey::Execute},
    {Qt::Key_Print, VirtualKey::Snapshot},
    {Qt::Key_Insert, VirtualKey::Insert},
    {Qt::Key_Delete, VirtualKey::Delete},
    {Qt::Key_Help, VirtualKey::Help},
    {Qt::Key_Super_L, VirtualKey::LeftWin},
    {Qt::Key_Super_R, VirtualKey::RightWin},
    {Qt::Key_Menu, VirtualKey::Apps},
    {Qt::Key_Sleep, VirtualKey::Sleep},
    {Qt::Key_NumLock, VirtualKey::NumLock},
    {Qt::Key_ScrollLock, VirtualKey::ScrollLock},
    {Qt::Key_Back, VirtualKey::BrowserBack},
    {Qt::Key_Forward, VirtualKey::BrowserForward},
    {Qt::Key_Refresh, VirtualKey::BrowserRefresh},
    {Qt::Key_Stop, VirtualKey::BrowserStop},
    {Qt::Key_Search, VirtualKey::BrowserSearch},
    {Qt::Key_Favorites, VirtualKey::BrowserFavorites},
    {Qt::Key_HomePage, VirtualKey::BrowserHome},
    {Qt::Key_VolumeMute, VirtualKey::VolumeMute},
    {Qt::Key_VolumeDown, VirtualKey::VolumeDown},
    {Qt::Key_VolumeUp, VirtualKey::VolumeUp},
    {Qt::Key_MediaNext, VirtualKey::MediaNextTrack},
    {Qt::Key_MediaPrevious, VirtualKey::MediaPreviousTrack},
    {Qt::Key_MediaStop, VirtualKey::MediaStop},
    {Qt::Key_MediaTogglePlayPause, VirtualKey::MediaPlayPause},
    {Qt::Key_MediaPlay, VirtualKey::MediaPlayPause},
    {Qt::Key_Eisu_toggle, VirtualKey::OemAttn},
    {Qt::Key_Hiragana_Katakana, VirtualKey::OemCopy},
    {Qt::Key_Zenkaku_Hankaku, VirtualKey::OemAuto},
};

// The numeric pad's own keys, when Qt marks the event with the keypad
// modifier (with Num Lock off the pad sends Home, Left ... instead, which
// go by the named keys as the Windows driver sends them).
constexpr NamedKey kKeypadKeys[] = {
    {Qt::Key_Asterisk, VirtualKey::Multiply}, {Qt::Key_Plus, VirtualKey::Add},
    {Qt::Key_Comma, VirtualKey::Separator},   {Qt::Key_Minus, VirtualKey::Subtract},
    {Qt::Key_Period, VirtualKey::Decimal},    {Qt::Key_Slash, VirtualKey::Divide},
};

// X key codes (Linux input codes + 8) of the main block.
constexpr quint32 kScanDigit1 = 10; // ... 9 = 18, 0 = 19
constexpr quint32 kScanDigit0 = 19;

// Letters by position, for layouts whose letters are not Latin.
constexpr struct {
    // The scan code of the row's leftmost letter; the others follow in steps of one, so 24 is Q
    // and 33 is P.
    quint32 first;
    const char *letters;
} kLetterRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

// A punctuation key: its virtual key in each layout and the characters
// (Qt keys, unshifted and shifted) it produces there.
struct PunctuationKey {
    // Each scan code has one row, so a search can stop at the first match.
    quint32 scanCode;
    int usKey;
    int japaneseKey;
    // The order within a pair does not matter to the search. A pair of zeros means that the key
    // gives no character to recognise in that layout.
    char16_t usCharacters[2];
    char16_t japaneseCharacters[2];
};

// Rows stand for physical positions. Code 34 types "[" on a US keyboard and is Oem4 there, but
// types "@" on a Japanese one and is Oem3. Rows with equal characters in both columns, such as the
// comma's, say nothing about the layout.
constexpr PunctuationKey kPunctuationKeys[] = {
    {20, VirtualKey::OemMinus, VirtualKey::OemMinus, {u'-', u'_'}, {u'-', u'='}},
    {21, VirtualKey::OemPlus, VirtualKey::Oem7, {u'=', u'+'}, {u'^', u'~'}},
    {34, VirtualKey::Oem4, VirtualKey::Oem3, {u'[', u'{'}, {u'@', u'`'}},
    {35, VirtualKey::Oem6, VirtualKey::Oem4, {u']', u'}'}, {u'[', u'{'}},
    {47, VirtualKey::Oem1, VirtualKey::OemPlus, {u';', u':'}, {u';', u'+'}},
    {48, VirtualKey::Oem7, VirtualKey::Oem1, {u'\'', u'"'}, {u':', u'*'}},
    {49, VirtualKey::Oem3, VirtualKey::OemAuto, {u'`', u'~'}, {0, 0}},
    {51, VirtualKey::Oem5, VirtualKey::Oem6, {u'\\', u'|'}, {u']', u'}'}},
    {59, VirtualKey::OemComma, VirtualKey::OemComma, {u',', u'<'}, {u',', u'<'}},
    {60, VirtualKey::OemPeriod, VirtualKey::OemPeriod, {u'.', u'>'}, {u'.', u'>'}},
    {61, VirtualKey::Oem2, VirtualKey::Oem2, {u'/', u'?'}, {u'/', u'?'}},
    {94, VirtualKey::Oem102, VirtualKey::Oem102, {u'\\', u'|'}, {u'\\', u'|'}},
    {97, VirtualKey::Oem102, VirtualKey::Oem102, {u'\\', u'_'}, {u'\\', u'_'}},  // Japanese "ro"
    {132, VirtualKey::Oem5, VirtualKey::Oem5, {u'\\', u'|'}, {u'\\', u'|'}},    // Japanese yen
};

// Without a scan code: the key that produces a character in a layout.
struct CharacterKey {
    char16_t character;
    int virtualKey;
};

// Both characters of a key lead to the same virtual key. The shifted digits give '1', '2' and so
// on directly, because a digit's virtual key equals its ASCII code.
constexpr CharacterKey kUsCharacters[] = {
    {u';', VirtualKey::Oem1}, {u':', VirtualKey::Oem1},       {u'=', VirtualKey::OemPlus},  {u'+', VirtualKey::OemPlus},
    {u',', VirtualKey::OemComma}, {u'<', VirtualKey::OemComma}, {u'-', VirtualKey::OemMinus}, {u'_', VirtualKey::OemMinus},
    {u'.', VirtualKey::OemPeriod}, {u'>', VirtualKey::OemPeriod}, {u'/', VirtualKey::Oem2},   {u'?', VirtualKey::Oem2},
    {u'`', VirtualKey::Oem3}, {u'~', VirtualKey::Oem3},       {u'[', VirtualKey::Oem4},     {u'{', VirtualKey::Oem4},
    {u'\\', VirtualKey::Oem5}, {u'|', VirtualKey::Oem5},      {u']', VirtualKey::Oem6},     {u'}', VirtualKey::Oem6},
    {u'\'', VirtualKey::Oem7}, {u'"', VirtualKey::Oem7},      {u'!', '1'}, {u'@', '2'}, {u'#', '3'}, {u'$', '4'},
    {u'%', '5'}, {u'^', '6'}, {u'&', '7'}, {u'*', '8'}, {u'(', '9'}, {u')', '0'},
};

// The shifted digits differ from the US table: '"' belongs to 2 here and "&" to 6. The backslash
// is typed by two Japanese keys; without a scan code it counts as Oem102, and Oem5 is reached
// through "|".
constexpr CharacterKey kJapaneseCharacters[] = {
    {u':', VirtualKey::Oem1}, {u'*', VirtualKey::Oem1},       {u';', VirtualKey::OemPlus},  {u'+', VirtualKey::OemPlus},
    {u',', VirtualKey::OemComma}, {u'<', VirtualKey::OemComma}, {u'-', VirtualKey::OemMinus}, {u'=', VirtualKey::OemMinus},
    {u'.', VirtualKey::OemPeriod}, {u'>', VirtualKey::OemPeriod}, {u'/', VirtualKey::Oem2},   {u'?', VirtualKey::Oem2},
    {u'@', VirtualKey::Oem3}, {u'`', VirtualKey::Oem3},       {u'[', VirtualKey::Oem4},     {u'{', VirtualKey::Oem4},
    {u'|', VirtualKey::Oem5}, {u']', VirtualKey::Oem6},       {u'}', VirtualKey::Oem6},     {u'^', VirtualKey::Oem7},
    {u'~', VirtualKey::Oem7}, {u'\\', VirtualKey::Oem102},    {u'_', VirtualKey::Oem102},   {u'!', '1'}, {u'"', '2'},
    {u'#', '3'}, {u'$', '4'}, {u'%', '5'}, {u'&', '6'}, {u'\'', '7'}, {u'(', '8'}, {u')', '9'},
};

// The character each layout prints on a punctuation key, for its name.
struct KeyCharacter {
    int virtualKey;
    char16_t us;
    char16_t japanese;
};

// Used in the opposite direction, from virtual key to label. One virtual key can carry different
// labels: Oem1 shows ";" in the US layout and ":" in the Japanese one.
constexpr KeyCharacter kKeyCharacters[] = {
    {VirtualKey::Oem1, u';', u':'},      {VirtualKey::OemPlus, u'=', u';'},   {VirtualKey::OemComma, u',', u','},
    {VirtualKey::OemMinus, u'-', u'-'},  {VirtualKey::OemPeriod, u'.', u'.'}, {VirtualKey::Oem2, u'/', u'/'},
    {VirtualKey::Oem3, u'`', u'@'},      {VirtualKey::Oem4, u'[', u'['},      {VirtualKey::Oem5, u'\\', u'\\'},
    {VirtualKey::Oem6, u']', u']'},      {VirtualKey::Oem7, u'\'', u'^'},     {VirtualKey::Oem102, u'\\', u'\\'},
};

// Indexed by virtual key minus Space, so the order must follow the codes without gaps: Left is
// 0x25, and 0x25 - 0x20 gives entry 5.
const char16_t *const kSpaceBlockNames[] = {u"Space", u"PageUp", u"PageDown", u"End",     u"Home",   u"Left",
                                            u"Up",    u"Right",  u"Down",     u"Select",  u"Print",  u"Execute",
                                            u"PrintScreen", u"Insert", u"Delete", u"Help"};
// Indexed by virtual key minus Multiply, and so bound to the order of the codes from Multiply to
// Divide.
const char16_t *const kKeypadOperatorNames[] = {u"Num *", u"Num +", u"Num ,", u"Num -", u"Num .", u"Num /"};

bool contains(const char16_t (&characters)[2], int qtKey)
{
    // Qt's key values for these characters equal the character codes, so the two compare directly.
    // The zero test keeps a Qt key of 0 from matching a pair of zeros.
    return qtKey != 0 && (characters[0] == qtKey || characters[1] == qtKey);
}

} // namespace

KeyTranslator &KeyTranslator::instance()
{
    // The locale is read once, on the first call. After that the layout changes only through
    // setLayout or through the characters that arrive.
    static KeyTranslator s_translator(QLocale::system().language() == QLocale::Japanese ? KeyboardLayout::Japanese
                                                                                         : KeyboardLayout::Us);
    return s_translator;
}

int KeyTranslator::modifierBits(Qt::KeyboardModifiers modifiers)
{
    // Other Qt flags set no bit, so Meta+A gives the same modifiers as A alone, and the keypad
    // flag has to be tested separately in translate.
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= KeyModifier::Shift;
    if (modifiers & Qt::ControlModifier)
        bits |= KeyModifier::Ctrl;
    if (modifiers & Qt::AltModifier)
        bits |= KeyModifier::Alt;
    return bits;
}

int KeyTranslator::punctuationKey(int qtKey, quint32 nativeScanCode)
{
    for (const PunctuationKey &key : kPunctuationKeys) {
        if (key.scanCode != nativeScanCode)
            continue;
        // The layout is settled before the virtual key is chosen, so the event that reveals a
        // layout is already read by it. Code 21 with "^" switches to Japanese and gives Oem7; with
        // "=" it switches to US and gives OemPlus.
        const bool us = contains(key.usCharacters, qtKey);
        const bool japanese = contains(key.japaneseCharacters, qtKey);
        // When both layouts have the character (";" on code 47), or neither has it, the event
        // proves nothing and the remembered layout stays.
        if (us != japanese)
            m_layout = japanese ? KeyboardLayout::Japanese : KeyboardLayout::Us;
        return m_layout == KeyboardLayout::Japanese ? key.japaneseKey : key.usKey;
    }
    // Zero tells translate that this is no punctuation position and that it should go on
    // searching. Scan code 0 has no row and ends here too.
    return 0;
}

KeyStroke KeyTranslator::translate(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool released)
{
    KeyStroke stroke;
    // Set before the search, so that each return carries the modifiers, even when no virtual key
    // is found.
    stroke.modifiers = modifierBits(modifiers);

    // The pad comes first because its keys share Qt values with the main block: Key_5 with this
    // flag is Numpad5 (0x65), without it the digit 5. Pad keys not handled here, such as Enter, go
    // on to the named keys.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
            stroke.virtualKey = VirtualKey::Numpad0 + (qtKey - Qt::Key_0);
            return stroke;
        }
        for (const NamedKey &key : kKeypadKeys) {
            if (key.qtKey == qtKey) {
                stroke.virtualKey = key.virtualKey;
                return stroke;
            }
        }
    }

    // Both ranges run without gaps, so the distance from F1 carries over: F5 is 4 past F1 and
    // becomes 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        stroke.virtualKey = VirtualKey::F1 + (qtKey - Qt::Key_F1);
        return stroke;
    }
    for (const NamedKey &key : kNamedKeys) {
        if (key.qtKey != qtKey)
            continue;
        stroke.virtualKey = key.virtualKey;
        // The bit that the pressed key itself stands for. Pressing Shift with nothing held turns 0
        // into 1, and releasing it turns a reported 1 into 0. AltGr maps to Menu but has no bit of
        // its own here, so its modifiers stay as Qt gave them.
        int own = 0;
        if (qtKey == Qt::Key_Backtab)
            stroke.modifiers |= KeyModifier::Shift; // Qt's name for Shift+Tab
        else if (qtKey == Qt::Key_Shift)
            own = KeyModifier::Shift;
        else if (qtKey == Qt::Key_Control)
            own = KeyModifier::Ctrl;
        else if (qtKey == Qt::Key_Alt)
            own = KeyModifier::Alt;
        if (own)
            stroke.modifiers = released ? stroke.modifiers & ~own : stroke.modifiers | own;
        return stroke;
    }

    // Qt's values for A to Z are the virtual keys too. This must come before the searches by
    // position: on a French keyboard the key in Q's place types A and has to count as A, and M
    // lies on code 47, which would otherwise be read as punctuation.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        stroke.virtualKey = qtKey;
        return stroke;
    }
    if (qtKey >= u'a' && qtKey <= u'z') {
        stroke.virtualKey = qtKey - u'a' + u'A';
        return stroke;
    }

    // The position decides, since the character may be "!" or an accented letter. Codes 10 to 18
    // count up from '1'; code 19 needs its own case, because counting on would give ':' and not
    // '0'.
    if (nativeScanCode >= kScanDigit1 && nativeScanCode <= kScanDigit0) {
        stroke.virtualKey = nativeScanCode == kScanDigit0 ? '0' : int('1' + (nativeScanCode - kScanDigit1));
        return stroke;
    }
    if (const int key = punctuationKey(qtKey, nativeScanCode)) {
        stroke.virtualKey = key;
        return stroke;
    }
    // Reached when Qt gave no Latin letter. In a Cyrillic layout the key with code 38 is the first
    // of the second row and becomes 'A'.
    for (const auto &row : kLetterRows) {
        const quint32 length = quint32(qstrlen(row.letters));
        // The lower bound is tested first, and the subtraction is unsigned, so it cannot wrap when
        // it serves as the index.
        if (nativeScanCode >= row.first && nativeScanCode < row.first + length) {
            stroke.virtualKey = row.letters[nativeScanCode - row.first];
            return stroke;
        }
    }

    // Digits whose scan code is not in the digit row, for instance in an event without one.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        stroke.virtualKey = qtKey;
        return stroke;
    }
    // An unlisted scan code that is not 0 is no ground for guessing by character, and such a key
    // stays without a virtual key.
    if (nativeScanCode == 0) {
        // The two tables need the same number of rows. The conditional then yields an array the
        // loop can walk; with unequal sizes it would decay to a pointer and the loop would not
        // compile. The layout decides the result: "@" is '2' in US and Oem3 in Japanese.
        const auto &characters = m_layout == KeyboardLayout::Japanese ? kJapaneseCharacters : kUsCharacters;
        for (const CharacterKey &key : characters) {
            if (key.character == qtKey) {
                stroke.virtualKey = key.virtualKey;
                return stroke;
            }
        }
    }
    return stroke;
}

KeyStroke KeyTranslator::translate(const QKeyEvent &event)
{
    // Event types other than a key release count as a press for the modifier keys' own bits.
    return translate(event.key(), event.modifiers(), event.nativeScanCode(), event.type() == QEvent::KeyRelease);
}

QString KeyTranslator::keyName(int virtualKey, int modifiers) const
{
    QString text;
    if (modifiers & KeyModifier::Shift)
        text += u"Shift + ";
    if (modifiers & KeyModifier::Ctrl)
        text += u"Ctrl + ";
    if (modifiers & KeyModifier::Alt)
        text += u"Alt + ";

    const int vk = virtualKey & 0xFF;
    // The text then ends in "+ ", for instance "Ctrl + " while no other key has been added.
    if (vk == 0)
        return text;
    const char16_t *name = nullptr;
    switch (vk) {
    case VirtualKey::Cancel: name = u"Break"; break;
    case VirtualKey::Back: name = u"BackSpace"; break;
    case VirtualKey::Tab: name = u"Tab"; break;
    case VirtualKey::Return: name = u"Return"; break;
    case VirtualKey::Pause: name = u"Pause"; break;
    case VirtualKey::Escape: name = u"Esc"; break;
    case VirtualKey::LeftWin: name = u"LeftWin"; break;
    case VirtualKey::RightWin: name = u"RightWin"; break;
    case VirtualKey::Apps: name = u"Application"; break;
    case VirtualKey::NumLock: name = u"NumLock"; break;
    case VirtualKey::ScrollLock: name = u"ScrollLock"; break;
    default:
        // The tables fill the gaps between the cases above: 0x2E is 14 past Space and reads
        // "Delete".
        if (vk >= VirtualKey::Space && vk <= VirtualKey::Help)
            name = kSpaceBlockNames[vk - VirtualKey::Space];
        else if (vk >= VirtualKey::Multiply && vk <= VirtualKey::Divide)
            name = kKeypadOperatorNames[vk - VirtualKey::Multiply];
        break;
    }
    if (name)
        return text += QStringView(name);
    if (vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad9)
        return text += QStringLiteral("Num ") + QChar(u'0' + (vk - VirtualKey::Numpad0));
    if (vk >= VirtualKey::F1 && vk <= VirtualKey::F24)
        return text += u'F' + QString::number(vk - VirtualKey::F1 + 1);
    // For digits and letters the virtual key is the character itself.
    if ((vk >= VirtualKey::Digit0 && vk <= VirtualKey::Digit9) || (vk >= VirtualKey::LetterA && vk <= VirtualKey::LetterZ))
        return text += QChar(vk);
    for (const KeyCharacter &key : kKeyCharacters) {
        // The layout at the time of the call decides, so Oem3 can read "`" now and "@" after a
        // Japanese key has been recognised.
        if (key.virtualKey == vk)
            return text += QChar(m_layout == KeyboardLayout::Japanese ? key.japanese : key.us);
    }
    // Keys without a name, such as Clear or the volume keys, show their code padded to four hex
    // digits: 0x0C gives "0x000c".
    return text += QStringLiteral("0x%1").arg(vk, 4, 16, QChar(u'0'));
}

} // namespace vexo
