/*
 * Walks a byte range one classified character at a time and appends the resulting UTF-16 units to
 * the output. The character's class picks the branch: JIS escapes change the state, byte-order
 * marks add nothing, line breaks and control bytes go out as themselves, and the rest passes
 * through decodeChar. A caller with more bytes to come continues from the returned offset with the
 * same state.
 */
#include "textview/detail/DecodeWalk.h"

#include "textview/CharDecoder.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"

namespace vexo::detail {

std::size_t decodeForCopy(const std::uint8_t *bytes, std::size_t length, TextCode rules, std::uint16_t &state,
                          bool final, QString &out, std::vector<std::uint32_t> *offsets)
{
    // With 20 bytes and more to follow, characters may start at offsets 0 to 11, while the
    // classifier still sees all 20. With 8 or fewer nothing is taken.
    const std::size_t stop = final ? length : (length > kDecodeWalkTail ? length - kDecodeWalkTail : 0);
    const bool bigEndian = rules == TextCode::Utf16Be;
    char16_t units[2];
    std::size_t i = 0;
    auto put = [&](char16_t unit) {
        out.append(QChar(unit));
        // i has not moved on yet, so all units of one character record the same offset.
        if (offsets)
            offsets->push_back(std::uint32_t(i));
    };
    while (i < stop) {
        const std::uint8_t *p = bytes + i;
        const ClassifiedChar c = classifyCommitted(rules, p, length - i, state);
        switch (c.charClass) {
        case CharClass::JisKanjiIn:
            state |= LineStartState::JisKanjiMode;
            break;
        case CharClass::JisKanjiOut:
            state &= ~LineStartState::JisKanjiMode;
            break;
        case CharClass::Utf8Bom:
        case CharClass::Utf16Bom:
            break;
        case CharClass::LineBreakPair:
        case CharClass::LineBreak:
        case CharClass::EndMark:
        case CharClass::Tab:
        case CharClass::Control:
            for (int k = 0; k < c.length; ++k)
                put(p[k]);
            break;
        case CharClass::Utf16LineBreakPair:
            put(u'\r');
            put(u'\n');
            break;
        case CharClass::Utf16Lf:
        case CharClass::Utf16Cr:
        case CharClass::Utf16Tab:
        case CharClass::Utf16EndMark:
        case CharClass::Utf16Narrow:
            if (c.length == 2) {
                put(char16_t(bigEndian ? utf16UnitAt<true>(p) : utf16UnitAt<false>(p)));
                break;
            }
            [[fallthrough]];
        default: {
            const int n = decodeChar(rules, c, p, units);
            for (int k = 0; k < n; ++k)
                put(units[k]);
            break;
        }
        }
        i += c.length;
    }
    if (offsets)
        offsets->push_back(std::uint32_t(i));
    return i;
}

} // namespace vexo::detail
