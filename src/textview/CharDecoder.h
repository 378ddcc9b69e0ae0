#pragma once

#include "textview/CharClass.h"
#include "textview/Cp932.h"
#include "textview/TextClassifier.h"
#include "textview/TextCode.h"

#include <cstdint>

namespace vexo {

// Per-character decoding to UTF-16, and the JIS arithmetic the Japanese codes
// share. Inline: the segment decoder and the converters run them once a
// character.

// JIS row/cell bytes to the Shift-JIS pair, as lead << 8 | trail. Applied to
// any two bytes; the result is a valid pair only for 0x21..0x7E.
//   0x2422 => 0x82A0 ("あ")
constexpr unsigned jisToShiftJis(unsigned j1, unsigned j2)
{
    const unsigned s1 = (j1 - 0x21) / 2 + (j1 < 0x5F ? 0x81 : 0xC1);
    unsigned s2 = j2 + ((j1 & 1) ? 0x1F : 0x7D);
    if (s2 >= 0x7F)
        ++s2;
    return ((s1 & 0xFF) << 8) | (s2 & 0xFF);
}

// The inverse: a Shift-JIS pair to JIS row/cell bytes (j1 << 8 | j2).
// Pairs outside the JIS rows (the user-defined and IBM leads 0xF0..0xFC)
// give j1 above 0x7E.
//   0x82A0 => 0x2422
constexpr unsigned shiftJisToJis(unsigned s1, unsigned s2)
{
    unsigned j1 = (s1 - (s1 <= 0x9F ? 0x81 : 0xC1)) * 2 + 0x21;
    unsigned j2;
    if (s2 >= 0x9F) {
        ++j1;
        j2 = s2 - 0x7E;
    } else {
        j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    }
    return ((j1 & 0xFF) << 8) | (j2 & 0xFF);
}

constexpr bool isJisByte(unsigned b)
{
    return b >= 0x21 && b <= 0x7E;
}

// A JIS pair through code page 932; U+FFFD unless both bytes are 0x21..0x7E
// (in kanji mode any two bytes make a character, line breaks included).
inline char16_t decodeJisPair(std::uint8_t j1, std::uint8_t j2)
{
    if (!isJisByte(j1) || !isJisByte(j2))
        return Cp932::kReplacement;
    const unsigned s = jisToShiftJis(j1, j2);
    return Cp932::decodeDouble(std::uint8_t(s >> 8), std::uint8_t(s));
}

// An EUC pair (bit 7 set in both bytes of a JIS pair); U+FFFD unless both
// bytes are 0xA1..0xFE.
inline char16_t decodeEucPair(std::uint8_t e1, std::uint8_t e2)
{
    if (e1 < 0xA1 || e2 < 0xA1 || e1 == 0xFF || e2 == 0xFF)
        return Cp932::kReplacement;
    return decodeJisPair(e1 & 0x7F, e2 & 0x7F);
}

// One UTF-8 sequence of exactly `length` bytes (as classified): one unit or a
// surrogate pair. A sequence that is cut, too long, overlong, a surrogate or
// beyond U+10FFFF gives the single unit U+FFFD. Returns the unit count.
inline int decodeUtf8Sequence(const std::uint8_t *p, int length, char16_t *out)
{
    const int expected = [&] {
        const std::uint8_t b = p[0];
        return b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    }();
    if (expected == 0 || length != expected) {
        out[0] = Cp932::kReplacement;
        return 1;
    }
    char32_t c = p[0] & (0x7F >> expected);
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            out[0] = Cp932::kReplacement;
            return 1;
        }
        c = (c << 6) | (p[k] & 0x3F);
    }
    constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        out[0] = Cp932::kReplacement;
        return 1;
    }
    if (c < 0x10000) {
        out[0] = char16_t(c);
        return 1;
    }
    c -= 0x10000;
    out[0] = char16_t(0xD800 + (c >> 10));
    out[1] = char16_t(0xDC00 + (c & 0x3FF));
    return 2;
}

// A byte that the classifier of `code` left Single: its own value, but
// U+FFFD where it is the first byte of a character whose other bytes are
// missing: a Shift-JIS or EUC lead without its trail, and in UTF-8 any byte
// >= 0x80 (alone only as the last byte of the data).
constexpr char16_t decodeSingleByte(TextCode code, std::uint8_t b)
{
    bool broken = false;
    switch (code) {
    case TextCode::ShiftJis:
    case TextCode::Utf7: broken = isShiftJisLead(b); break;
    case TextCode::Euc: broken = isEucByte(b); break;
    case TextCode::Utf8: broken = b >= 0x80; break;
    default: break;
    }
    return broken ? Cp932::kReplacement : char16_t(b);
}

// One classified character for display (the segment decoder): the units it
// shows, 0..2 of them. `code` is the code that classified it (it says the byte
// order of the UTF-16 classes). Breaks, end marks, byte-order marks and JIS
// escapes show nothing (the caller ends the segment or switches the kanji
// mode); a control byte shows U+0001 and a tab U+0009.
int decodeChar(TextCode code, ClassifiedChar c, const std::uint8_t *p, char16_t *out);

} // namespace vexo
