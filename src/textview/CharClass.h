#pragma once

#include <cstdint>

namespace vexo {

// What kind of character starts at a position, as a classifier says. The
// class fixes the columns the character takes in the layout; the byte count
// is in ClassifiedChar because a few classes vary (UTF-8 sequences, and any
// sequence cut short by the end of the data).
enum class CharClass : std::uint8_t {
    Single,             // printable byte: >= 0x20, or ESC
    Control,            // byte below 0x20 that is no break, TAB, ESC or SUB; a lone last UTF-16 byte
    LineBreakPair,      // CR LF or LF CR
    LineBreak,          // LF, FF or CR alone
    Tab,
    SjisDouble,
    JisDouble,          // any two bytes while the JIS kanji mode is on
    EucDouble,
    JisKanjiIn,         // ESC '$' x: kanji mode on
    JisKanjiOut,        // ESC '(' x: kanji mode off
    SjisHalfKana,
    Utf8Wide,
    Utf8HalfKana,       // U+FF61..U+FF9F
    Utf16Wide,
    Utf16Narrow,        // unit with a zero high byte, NUL and control units included
    Utf16Bom,
    Utf16HalfKana,
    Utf16SurrogatePair,
    Utf16LineBreakPair, // 000D 000A
    Utf16Lf,
    Utf16Cr,
    Utf16Tab,
    EucHalfKana,
    Utf8Bom,
    EndMark,            // SUB: ends the line like a break, with no line-end kind
    Utf16EndMark,
    AutoUndecided,      // automatic classifier: a byte >= 0x80 while the code is open
    AutoJisStart,       // automatic classifier: ESC '$' seen
};

struct ClassifiedChar {
    CharClass charClass = CharClass::Single;
    std::uint8_t length = 1; // bytes, never more than were available
};

// Columns the class takes in the layout. Tabs go to the next stop and breaks
// end the line: both report 0 here and are handled by the caller.
constexpr int charColumns(CharClass c)
{
    switch (c) {
    case CharClass::SjisDouble:
    case CharClass::JisDouble:
    case CharClass::EucDouble:
    case CharClass::Utf8Wide:
    case CharClass::Utf16Wide:
    case CharClass::Utf16SurrogatePair:
        return 2;
    case CharClass::Single:
    case CharClass::Control:
    case CharClass::SjisHalfKana:
    case CharClass::EucHalfKana:
    case CharClass::Utf8HalfKana:
    case CharClass::Utf16Narrow:
    case CharClass::Utf16HalfKana:
        return 1;
    default:
        return 0;
    }
}

// The classes that end a logical line (line breaks and end marks).
constexpr bool endsLine(CharClass c)
{
    switch (c) {
    case CharClass::LineBreakPair:
    case CharClass::LineBreak:
    case CharClass::EndMark:
    case CharClass::Utf16LineBreakPair:
    case CharClass::Utf16Lf:
    case CharClass::Utf16Cr:
    case CharClass::Utf16EndMark:
        return true;
    default:
        return false;
    }
}

} // namespace vexo
