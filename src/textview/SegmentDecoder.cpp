/*
 * Walks a line segment character by character, either to count a prefix or to turn it into UTF-16
 * for drawing. Both walks classify at the current byte, update a local copy of the state on JIS
 * escapes and advance by the length the classifier gave, so the start state must be the one in
 * force at the first byte. Columns come from the character class and units from the decoder, so
 * the two counts need not agree.
 */
#include "textview/SegmentDecoder.h"

#include "textview/CharDecoder.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"

#include <algorithm>

namespace vexo {

namespace {

bool isTab(CharClass c)
{
    return c == CharClass::Tab || c == CharClass::Utf16Tab;
}

// JIS escapes switch the kanji mode; true when c was one.
bool applyEscape(CharClass c, std::uint16_t &state)
{
    if (c == CharClass::JisKanjiIn) {
        state |= LineStartState::JisKanjiMode;
        return true;
    }
    if (c == CharClass::JisKanjiOut) {
        state &= ~LineStartState::JisKanjiMode;
        return true;
    }
    return false;
}

} // namespace

// The tab size is raised to at least 1 because nextTabStop divides by it.
SegmentDecoder::SegmentDecoder(TextCode code, TextCode fallback, int tabSize)
    : m_rules(ruleTextCode(textCodeFromValue(int(code)), fallback)), m_tabSize(std::max(1, tabSize))
{
}

SegmentMeasure SegmentDecoder::measure(const std::uint8_t *bytes, std::size_t length, std::uint16_t startState,
                                       std::size_t byteLimit, int columnLimit) const
{
    SegmentMeasure m;
    std::uint16_t state = startState;
    char16_t units[2];
    // Limits are tested before a character is taken: with columnLimit 5 and 4 columns reached, a
    // two-column character still goes in and columns ends at 6.
    while (m.bytes < length && m.bytes < byteLimit && m.columns < columnLimit) {
        const std::uint8_t *p = bytes + m.bytes;
        const ClassifiedChar c = classifyCommitted(m_rules, p, length - m.bytes, state);
        m.bytes += c.length;
        if (endsLine(c.charClass)) {
            ++m.columns;
            ++m.units;
            break;
        }
        if (applyEscape(c.charClass, state))
            continue;
        if (isTab(c.charClass)) {
            // With a tab size of 8, column 3 moves to 8 and column 8 to 16.
            m.columns = nextTabStop(m.columns);
            ++m.units;
            continue;
        }
        m.columns += charColumns(c.charClass);
        m.units += decodeChar(m_rules, c, p, units);
    }
    return m;
}

DecodedSegment SegmentDecoder::decode(const std::uint8_t *bytes, std::size_t length, std::uint16_t startState,
                                      char16_t *out, int capacity, int firstColumn, int *unitColumns) const
{
    DecodedSegment d;
    if (startState & LineStartState::BeginsLogicalLine)
        d.endKind |= DecodedSegment::kBeginsLogicalLine;
    std::uint16_t state = startState;
    const int room = std::max(0, capacity - 1); // one unit stays for the terminator
    int column = 0;
    char16_t units[2];
    for (std::size_t i = 0; i < length;) {
        const std::uint8_t *p = bytes + i;
        const ClassifiedChar c = classifyCommitted(m_rules, p, length - i, state);
        if (endsLine(c.charClass)) {
            const bool endMark = c.charClass == CharClass::EndMark || c.charClass == CharClass::Utf16EndMark;
            d.endKind |= endMark ? DecodedSegment::kEndMark : DecodedSegment::kLineBreak;
            break;
        }
        if (applyEscape(c.charClass, state)) {
            i += c.length;
            continue;
        }
        const bool tab = isTab(c.charClass);
        const int n = decodeChar(m_rules, c, p, units);
        // Each character starting at or before firstColumn resets the output, so only the last
        // survives. With firstColumn 5, a two-column character at 4 gives offset -1 and the next,
        // at 6, is appended.
        if (column <= firstColumn) {
            // Everything before is out of sight; this one may straddle the
            // first column.
            d.units = 0;
            d.lastTabPosition = -1;
            d.firstColumnOffset = column - firstColumn;
        }
        // Tested for the whole character, so a surrogate pair is never cut in half.
        if (d.units + n > room)
            break;
        for (int k = 0; k < n; ++k) {
            out[d.units + k] = units[k];
            if (unitColumns)
                unitColumns[d.units + k] = column;
        }
        if (tab)
            d.lastTabPosition = d.units;
        d.units += n;
        column = tab ? nextTabStop(column) : column + charColumns(c.charClass);
        i += c.length;
    }
    if (capacity > 0) {
        out[d.units] = 0;
        if (unitColumns)
            unitColumns[d.units] = column;
    }
    return d;
}

} // namespace vexo
