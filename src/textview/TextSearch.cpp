/*
 * Looks for a typed string or a regular expression in the bytes of an open document. makePattern()
 * runs first and either encodes the string in the document's code or compiles the expression; the
 * constructor then picks one pattern byte, the anchor, to scan for. A plain search reads windows
 * of up to 16 MB, jumps from anchor to anchor, compares each candidate in matchesAt() and confirms
 * with BoundaryCheck that a character starts there. An expression goes through findExpression(),
 * which decodes chunks and maps matches back to byte offsets. A TextSearch keeps references to
 * document and pattern, so both must outlive it.
 */
#include "textview/TextSearch.h"

#include "textview/CTextData.h"
#include "textview/CharDecoder.h"
#include "textview/Cp932.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"
#include "textview/detail/DecodeWalk.h"
#include "textview/detail/FileWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vexo {

namespace {

constexpr bool isAsciiLetter(std::uint8_t b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// Folds ASCII lower case to upper, 0x61 to 0x41; other bytes come back unchanged, those from 0x80
// up included.
constexpr std::uint8_t foldCase(std::uint8_t b)
{
    return b >= 'a' && b <= 'z' ? std::uint8_t(b - 0x20) : b;
}

// How often a byte stands in ordinary text, roughly: candidates are found by
// the pattern's rarest byte, so that the scan stops seldom. NUL fills half
// of UTF-16 text; blanks, lower-case letters and the lead bytes of kana and
// kanji are common in the rest.
int commonness(std::uint8_t b)
{
    if (b == 0)
        return 100;
    if (b == ' ')
        return 90;
    // Asked before the general lower-case range, so that 'e' costs 80 and not 60.
    if (std::strchr("etaoinsrhl", b) && b != 0)
        return 80;
    if (b >= 'a' && b <= 'z')
        return 60;
    // Has to precede the 0x80..0xBF test, which would otherwise give 0x82, 0x83, 0xA4 and 0xA5 the
    // lower cost of 50.
    if (b == 0x82 || b == 0x83 || b == 0xE3 || b == 0xA4 || b == 0xA5)
        return 70;
    if (b >= 0x80 && b <= 0xBF)
        return 50;
    if (b >= '0' && b <= '9')
        return 40;
    if (b >= 'A' && b <= 'Z')
        return 30;
    return 10;
}

// The next position from i to last (inclusive) holding a or b.
std::size_t findEither(const std::uint8_t *data, std::size_t i, std::size_t last, std::uint8_t a, std::uint8_t b)
{
    // Without this the unsigned count below would wrap. SIZE_MAX stands for no hit here and in the
    // backward scan.
    if (i > last)
        return SIZE_MAX;
    const std::size_t n = last - i + 1;
    const void *hitA = std::memchr(data + i, a, n);
    if (a == b)
        return hitA ? std::size_t(static_cast<const std::uint8_t *>(hitA) - data) : SIZE_MAX;
    // Only the part before the first a can hold an earlier b.
    const std::size_t untilA = hitA ? std::size_t(static_cast<const std::uint8_t *>(hitA) - data) - i : n;
    const void *hitB = std::memchr(data + i, b, untilA);
    if (hitB)
        return std::size_t(static_cast<const std::uint8_t *>(hitB) - data);
    return hitA ? std::size_t(static_cast<const std::uint8_t *>(hitA) - data) : SIZE_MAX;
}

// The previous position from i down to first (inclusive) holding a or b.
std::size_t findEitherBackward(const std::uint8_t *data, std::size_t i, std::size_t first, std::uint8_t a,
                               std::uint8_t b)
{
    // The test compares k before lowering it, so the body sees i down to first, and the loop ends
    // properly even when first is 0.
    for (std::size_t k = i + 1; k-- > first;) {
        if (data[k] == a || data[k] == b)
            return k;
    }
    return SIZE_MAX;
}

} // namespace

// Walks UTF-16 units, so the result is a unit index. The Unicode codes fail on a surrogate without
// its partner; the Japanese codes fail on whatever their sinks would have to write as '?'.
qsizetype TextSearch::firstUnencodable(QStringView text, TextCode code)
{
    const bool unicode = code == TextCode::Utf8 || isUtf16(code);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (unicode) {
            // A complete pair is one character: the index steps over its low half, which would
            // look unpaired on its own.
            if (high && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (high || low)
                return i;
            continue;
        }
        if (u < 0x80)
            continue;
        if (high || low)
            return i; // beyond the code page
        const int cp = Cp932::encode(u);
        if (cp < 0)
            return i;
        if (code == TextCode::Jis || code == TextCode::Euc) {
            // The test on u tells real half-width katakana from a Latin-1 unit with the same code.
            // EUC can write them behind 0x8E; for JIS they fall through to the next test and are
            // refused.
            const bool halfWidthKana = cp >= 0xA1 && cp <= 0xDF && u >= 0x100;
            if (halfWidthKana && code == TextCode::Euc)
                continue;
            if (cp < 0x100)
                return i; // JIS and EUC have no single bytes above 0x7F for typed text
            // Code page 932 has pairs outside the JIS rows. They map to bytes that are no JIS
            // bytes, and neither JIS nor EUC can hold them.
            const unsigned jis = shiftJisToJis(unsigned(cp) >> 8, unsigned(cp) & 0xFF);
            if (!isJisByte(jis >> 8) || !isJisByte(jis & 0xFF))
                return i;
        }
    }
    return -1;
}

Result<TextSearchPattern> TextSearch::makePattern(const QString &text, bool caseSensitive, bool regularExpression,
                                                  TextCode code, const TranscodeOptions &options)
{
    if (text.isEmpty())
        return Error::withMessage(TextSearchTextId::Empty);
    TextSearchPattern pattern;
    pattern.text = text;
    pattern.caseSensitive = caseSensitive;
    pattern.regularExpression = regularExpression;
    // Resolved before anything is checked or encoded, so that both steps and the search itself
    // follow the same rules.
    pattern.code = ruleTextCode(textCodeFromValue(int(code)), options.fallback);
    if (regularExpression) {
        // The expression sees a chunk of many lines; with this option ^ and $ match at each line
        // and not just at the ends of the chunk.
        QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
        if (!caseSensitive)
            flags |= QRegularExpression::CaseInsensitiveOption;
        pattern.expression = QRegularExpression(text, flags);
        if (!pattern.expression.isValid())
            return Error{TextSearchTextId::BadExpression, 0, {}, pattern.expression.errorString()};
        pattern.expression.optimize();
        return pattern;
    }
    // Must come before encodeText(), which puts '?' for what it cannot map: the search would then
    // find question marks.
    if (firstUnencodable(text, pattern.code) >= 0)
        return Error{TextSearchTextId::NotEncodable, 0, {}, text};
    bool kanji = false;
    pattern.bytes = encodeText(text, pattern.code, options, &kanji);
    // The check above can pass and still leave nothing: U+FEFF alone, encoded as UTF-8, is dropped
    // by the transcoder.
    if (pattern.bytes.isEmpty())
        return Error{TextSearchTextId::NotEncodable, 0, {}, text};
    // A JIS pattern that begins with a double-byte character carries no escape in front. The mode
    // it relies on is kept here for matchesAt() and BoundaryCheck.
    pattern.startState = kanji ? LineStartState::JisKanjiMode : 0;
    return pattern;
}

// Picks the cheapest pattern byte as anchor; on a tie the earliest stays. For "Qt5" without case,
// Q costs 30 + 45 = 75, t 80 + 45 = 125 and 5 costs 40, so m_anchor is 2; with case Q costs 30 and
// m_anchor is 0.
TextSearch::TextSearch(const CTextData &document, const TextSearchPattern &pattern)
    : m_document(document), m_pattern(pattern), m_rules(pattern.code)
{
    const QByteArray &bytes = pattern.bytes;
    int best = INT_MAX;
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const std::uint8_t b = std::uint8_t(bytes[k]);
        // A letter that folds needs two scans: every other byte is better.
        const int cost = commonness(b) + (!pattern.caseSensitive && isAsciiLetter(b) ? 45 : 0);
        if (cost < best) {
            best = cost;
            m_anchor = std::size_t(k);
        }
    }
    if (!bytes.isEmpty()) {
        m_anchorByte = std::uint8_t(bytes[qsizetype(m_anchor)]);
        m_anchorOther = m_anchorByte;
        // Flipping bit 0x20 gives the other case, 0x51 for 0x71. The byte may also be the trail of
        // a double-byte character; the second value then just yields extra candidates, which
        // matchesAt() rejects.
        if (!pattern.caseSensitive && isAsciiLetter(m_anchorByte))
            m_anchorOther = std::uint8_t(m_anchorByte ^ 0x20);
    }
}

