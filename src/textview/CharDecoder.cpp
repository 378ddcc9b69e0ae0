/*
 * Turns one classified character into the UTF-16 units to draw. The class picks the decoder, so
 * the bytes are not classified again here, and the return value tells the caller how many units of
 * out were written.
 */
#include "textview/CharDecoder.h"

#include "textview/TextClassifier.h"

namespace vexo {

int decodeChar(TextCode code, ClassifiedChar c, const std::uint8_t *p, char16_t *out)
{
    const bool bigEndian = code == TextCode::Utf16Be;
    auto unitAt = [&](int offset) {
        return char16_t(bigEndian ? utf16UnitAt<true>(p + offset) : utf16UnitAt<false>(p + offset));
    };
    switch (c.charClass) {
    case CharClass::Single:
        out[0] = decodeSingleByte(code, p[0]);
        return 1;
    case CharClass::Control:
        out[0] = 0x0001;
        return 1;
    case CharClass::Tab:
    case CharClass::Utf16Tab:
        out[0] = 0x0009;
        return 1;
    case CharClass::SjisDouble:
        out[0] = Cp932::decodeDouble(p[0], p[1]);
        return 1;
    case CharClass::SjisHalfKana:
        out[0] = Cp932::decodeSingle(p[0]);
        return 1;
    case CharClass::JisDouble:
        out[0] = decodeJisPair(p[0], p[1]);
        return 1;
    case CharClass::EucDouble:
        out[0] = decodeEucPair(p[0], p[1]);
        return 1;
    case CharClass::EucHalfKana:
        // The kana is the second byte and has the same value as in code page 932: 0xB1 gives
        // U+FF71.
        out[0] = Cp932::decodeSingle(p[1]);
        return 1;
    case CharClass::Utf8Wide:
    case CharClass::Utf8HalfKana:
        return decodeUtf8Sequence(p, c.length, out);
    case CharClass::Utf16Wide:
    case CharClass::Utf16Narrow:
    case CharClass::Utf16HalfKana:
        out[0] = unitAt(0);
        return 1;
    case CharClass::Utf16SurrogatePair:
        out[0] = unitAt(0);
        // Offsets count bytes, so the low surrogate starts at 2. out needs room for two units.
        out[1] = unitAt(2);
        return 2;
    default:
        // out is left untouched here, so the caller must go by the count.
        return 0;
    }
}

} // namespace vexo
