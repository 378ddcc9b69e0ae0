#include "textview/TextCodeDetector.h"

#include "textview/LineStartState.h"
#include "textview/TextValidity.h"
#include "textview/detail/ByteScan.h"

#include <algorithm>

namespace vexo {

namespace {

// Bytes the checks look at from the first undecided byte on.
constexpr std::size_t kCheckLength = 80;

struct Candidate {
    TextCode code;
    std::uint8_t bit;
    bool (*check)(const std::uint8_t *, std::size_t);
};
constexpr Candidate kCandidates[] = {
    {TextCode::ShiftJis, 0x1, looksLikeShiftJis},
    {TextCode::Euc, 0x2, looksLikeEuc},
    {TextCode::Utf8, 0x4, looksLikeUtf8},
};

} // namespace

TextCodeDetector::TextCodeDetector(TextCode documentCode, int unknownTextCode)
    : m_code(textCodeFromValue(int(documentCode))),
      m_fallback(fallbackTextCode(unknownTextCode)),
      m_unknown(textCodeFromValue(unknownTextCode)),
      m_startedAutomatic(m_code == TextCode::Auto)
{
    if (m_unknown == TextCode::Auto)
        m_unknown = TextCode::ShiftJis;
    m_rules = ruleTextCode(m_code, m_fallback);
}

int TextCodeDetector::applyByteOrderMark(const std::uint8_t *data, std::size_t available)
{
    if (m_code != TextCode::Auto)
        return 0;
    if (startsWithUtf16LeBom(data, available)) {
        commit(TextCode::Utf16Le);
        return 2;
    }
    if (startsWithUtf16BeBom(data, available)) {
        commit(TextCode::Utf16Be);
        return 2;
    }
    if (startsWithUtf8Bom(data, available)) {
        commit(TextCode::Utf8);
        return 3;
    }
    return 0;
}

void TextCodeDetector::commit(TextCode code)
{
    m_code = code;
    m_rules = ruleTextCode(code, m_fallback);
}

ClassifiedChar TextCodeDetector::resolve(ClassifiedChar c, const std::uint8_t *p, std::size_t available,
                                         std::uint16_t &state)
{
    switch (c.charClass) {
    case CharClass::AutoJisStart:
        commit(TextCode::Jis);
        return classify(p, available, state);
    case CharClass::AutoUndecided: {
        const std::size_t n = std::min(kCheckLength, available);
        int left = 0;
        TextCode last = TextCode::Auto;
        for (const Candidate &candidate : kCandidates) {
            if (m_ruledOut & candidate.bit)
                continue;
            if (!candidate.check(p, n)) {
                m_ruledOut |= candidate.bit;
                continue;
            }
            ++left;
            last = candidate.code;
        }
        // Kana and kanji in UTF-8 are also valid Shift-JIS often enough
        // that a file of such lines would never decide and be shown in the
        // fallback code throughout: a sequence of three bytes or more that
        // both accept is taken as UTF-8.
        constexpr std::uint8_t kShiftJisOrUtf8 = 0x1 | 0x4;
        if (left == 2 && !(m_ruledOut & kShiftJisOrUtf8) && holdsLongUtf8Sequence(p, n))
            commit(TextCode::Utf8);
        else if (left == 1)
            commit(last);
        else if (left == 0)
            commit(m_unknown);
        else
            state |= LineStartState::DetectionDeferred;
        return classify(p, available, state);
    }
    default:
        m_hasControlCharacters = true;
        // The one control "character" of UTF-16 is a lone last byte, which
        // says the file was cut, not that it is binary: switching such a file
        // to Shift-JIS would garble every line already laid out.
        if (m_startedAutomatic && m_code != TextCode::ShiftJis && !isUtf16(m_code))
            commit(TextCode::ShiftJis);
        return c;
    }
}

DetectionResult TextCodeDetector::detect(const std::uint8_t *data, std::size_t size, int unknownTextCode)
{
    TextCodeDetector detector(TextCode::Auto, unknownTextCode);
    std::size_t pos = std::size_t(detector.applyByteOrderMark(data, size));
    std::uint16_t state = LineStartState::BeginsLogicalLine;
    // Once a code is committed only a control character can change the
    // answer: the walk then goes only as far as the next control byte, and
    // ends when there is none.
    std::size_t walkTo = 0;
    while (pos < size) {
        if (isUtf16(detector.m_code)) {
            // Every UTF-16 class is 2 or 4 bytes: only the parity of what is
            // left can still add a control byte, and it changes no code.
            if ((size - pos) % 2)
                detector.m_hasControlCharacters = true;
            break;
        }
        if (detector.m_code == TextCode::ShiftJis && detector.m_hasControlCharacters)
            break; // nothing later can change the answer
        if (detector.m_code != TextCode::Auto && pos >= walkTo) {
            walkTo = detail::scanBytes<detail::ByteStop::Control>(data, pos, size);
            if (walkTo == size)
                break;
            ++walkTo; // walk through the control byte
        }
        if (!(state & LineStartState::JisKanjiMode)) {
            pos = detail::scanBytes<detail::ByteStop::NotPrintable>(data, pos, size);
            if (pos == size)
                break;
        }
        const ClassifiedChar c = detector.classify(data + pos, size - pos, state);
        if (c.charClass == CharClass::JisKanjiIn)
            state |= LineStartState::JisKanjiMode;
        else if (c.charClass == CharClass::JisKanjiOut)
            state &= ~LineStartState::JisKanjiMode;
        else if (endsLine(c.charClass))
            state = (state & ~LineStartState::DetectionDeferred) | LineStartState::BeginsLogicalLine;
        pos += c.length;
    }
    return {detector.m_code, detector.m_hasControlCharacters};
}

} // namespace vexo