// Cuts the file's bytes, not the pattern's, into characters and compares each by its class.
// Callers pass at least as many bytes as the pattern has. The walk assumes the pattern's start
// state; whether the file is in that state at p is left to BoundaryCheck.
bool TextSearch::matchesAt(const std::uint8_t *p, std::size_t available) const
{
    const auto *pattern = reinterpret_cast<const std::uint8_t *>(m_pattern.bytes.constData());
    const std::size_t m = std::size_t(m_pattern.bytes.size());
    const bool fold = !m_pattern.caseSensitive;
    std::uint16_t state = m_pattern.startState;
    std::size_t i = 0;
    while (i < m) {
        const ClassifiedChar c = classifyCommitted(m_rules, p + i, available - i, state);
        // A character of the file that reaches past the pattern's end is no match: with m = 3 and
        // i = 2, a two-byte character gives 4 > 3.
        if (i + c.length > m)
            return false;
        switch (c.charClass) {
        case CharClass::Single:
            if (fold ? foldCase(p[i]) != foldCase(pattern[i]) : p[i] != pattern[i])
                return false;
            break;
        case CharClass::Utf16Narrow: {
            // The letter is the low byte; the other one is zero.
            const std::size_t letter = m_rules == TextCode::Utf16Be ? 1 : 0;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::uint8_t a = p[i + k];
                const std::uint8_t b = pattern[i + k];
                // The condition of the ternary is k == letter && fold, so the zero byte is
                // compared exactly even when case folds.
                if (k == letter && fold ? foldCase(a) != foldCase(b) : a != b)
                    return false;
            }
            break;
        }
        case CharClass::JisKanjiIn:
        case CharClass::JisKanjiOut:
            if (std::memcmp(p + i, pattern + i, c.length) != 0)
                return false;
            // The mode has to follow each escape, or the bytes after it would be cut by the wrong
            // rules.
            if (c.charClass == CharClass::JisKanjiIn)
                state |= LineStartState::JisKanjiMode;
            else
                state &= ~LineStartState::JisKanjiMode;
            break;
        default:
            // Multi-byte characters must not fold: in Shift-JIS 83 41 and 83 61 are two different
            // katakana, though the trail bytes are 'A' and 'a'.
            if (std::memcmp(p + i, pattern + i, c.length) != 0)
                return false;
            break;
        }
        i += c.length;
    }
    return true;
}

