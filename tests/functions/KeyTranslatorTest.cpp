/*
 * Checks the translation of Qt key events into Windows-style virtual keys with modifier bits, and
 * of those into readable names. Qt reports the character a key produces, which varies with Shift
 * and the keyboard layout, so the X key code is used to tell which physical key was pressed. Where
 * there is no key code, the character and the layout decide. The translator keeps the layout as
 * state and may change it while translating, so the order of calls matters on a shared object.
 */
#include "functions/KeyTranslator.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

constexpr auto Us = KeyboardLayout::Us;
constexpr auto Jp = KeyboardLayout::Japanese;
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
// Qt uses the same key values for both sets of digits, and this flag tells them apart: Key_9 with
// it becomes 0x69, while Key_5 without it stays '5'.
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

} // namespace

// Meta has no bit and is dropped. A key that can't be translated gives virtual key 0.
TEST(KeyTranslatorTest, QtKeyEventsBecomeVirtualKeysAndModifierBits)
{
    struct Row {
        const char *name;
        KeyboardLayout layout;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode; // X key code
        // Matters for the modifier keys themselves: a press adds the key's own bit even if Qt
        // doesn't report it yet, and a release removes it even if Qt still does. Ctrl pressed with
        // Shift held gives 1 + 2 = 3, and Shift released gives 0.
        bool released;
        int virtualKey;
        // Shift is 1, Ctrl 2 and Alt 4, so the three together are 7.
        int bits;
    };
    // Key codes 10 to 19 are the digits 1 to 9 and then 0, so "!" on code 10 is '1' and the
    // Japanese apostrophe on code 16 is '7'. A Cyrillic letter on code 38 is 'A' by position.
    // Backtab becomes Tab with the Shift bit set, whether or not Qt reports Shift. Punctuation
    // depends on the layout: code 34 is 0xDB on a US keyboard but 0xC0 on a Japanese one. Without
    // a key code, "@" is Shift + 2 in the US layout and a key of its own in the Japanese one.
    const Row rows[] = {
        {"letter", Us, Qt::Key_C, None, 54, false, 'C', 0},
        {"ctrl-letter", Us, Qt::Key_C, Ctrl, 54, false, 'C', 2},
        {"shift-ctrl-alt", Us, Qt::Key_C, Shift | Ctrl | Alt, 54, false, 'C', 7},
        {"meta-is-not-a-bit", Us, Qt::Key_A, Qt::MetaModifier, 38, false, 'A', 0},
        {"lower-case-synthetic", Us, 'q', None, 0, false, 'Q', 0},
        {"letter-of-another-script-by-position", Us, 0x0424, None, 38, false, 'A', 0},
        {"shift-digit-reports-its-symbol", Us, Qt::Key_Exclam, Shift, 10, false, '1', 1},
        {"japanese-shift-digit", Jp, Qt::Key_QuoteDbl, Shift, 11, false, '2', 1},
        {"japanese-shift-7", Jp, Qt::Key_Apostrophe, Shift, 16, false, '7', 1},
        {"digit-zero", Us, Qt::Key_0, None, 19, false, '0', 0},
        {"digit-without-scan-code", Us, Qt::Key_5, None, 0, false, '5', 0},
        {"keypad-0", Us, Qt::Key_0, Keypad, 90, false, 0x60, 0},
        {"keypad-9-with-ctrl", Us, Qt::Key_9, Keypad | Ctrl, 81, false, 0x69, 2},
        {"keypad-multiply", Us, Qt::Key_Asterisk, Keypad, 63, false, 0x6A, 0},
        {"keypad-plus", Us, Qt::Key_Plus, Keypad, 86, false, 0x6B, 0},
        {"keypad-minus", Us, Qt::Key_Minus, Keypad, 82, false, 0x6D, 0},
        {"keypad-decimal", Us, Qt::Key_Period, Keypad, 91, false, 0x6E, 0},
        {"keypad-divide", Us, Qt::Key_Slash, Keypad, 106, false, 0x6F, 0},
        {"keypad-enter-is-return", Us, Qt::Key_Enter, Keypad, 104, false, 0x0D, 0},
        {"keypad-home-without-num-lock", Us, Qt::Key_Home, Keypad, 79, false, 0x24, 0},
        {"f1", Us, Qt::Key_F1, None, 67, false, 0x70, 0},
        {"shift-f10", Us, Qt::Key_F10, Shift, 76, false, 0x79, 1},
        {"f24", Us, Qt::Key_F24, None, 0, false, 0x87, 0},
        {"return", Us, Qt::Key_Return, None, 36, false, 0x0D, 0},
        {"alt-return", Us, Qt::Key_Return, Alt, 36, false, 0x0D, 4},
        {"escape", Us, Qt::Key_Escape, None, 9, false, 0x1B, 0},
        {"backspace", Us, Qt::Key_Backspace, None, 22, false, 0x08, 0},
        {"tab", Us, Qt::Key_Tab, None, 23, false, 0x09, 0},
        {"backtab-is-shift-tab", Us, Qt::Key_Backtab, Shift, 23, false, 0x09, 1},
        {"backtab-without-shift-reported", Us, Qt::Key_Backtab, None, 23, false, 0x09, 1},
        {"space", Us, Qt::Key_Space, None, 65, false, 0x20, 0},
        {"page-up", Us, Qt::Key_PageUp, None, 112, false, 0x21, 0},
        {"page-down", Us, Qt::Key_PageDown, Ctrl, 117, false, 0x22, 2},
        {"end", Us, Qt::Key_End, None, 115, false, 0x23, 0},
        {"left", Us, Qt::Key_Left, None, 113, false, 0x25, 0},
        {"ctrl-shift-right", Us, Qt::Key_Right, Ctrl | Shift, 114, false, 0x27, 3},
        {"up", Us, Qt::Key_Up, Alt, 111, false, 0x26, 4},
        {"down", Us, Qt::Key_Down, None, 116, false, 0x28, 0},
        {"insert", Us, Qt::Key_Insert, Ctrl, 118, false, 0x2D, 2},
        {"delete", Us, Qt::Key_Delete, None, 119, false, 0x2E, 0},
        {"print-screen", Us, Qt::Key_Print, None, 107, false, 0x2C, 0},
        {"pause", Us, Qt::Key_Pause, None, 127, false, 0x13, 0},
        {"menu-key", Us, Qt::Key_Menu, None, 135, false, 0x5D, 0},
        {"num-lock", Us, Qt::Key_NumLock, None, 77, false, 0x90, 0},
        {"shift-pressed-alone", Us, Qt::Key_Shift, None, 50, false, 0x10, 1},
        {"shift-released", Us, Qt::Key_Shift, Shift, 50, true, 0x10, 0},
        {"ctrl-pressed-with-shift-held", Us, Qt::Key_Control, Shift, 37, false, 0x11, 3},
        {"alt-pressed-alone", Us, Qt::Key_Alt, None, 64, false, 0x12, 4},
        {"henkan", Jp, Qt::Key_Henkan, None, 100, false, 0x1C, 0},
        {"muhenkan", Jp, Qt::Key_Muhenkan, None, 102, false, 0x1D, 0},
        {"unknown-key", Us, Qt::Key_Launch0, None, 156, false, 0, 0},
        // US punctuation by X key code.
        {"us-minus", Us, Qt::Key_Minus, None, 20, false, 0xBD, 0},
        {"us-shift-minus", Us, Qt::Key_Underscore, Shift, 20, false, 0xBD, 1},
        {"us-equal", Us, Qt::Key_Equal, None, 21, false, 0xBB, 0},
        {"us-bracket-left", Us, Qt::Key_BracketLeft, None, 34, false, 0xDB, 0},
        {"us-bracket-right", Us, Qt::Key_BracketRight, None, 35, false, 0xDD, 0},
        {"us-semicolon", Us, Qt::Key_Semicolon, None, 47, false, 0xBA, 0},
        {"us-shift-apostrophe", Us, Qt::Key_QuoteDbl, Shift, 48, false, 0xDE, 1},
        {"us-grave", Us, Qt::Key_QuoteLeft, None, 49, false, 0xC0, 0},
        {"us-backslash", Us, Qt::Key_Backslash, None, 51, false, 0xDC, 0},
        {"us-comma", Us, Qt::Key_Comma, None, 59, false, 0xBC, 0},
        {"us-shift-period", Us, Qt::Key_Greater, Shift, 60, false, 0xBE, 1},
        {"us-slash", Us, Qt::Key_Slash, None, 61, false, 0xBF, 0},
        {"iso-extra-key", Us, Qt::Key_Less, None, 94, false, 0xE2, 0},
        // Japanese punctuation: the same positions, other virtual keys.
        {"jp-minus", Jp, Qt::Key_Minus, None, 20, false, 0xBD, 0},
        {"jp-caret", Jp, Qt::Key_AsciiCircum, None, 21, false, 0xDE, 0},
        {"jp-at", Jp, Qt::Key_At, None, 34, false, 0xC0, 0},
        {"jp-bracket-left", Jp, Qt::Key_BracketLeft, None, 35, false, 0xDB, 0},
        {"jp-semicolon", Jp, Qt::Key_Semicolon, None, 47, false, 0xBB, 0},
        {"jp-colon", Jp, Qt::Key_Colon, None, 48, false, 0xBA, 0},
        {"jp-bracket-right", Jp, Qt::Key_BracketRight, None, 51, false, 0xDD, 0},
        {"jp-ro", Jp, Qt::Key_Backslash, None, 97, false, 0xE2, 0},
        {"jp-yen", Jp, Qt::Key_Backslash, None, 132, false, 0xDC, 0},
        {"jp-comma", Jp, Qt::Key_Comma, None, 59, false, 0xBC, 0},
        {"jp-zenkaku-hankaku", Jp, Qt::Key_Zenkaku_Hankaku, None, 49, false, 0xF3, 0},
        // Synthetic events without a scan code read the character.
        {"us-character-semicolon", Us, Qt::Key_Semicolon, None, 0, false, 0xBA, 0},
        {"jp-character-semicolon", Jp, Qt::Key_Semicolon, None, 0, false, 0xBB, 0},
        {"us-character-at-is-shift-2", Us, Qt::Key_At, Shift, 0, false, '2', 1},
        {"jp-character-at", Jp, Qt::Key_At, None, 0, false, 0xC0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new translator for each row, because a punctuation row could switch the layout and so
        // change the result of the rows after it.
        KeyTranslator translator(row.layout);
        const KeyStroke stroke = translator.translate(row.qtKey, row.modifiers, row.scanCode, row.released);
        EXPECT_EQ(stroke.virtualKey, row.virtualKey);
        EXPECT_EQ(stroke.modifiers, row.bits);
    }
}

// One translator is used throughout, and the expectations hold only in this order.
TEST(KeyTranslatorTest, LayoutIsLearnedFromTheCharactersOfPunctuationKeys)
{
    KeyTranslator translator(KeyboardLayout::Us);
    // The unshifted ";" key is the same in both layouts: the one the
    // translator last recognised decides.
    EXPECT_EQ(translator.translate(Qt::Key_Semicolon, Qt::NoModifier, 47).virtualKey, 0xBA);
    // An unshifted "^" on key code 21 fits the Japanese layout alone, since the US key there gives
    // "=". The translator takes the key as 0xDE and switches.
    EXPECT_EQ(translator.translate(Qt::Key_AsciiCircum, Qt::NoModifier, 21).virtualKey, 0xDE);
    EXPECT_EQ(translator.layout(), KeyboardLayout::Japanese);
    // The same event gave 0xBA before the switch.
    EXPECT_EQ(translator.translate(Qt::Key_Semicolon, Qt::NoModifier, 47).virtualKey, 0xBB);
    // On a Japanese keyboard Shift with this key gives "+", so the layout is confirmed and the
    // virtual key stays 0xBB.
    EXPECT_EQ(translator.translate(Qt::Key_Plus, Qt::ShiftModifier, 47).virtualKey, 0xBB);
    // Shift with the same key gives ":" on a US keyboard, where the Japanese one has a separate
    // key for it. This switches the layout back, and the new layout already applies to this event.
    EXPECT_EQ(translator.translate(Qt::Key_Colon, Qt::ShiftModifier, 47).virtualKey, 0xBA);
    EXPECT_EQ(translator.layout(), KeyboardLayout::Us);
}

// Modifiers are written in the order Shift, Ctrl, Alt, whatever was pressed first, and each is
// followed by " + ".
TEST(KeyTranslatorTest, KeyNames)
{
    struct Row {
        const char *name;
        KeyboardLayout layout;
        int virtualKey;
        int modifiers;
        // With modifiers but no key the text ends in " + ", a prefix still waiting for its key.
        // With neither it is empty.
        QString expected;
    };
    // The layout matters for punctuation, where one virtual key has different characters: 0xBA is
    // ";" in the US layout and ":" in the Japanese one. Function and keypad names are counted from
    // their first key, so 0x87 is 0x70 + 23, or F24, and 0x69 is 0x60 + 9, or "Num 9". A key
    // without a name, such as Shift itself at 0x10, is shown as four lower-case hex digits.
    const Row rows[] = {
        {"ctrl-left", Us, 0x25, 2, u"Ctrl + Left"_qs},
        {"all-modifiers", Us, 'C', 7, u"Shift + Ctrl + Alt + C"_qs},
        {"modifiers-only", Us, 0, 3, u"Shift + Ctrl + "_qs},
        {"nothing", Us, 0, 0, QString()},
        {"break", Us, 0x03, 0, u"Break"_qs},
        {"backspace", Us, 0x08, 0, u"BackSpace"_qs},
        {"return", Us, 0x0D, 4, u"Alt + Return"_qs},
        {"esc", Us, 0x1B, 0, u"Esc"_qs},
        {"space", Us, 0x20, 0, u"Space"_qs},
        {"page-down", Us, 0x22, 0, u"PageDown"_qs},
        {"print-screen", Us, 0x2C, 0, u"PrintScreen"_qs},
        {"help", Us, 0x2F, 0, u"Help"_qs},
        {"windows-keys", Us, 0x5C, 0, u"RightWin"_qs},
        {"application", Us, 0x5D, 0, u"Application"_qs},
        {"numpad-digit", Us, 0x69, 0, u"Num 9"_qs},
        {"numpad-separator", Us, 0x6C, 0, u"Num ,"_qs},
        {"numpad-divide", Us, 0x6F, 0, u"Num /"_qs},
        {"f1", Us, 0x70, 1, u"Shift + F1"_qs},
        {"f24", Us, 0x87, 0, u"F24"_qs},
        {"scroll-lock", Us, 0x91, 0, u"ScrollLock"_qs},
        {"digit", Us, '0', 0, u"0"_qs},
        {"us-oem-1", Us, 0xBA, 0, u";"_qs},
        {"jp-oem-1", Jp, 0xBA, 0, u":"_qs},
        {"us-oem-7", Us, 0xDE, 1, u"Shift + '"_qs},
        {"jp-oem-7", Jp, 0xDE, 0, u"^"_qs},
        {"jp-oem-3", Jp, 0xC0, 0, u"@"_qs},
        {"no-character", Us, 0x10, 0, u"0x0010"_qs},
        {"unknown", Us, 0xFF, 0, u"0x00ff"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Naming takes the layout from the constructor here, as no event has been translated that
        // could have changed it.
        EXPECT_EQ(KeyTranslator(row.layout).keyName(row.virtualKey, row.modifiers), row.expected);
    }
}
