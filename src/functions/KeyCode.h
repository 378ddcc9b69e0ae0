#pragma once

#include <cstdint>

namespace vexo {

// A key as the key maps and the settings file hold it: (modifiers << 8) |
// virtual-key code, with the virtual-key numbers of the Windows keyboard
// (letters and digits are their upper-case characters, F1 = 0x70, numeric
// pad 0 = 0x60), so that key maps users wrote stay valid.
//   Ctrl + Left => (2 << 8) | 0x25 = 549
using KeyCode = std::uint16_t;

namespace KeyModifier {
constexpr int None = 0;
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
constexpr int All = Shift | Ctrl | Alt;
} // namespace KeyModifier

// The virtual keys that code names.
namespace VirtualKey {
constexpr int Cancel = 0x03;
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Clear = 0x0C;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;
constexpr int Kanji = 0x19;
constexpr int Escape = 0x1B;
constexpr int Convert = 0x1C;
constexpr int NonConvert = 0x1D;
constexpr int Space = 0x20;
constexpr int Prior = 0x21; // PageUp
constexpr int Next = 0x22;  // PageDown
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Select = 0x29;
constexpr int Print = 0x2A;
constexpr int Execute = 0x2B;
constexpr int Snapshot = 0x2C; // PrintScreen
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Help = 0x2F;
constexpr int Digit0 = 0x30;
constexpr int Digit9 = 0x39;
constexpr int LetterA = 0x41;
constexpr int LetterZ = 0x5A;
constexpr int LeftWin = 0x5B;
constexpr int RightWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Sleep = 0x5F;
constexpr int Numpad0 = 0x60;
constexpr int Numpad9 = 0x69;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Separator = 0x6C;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;
constexpr int F24 = 0x87;
constexpr int NumLock = 0x90;
constexpr int ScrollLock = 0x91;
constexpr int BrowserBack = 0xA6;
constexpr int BrowserForward = 0xA7;
constexpr int BrowserRefresh = 0xA8;
constexpr int BrowserStop = 0xA9;
constexpr int BrowserSearch = 0xAA;
constexpr int BrowserFavorites = 0xAB;
constexpr int BrowserHome = 0xAC;
constexpr int VolumeMute = 0xAD;
constexpr int VolumeDown = 0xAE;
constexpr int VolumeUp = 0xAF;
constexpr int MediaNextTrack = 0xB0;
constexpr int MediaPreviousTrack = 0xB1;
constexpr int MediaStop = 0xB2;
constexpr int MediaPlayPause = 0xB3;
constexpr int Oem1 = 0xBA;      // US ";:"   Japanese ":*"
constexpr int OemPlus = 0xBB;   // US "=+"   Japanese ";+"
constexpr int OemComma = 0xBC;
constexpr int OemMinus = 0xBD;  // US "-_"   Japanese "-="
constexpr int OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF;      // "/?"
constexpr int Oem3 = 0xC0;      // US "`~"   Japanese "@`"
constexpr int Oem4 = 0xDB;      // "[{"
constexpr int Oem5 = 0xDC;      // US "\|"   Japanese yen "\|"
constexpr int Oem6 = 0xDD;      // "]}"
constexpr int Oem7 = 0xDE;      // US "'\""  Japanese "^~"
constexpr int Oem102 = 0xE2;    // the extra key of ISO boards; Japanese "\_"
constexpr int OemAttn = 0xF0;   // Japanese Eisu (Caps Lock)
constexpr int OemCopy = 0xF2;   // Japanese Katakana/Hiragana
constexpr int OemAuto = 0xF3;   // Japanese Hankaku/Zenkaku
} // namespace VirtualKey

constexpr KeyCode makeKeyCode(int virtualKey, int modifiers)
{
    return KeyCode(((modifiers & 0xFF) << 8) | (virtualKey & 0xFF));
}
constexpr int virtualKeyOf(KeyCode code)
{
    return code & 0xFF;
}
constexpr int modifiersOf(KeyCode code)
{
    return code >> 8;
}

// A key and the modifiers held with it, as a key event or the key-capture
// box has them. virtualKey 0 means no key (only modifiers).
struct KeyStroke {
    int virtualKey = 0;
    int modifiers = 0;

    KeyCode code() const { return makeKeyCode(virtualKey, modifiers); }
    bool operator==(const KeyStroke &) const = default;
};

} // namespace vexo