TextSearch::SearchResult TextSearch::findForward(std::uint64_t from, const std::atomic<bool> &cancel) const
{
    return m_pattern.regularExpression ? findExpression(from, true, cancel) : findPlainForward(from, cancel);
}

// The bound applies to where a match starts; its end may lie at or beyond before.
TextSearch::SearchResult TextSearch::findBackward(std::uint64_t before, const std::atomic<bool> &cancel) const
{
    return m_pattern.regularExpression ? findExpression(before, false, cancel) : findPlainBackward(before, cancel);
}

namespace {

// What a candidate needs beyond its bytes: a character starts there, in
// the kanji mode the pattern starts in (JIS bytes of kanji read as ASCII
// outside it).
struct BoundaryCheck {
    const CTextData &document;
    const TextSearchPattern &pattern;
    const std::atomic<bool> &cancel;
    detail::FileWindow window{TextSearch::kWindowGranularity};

    // False can also mean that the wait was cancelled, so callers look at cancel again before they
    // go on to the next candidate.
    bool holds(std::uint64_t offset)
    {
        const std::optional<std::uint16_t> state =
            document.characterStateAt(offset, window, [this] { return !cancel.load(std::memory_order_relaxed); });
        if (!state)
            return false;
        // The bytes 30 21 are one kanji in kanji mode and the text "0!" outside it; matchesAt()
        // alone would accept both.
        if (pattern.code == TextCode::Jis)
            return (*state & LineStartState::JisKanjiMode) == (pattern.startState & LineStartState::JisKanjiMode);
        return true;
    }
};

} // namespace

