#include "textview/TextCodeDetector.h"

#include "textview/LineStartState.h"
#include "textview/TextValidity.h"

#include <algorithm>
#include <cstring>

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

// The end of the run of printable ASCII (0x20..0x7F) from i on: these bytes
// are Single in every byte code outside the JIS kanji mode, so detection can
// step over them eight at a time.
std::size_t printableRunEnd(const std::uint8_t *p, std::size_t i, std::size_t n)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    while (n - i >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if ((w & kHigh) || ((w - kSpaces) & ~w & kHigh))
            break;
        i += 8;
    }
    while (i < n && p[i] >= 0x20 && p[i] < 0x80)
        ++i;
    return i;
}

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
        if (left == 1)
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
        if (!(state & LineStartState::JisKanjiMode)) {
            pos = printableRunEnd(data, pos, size);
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
