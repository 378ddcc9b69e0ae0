#pragma once

#include "textview/CharClass.h"
#include "textview/LineStartState.h"
#include "textview/TextCode.h"

#include <cstddef>
#include <cstdint>

namespace vexo {

// The classifiers: for the bytes at a position, what kind of character starts
// there and how many bytes it takes. `available` is the count of bytes from
// the position to the end of the data (at least 1); no classifier looks at
// more than that, so a character cut by the end is reported shorter, never
// read past. `state` is the LineStartState in force.
//
// They are inline because the layout pass and the converters call them once
// a character over whole files.

// 0xC0..0xDF 2, 0xE0..0xEF 3, 0xF0..0xF7 4, 0xF8..0xFB 5, 0xFC..0xFD 6,
// anything else 1.
constexpr int utf8SequenceLength(std::uint8_t lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return lead < 0xFE ? 6 : 1;
}

constexpr bool isShiftJisLead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The bytes that can follow a lead byte in a Shift-JIS pair. Every lead byte
// is one of them: the layout's fast paths rely on it.
constexpr bool isShiftJisTrail(std::uint8_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Lead and trail bytes of an EUC pair.
constexpr bool isEucByte(std::uint8_t b)
{
    return b >= 0xA1 && b <= 0xFE;
}

constexpr bool isUtf8Continuation(std::uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

namespace detail {

// The steps every byte-based classifier shares for a byte below 0x80 (a byte
// that the code's own rules did not take).
inline ClassifiedChar classifyPlainByte(const std::uint8_t *p, std::size_t available)
{
    const std::uint8_t b = p[0];
    if (b >= 0x20 || b == 0x1B)
        return {CharClass::Single, 1};
    if (b == '\r' || b == '\n') {
        if (available >= 2 && (p[1] == '\r' || p[1] == '\n') && p[1] != b)
            return {CharClass::LineBreakPair, 2};
        return {CharClass::LineBreak, 1};
    }
    if (b == '\f')
        return {CharClass::LineBreak, 1};
    if (b == 0x1A)
        return {CharClass::EndMark, 1};
    if (b == '\t')
        return {CharClass::Tab, 1};
    return {CharClass::Control, 1};
}

inline std::uint8_t clampLength(int length, std::size_t available)
{
    return static_cast<std::uint8_t>(static_cast<std::size_t>(length) < available ? length : available);
}

} // namespace detail

// A lead byte pairs only with a byte that can be its trail: one that cannot
// (a line break, a tab, an ASCII digit) is a character of its own, so a
// broken pair never hides it. The lead alone is then Single.
inline ClassifiedChar classifyShiftJis(const std::uint8_t *p, std::size_t available)
{
    const std::uint8_t b = p[0];
    if (b < 0x80)
        return detail::classifyPlainByte(p, available);
    if (isShiftJisLead(b) && available >= 2 && isShiftJisTrail(p[1]))
        return {CharClass::SjisDouble, 2};
    if (b >= 0xA0 && b <= 0xDF)
        return {CharClass::SjisHalfKana, 1};
    return {CharClass::Single, 1};
}

// As in Shift-JIS, a lead byte without its trail is Single.
inline ClassifiedChar classifyEuc(const std::uint8_t *p, std::size_t available)
{
    const std::uint8_t b = p[0];
    if (b < 0x80)
        return detail::classifyPlainByte(p, available);
    if (available >= 2) {
        if (isEucByte(b) && isEucByte(p[1]))
            return {CharClass::EucDouble, 2};
        if (b == 0x8E && p[1] >= 0xA0 && p[1] <= 0xDF)
            return {CharClass::EucHalfKana, 2};
    }
    return {CharClass::Single, 1};
}

inline ClassifiedChar classifyJis(const std::uint8_t *p, std::size_t available, std::uint16_t state)
{
    if (p[0] == 0x1B && available >= 3) {
        if (p[1] == '$')
            return {CharClass::JisKanjiIn, 3};
        if (p[1] == '(')
            return {CharClass::JisKanjiOut, 3};
    }
    if ((state & LineStartState::JisKanjiMode) && available >= 2)
        return {CharClass::JisDouble, 2};
    if (p[0] >= 0x80)
        return {CharClass::Single, 1};
    return detail::classifyPlainByte(p, available);
}

// A lead byte takes the continuation bytes that follow it, as many as its
// sequence length asks for at most: a byte that is none (a line break, the
// next lead) starts the next character. A byte >= 0x80 without continuation
// bytes is a character of one byte, shown as invalid.
inline ClassifiedChar classifyUtf8(const std::uint8_t *p, std::size_t available)
{
    const std::uint8_t b = p[0];
    if (b < 0x80)
        return detail::classifyPlainByte(p, available);
    if (available < 2)
        return {CharClass::Single, 1};
    if (b == 0xEF && available >= 3) {
        if (p[1] == 0xBB && p[2] == 0xBF)
            return {CharClass::Utf8Bom, 3};
        if ((p[1] == 0xBD && p[2] >= 0xA1 && p[2] <= 0xBF) || (p[1] == 0xBE && p[2] >= 0x80 && p[2] <= 0x9F))
            return {CharClass::Utf8HalfKana, 3};
    }
    const std::uint8_t promised = detail::clampLength(utf8SequenceLength(b), available);
    std::uint8_t length = 1;
    while (length < promised && isUtf8Continuation(p[length]))
        ++length;
    return {CharClass::Utf8Wide, length};
}

template <bool BigEndian>
inline unsigned utf16UnitAt(const std::uint8_t *p)
{
    return BigEndian ? (unsigned(p[0]) << 8) | p[1] : (unsigned(p[1]) << 8) | p[0];
}

template <bool BigEndian>
inline ClassifiedChar classifyUtf16(const std::uint8_t *p, std::size_t available)
{
    if (available < 2)
        return {CharClass::Control, 1};
    const unsigned unit = utf16UnitAt<BigEndian>(p);
    if (unit >= 0x100) {
        if (unit == 0xFEFF)
            return {CharClass::Utf16Bom, 2};
        if (unit >= 0xFF61 && unit <= 0xFF9F)
            return {CharClass::Utf16HalfKana, 2};
        if (unit >= 0xD800 && unit <= 0xDBFF && available >= 4)
            return {CharClass::Utf16SurrogatePair, 4};
        return {CharClass::Utf16Wide, 2};
    }
    switch (unit) {
    case 0x0D:
        if (available >= 4 && utf16UnitAt<BigEndian>(p + 2) == 0x0A)
            return {CharClass::Utf16LineBreakPair, 4};
        return {CharClass::Utf16Cr, 2};
    case 0x0A: return {CharClass::Utf16Lf, 2};
    case 0x1A: return {CharClass::Utf16EndMark, 2};
    case 0x09: return {CharClass::Utf16Tab, 2};
    default: return {CharClass::Utf16Narrow, 2};
    }
}

// The classifier of a code other than Auto (UTF-7 follows Shift-JIS; values
// outside the enumeration follow fallback).
inline ClassifiedChar classifyCommitted(TextCode code, const std::uint8_t *p, std::size_t available,
                                        std::uint16_t state)
{
    switch (code) {
    case TextCode::Jis: return classifyJis(p, available, state);
    case TextCode::Euc: return classifyEuc(p, available);
    case TextCode::Utf8: return classifyUtf8(p, available);
    case TextCode::Utf16Le: return classifyUtf16<false>(p, available);
    case TextCode::Utf16Be: return classifyUtf16<true>(p, available);
    default: return classifyShiftJis(p, available);
    }
}

// The automatic classifier of the layout pass: ESC '$' is AutoJisStart, a
// byte >= 0x80 that is not the last one is AutoUndecided, or goes to the
// fallback classifier while detection is deferred on this line.
inline ClassifiedChar classifyAuto(const std::uint8_t *p, std::size_t available, std::uint16_t state,
                                   TextCode fallback)
{
    const std::uint8_t b = p[0];
    if (b < 0x80) {
        if (b == 0x1B && available >= 3 && p[1] == '$')
            return {CharClass::AutoJisStart, 3};
        return detail::classifyPlainByte(p, available);
    }
    if (available < 2)
        return {CharClass::Single, 1};
    if (state & LineStartState::DetectionDeferred)
        return classifyCommitted(fallback, p, available, state);
    return {CharClass::AutoUndecided, 1};
}

// The classifier every caller but the layout pass uses: code 0 (and any value
// outside 1..7) is classified as the fallback code.
inline ClassifiedChar classifyChar(TextCode code, const std::uint8_t *p, std::size_t available,
                                   std::uint16_t state, TextCode fallback)
{
    return classifyCommitted(ruleTextCode(textCodeFromValue(int(code)), fallback), p, available, state);
}

} // namespace vexo