TextSearch::SearchResult TextSearch::findPlainForward(std::uint64_t from, const std::atomic<bool> &cancel) const
{
    const std::uint64_t size = m_document.fileSize();
    const std::uint64_t m = std::uint64_t(m_pattern.bytes.size());
    detail::FileWindow window(kWindowSize);
    BoundaryCheck boundary{m_document, m_pattern, cancel};
    std::uint64_t position = from;
    while (position + m <= size) {
        if (cancel.load(std::memory_order_relaxed))
            return {Outcome::Cancelled, {}, {}};
        // Rounds down to a 1 MB boundary, which works because the granularity is a power of two:
        // 0x2345678 gives 0x2300000.
        const std::uint64_t start = position & ~(kWindowGranularity - 1);
        Result<ByteSpan> span = m_document.readInto(window, start, std::size_t(std::min(kWindowSize, size - start)));
        if (!span)
            return {Outcome::ReadFailed, {}, span.error()};
        // A short read must still hold a whole pattern at position; the subtraction for lastStart
        // depends on it.
        if (span->size < m || start + span->size < position + m)
            break; // the file is shorter now
        const std::uint8_t *data = span->data;
        const std::size_t lastStart = span->size - std::size_t(m);
        std::size_t i = std::size_t(position - start);
        while (i <= lastStart) {
            // Both bounds are shifted by m_anchor, so a hit minus m_anchor is a pattern start
            // between i and lastStart.
            const std::size_t hit = findEither(data, i + m_anchor, lastStart + m_anchor, m_anchorByte, m_anchorOther);
            if (hit == SIZE_MAX)
                break;
            const std::size_t candidate = hit - m_anchor;
            if (matchesAt(data + candidate, span->size - candidate)) {
                const std::uint64_t offset = start + candidate;
                // The check may read and wait: the window stays valid, it
                // has one of its own.
                if (boundary.holds(offset))
                    return {Outcome::Found, {offset, m}, {}};
                if (cancel.load(std::memory_order_relaxed))
                    return {Outcome::Cancelled, {}, {}};
            }
            // One byte on, not a pattern length: the true match may overlap a candidate that was
            // refused.
            i = candidate + 1;
        }
        // The first start not yet tried. With a full window at 0 and m = 5, lastStart is 0xFFFFFB
        // and position becomes 0xFFFFFC; the next window then begins at 0xF00000, so a match
        // across the old edge is whole in it.
        position = start + lastStart + 1;
    }
    return {Outcome::NotFound, {}, {}};
}

TextSearch::SearchResult TextSearch::findPlainBackward(std::uint64_t before, const std::atomic<bool> &cancel) const
{
    const std::uint64_t size = m_document.fileSize();
    const std::uint64_t m = std::uint64_t(m_pattern.bytes.size());
    // Keeps before - 1 and size - m below from wrapping.
    if (before == 0 || size < m)
        return {Outcome::NotFound, {}, {}};
    detail::FileWindow window(kWindowSize);
    BoundaryCheck boundary{m_document, m_pattern, cancel};
    std::uint64_t candidate = std::min(before - 1, size - m);
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return {Outcome::Cancelled, {}, {}};
        // The window ends with the 1 MB block that holds the candidate's
        // last byte.
        const std::uint64_t end = std::min(size, ((candidate + m - 1) / kWindowGranularity + 1) * kWindowGranularity);
        // With m = 4 and the candidate at 0x2000000 in a larger file, end is 0x2100000 and start
        // 0x1100000, so nearly all of the window lies before the candidate.
        const std::uint64_t start = end > kWindowSize ? end - kWindowSize : 0;
        Result<ByteSpan> span = m_document.readInto(window, start, std::size_t(end - start));
        if (!span)
            return {Outcome::ReadFailed, {}, span.error()};
        if (start + span->size < candidate + m)
            return {Outcome::NotFound, {}, {}}; // the file is shorter now
        const std::uint8_t *data = span->data;
        std::size_t i = std::size_t(candidate - start);
        for (;;) {
            const std::size_t hit = findEitherBackward(data, i + m_anchor, m_anchor, m_anchorByte, m_anchorOther);
            if (hit == SIZE_MAX)
                break;
            const std::size_t found = hit - m_anchor;
            if (matchesAt(data + found, span->size - found)) {
                const std::uint64_t offset = start + found;
                if (boundary.holds(offset))
                    return {Outcome::Found, {offset, m}, {}};
                if (cancel.load(std::memory_order_relaxed))
                    return {Outcome::Cancelled, {}, {}};
            }
            // Start 0 of the window was the last to try; found - 1 would wrap.
            if (found == 0)
                break;
            i = found - 1;
        }
        if (start == 0)
            return {Outcome::NotFound, {}, {}};
        // A match may start before this window and end in it. From start 0x1100000 and m = 4, the
        // candidate is 0x10FFFFF with its last byte at 0x1100002, so the next window reaches to
        // 0x1200000 and holds it all.
        candidate = start - 1;
    }
}

// Decodes one chunk at a time and runs the expression over the text. Forward takes the first
// non-empty match from position on, backward the last one that starts before limit; unitOffsets
// turns UTF-16 positions into file offsets.
TextSearch::SearchResult TextSearch::findExpression(std::uint64_t position, bool forward, const std::atomic<bool> &cancel) const
{
    const std::uint64_t size = m_document.fileSize();
    const CTextData::KeepWaiting keepWaiting = [&cancel] { return !cancel.load(std::memory_order_relaxed); };
    detail::FileWindow window(kExpressionChunk + 4 * kExpressionOverlap);
    if (!forward && position == 0)
        return {Outcome::NotFound, {}, {}};
    // Forward: matches start at position or later; backward: before limit.
    std::uint64_t limit = position;
    std::uint64_t chunkAt = forward ? position : (position > kExpressionChunk ? position - kExpressionChunk : 0);
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return {Outcome::Cancelled, {}, {}};
        const std::optional<TextLineOfs_t> segment = m_document.segmentAtWaiting(chunkAt, keepWaiting);
        // Asked before the test for a missing segment, so that a cancelled wait is not reported as
        // NotFound.
        if (cancel.load(std::memory_order_relaxed))
            return {Outcome::Cancelled, {}, {}};
        if (!segment)
            return {Outcome::NotFound, {}, {}};
        // Decoding begins where the segment does, with the state recorded for it. That can be
        // earlier than chunkAt.
        const std::uint64_t chunkStart = std::min(segment->offset, chunkAt);
        const std::uint64_t chunkEnd = forward ? std::min(size, chunkStart + kExpressionChunk)
                                               : std::min(size, limit + kExpressionOverlap);
        Result<ByteSpan> span = m_document.readInto(window, chunkStart, std::size_t(chunkEnd - chunkStart));
        if (!span)
            return {Outcome::ReadFailed, {}, span.error()};
        QString text;
        std::vector<std::uint32_t> unitOffsets;
        std::uint16_t state = segment->startState;
        const bool final = chunkEnd >= size;
        detail::decodeForCopy(span->data, span->size, m_rules, state, final, text, &unitOffsets);
        const std::uint32_t *offsets = unitOffsets.data();
        // The offsets have one entry more than the text has units, so byteAt() also works for a
        // match that ends with the text.
        const std::size_t units = unitOffsets.size() - 1;
        auto byteAt = [&](qsizetype unit) { return chunkStart + offsets[unit]; };

        std::optional<TextSearchMatch> best;
        if (forward) {
            // The first unit at or after limit. In UTF-16 text with limit 6 bytes past chunkStart,
            // the offsets 0, 2, 4, 6 give 3. The text in front stays visible to lookbehind.
            const qsizetype first = qsizetype(std::lower_bound(offsets, offsets + units, std::uint32_t(limit > chunkStart ? limit - chunkStart : 0)) - offsets);
            QRegularExpressionMatchIterator it = m_pattern.expression.globalMatch(text, first);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                // An expression such as a* also matches nothing at all; such empty matches are
                // passed over.
                if (match.capturedLength() > 0) {
                    best = TextSearchMatch{byteAt(match.capturedStart()),
                                           byteAt(match.capturedEnd()) - byteAt(match.capturedStart())};
                    break;
                }
            }
        } else {
            // The engine runs forward only, so the matches are listed from the start of the chunk
            // and each usable one replaces the one before. They come in ascending order, so the
            // first at or past limit ends the list.
            QRegularExpressionMatchIterator it = m_pattern.expression.globalMatch(text);
            while (it.hasNext()) {
                if (cancel.load(std::memory_order_relaxed))
                    return {Outcome::Cancelled, {}, {}};
                const QRegularExpressionMatch match = it.next();
                if (byteAt(match.capturedStart()) >= limit)
                    break;
                if (match.capturedLength() > 0)
                    best = TextSearchMatch{byteAt(match.capturedStart()),
                                           byteAt(match.capturedEnd()) - byteAt(match.capturedStart())};
            }
        }
        if (best)
            return {Outcome::Found, *best, {}};
        if (forward) {
            if (chunkEnd >= size || span->size < chunkEnd - chunkStart)
                return {Outcome::NotFound, {}, {}};
            // The next chunk takes up the end of this one again, from a
            // character start, so that a match cut at the end is whole there.
            chunkAt = chunkEnd - kExpressionOverlap;
        } else {
            if (chunkStart == 0)
                return {Outcome::NotFound, {}, {}};
            // Starts from chunkStart on are done. From chunkStart 0x500000 the next chunk aims at
            // 0x100000 and ends at 0x510000, the extra 64 KB being for matches that start before
            // limit and run past it.
            limit = chunkStart;
            chunkAt = chunkStart > kExpressionChunk ? chunkStart - kExpressionChunk : 0;
        }
    }
}

} // namespace vexo
