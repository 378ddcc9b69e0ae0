/*
 * Converts text between Shift-JIS, JIS, EUC, UTF-8 and UTF-16. A reader cuts the source into
 * UTF-16 units and pushes them into the sink of the target code; transcodeText() pairs the two,
 * after trying a plain copy and a fast loop. A full output makes a sink return false, which ends
 * the reader and gives an empty result. transcodeBytes() allocates by transcodeCapacity(), and
 * decodeText() and encodeText() call it with UTF-16 LE on one side. The in-place functions at the
 * end work without readers and sinks.
 */
#include "textview/TextTranscoder.h"

#include "textview/CharDecoder.h"
#include "textview/Cp932.h"
#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"
#include "textview/detail/ByteScan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexo {

static_assert(std::endian::native == std::endian::little, "the UTF-16 stores assume a little-endian host");

namespace {

// The end of the run of bytes below 0x80 from i on (and, for JIS, not ESC,
// which may start an escape).
template <bool StopAtEscape>
std::size_t asciiRunEnd(const std::uint8_t *p, std::size_t i, std::size_t n)
{
    return detail::scanBytes<StopAtEscape ? detail::ByteStop::HighBitOrEscape : detail::ByteStop::HighBit>(p, i, n);
}

// --- sinks: where decoded characters go ------------------------------------
// Each takes one character as one unit or a pair of units, or a run of bytes
// below 0x80 that stand for themselves; false means the output is full.

template <bool BigEndian>
class Utf16Sink {
public:
    Utf16Sink(std::uint8_t *out, std::uint8_t *end) : m_out(out), m_end(end) {}

    bool put(char16_t u)
    {
        if (m_end - m_out < 2)
            return false;
        store(u);
        return true;
    }
    bool put(char16_t a, char16_t b)
    {
        // Room is asked for both units at once, so half a pair is not stored.
        if (m_end - m_out < 4)
            return false;
        store(a);
        store(b);
        return true;
    }
    bool putAscii(const std::uint8_t *p, std::size_t k)
    {
        // One check covers the whole run; the vector and byte stores below rely on it.
        if (std::size_t(m_end - m_out) < 2 * k)
            return false;
        std::uint8_t *o = m_out;
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; k - i >= 16; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            // Interleaving with zeros widens a byte to a unit: 0x41 becomes 41 00 in little-endian
            // order and 00 41 in big-endian order.
            const __m128i low = BigEndian ? _mm_unpacklo_epi8(zero, v) : _mm_unpacklo_epi8(v, zero);
            const __m128i high = BigEndian ? _mm_unpackhi_epi8(zero, v) : _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 2 * i), low);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 2 * i + 16), high);
        }
#endif
        // Takes the bytes left over from the blocks of sixteen, or all of them without SSE2.
        for (; i < k; ++i) {
            o[2 * i + (BigEndian ? 1 : 0)] = p[i];
            o[2 * i + (BigEndian ? 0 : 1)] = 0;
        }
        m_out += 2 * k;
        return true;
    }
    std::uint8_t *position() const { return m_out; }
    bool startsInKanjiMode() const { return false; }

private:
    void store(char16_t u)
    {
        // The host stores the low byte first, so the halves are swapped for big-endian output:
        // U+3042 becomes 0x4230 and lands as 30 42.
        const std::uint16_t v = BigEndian ? std::uint16_t((u >> 8) | (u << 8)) : std::uint16_t(u);
        std::memcpy(m_out, &v, 2);
        m_out += 2;
    }

    std::uint8_t *m_out;
    std::uint8_t *m_end;
};

// The output position shared by the byte codes. Each write() checks the room for all its bytes
// before it stores the first, so one call is stored whole or not at all.
class ByteSink {
public:
    ByteSink(std::uint8_t *out, std::uint8_t *end) : m_out(out), m_end(end) {}

    bool putAscii(const std::uint8_t *p, std::size_t k)
    {
        if (std::size_t(m_end - m_out) < k)
            return false;
        std::memcpy(m_out, p, k);
        m_out += k;
        return true;
    }
    std::uint8_t *position() const { return m_out; }
    bool startsInKanjiMode() const { return false; }

protected:
    bool write(std::uint8_t b)
    {
        if (m_out == m_end)
            return false;
        *m_out++ = b;
        return true;
    }
    bool write(std::uint8_t a, std::uint8_t b)
    {
        if (m_end - m_out < 2)
            return false;
        m_out[0] = a;
        m_out[1] = b;
        m_out += 2;
        return true;
    }
    bool write(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        if (m_end - m_out < 3)
            return false;
        m_out[0] = a;
        m_out[1] = b;
        m_out[2] = c;
        m_out += 3;
        return true;
    }

private:
    std::uint8_t *m_out;
    std::uint8_t *m_end;
};

class Utf8Sink : public ByteSink {
public:
    using ByteSink::ByteSink;

    // The unit's size picks one, two or three bytes: U+3042 gives E3 81 82. Surrogates must be
    // caught before the last case, which would encode them as if they were characters.
    bool put(char16_t u)
    {
        if (u < 0x80)
            return write(std::uint8_t(u));
        if (u < 0x800)
            return write(std::uint8_t(0xC0 | (u >> 6)), std::uint8_t(0x80 | (u & 0x3F)));
        if (u >= 0xD800 && u <= 0xDFFF)
            u = Cp932::kReplacement; // a surrogate without its partner
        return write(std::uint8_t(0xE0 | (u >> 12)), std::uint8_t(0x80 | ((u >> 6) & 0x3F)),
                     std::uint8_t(0x80 | (u & 0x3F)));
    }
    bool put(char16_t high, char16_t low)
    {
        // readUtf16() hands over a high surrogate with whatever unit follows. If that is no low
        // surrogate, the two are written one by one: the first as the replacement, the second as
        // itself.
        if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
            return put(high) && put(low);
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        const char32_t c = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (low - 0xDC00);
        // Two calls, so the first half may be stored when the second finds no room; the result is
        // then empty and the output counts for nothing.
        return write(std::uint8_t(0xF0 | (c >> 18)), std::uint8_t(0x80 | ((c >> 12) & 0x3F))) &&
               write(std::uint8_t(0x80 | ((c >> 6) & 0x3F)), std::uint8_t(0x80 | (c & 0x3F)));
    }
};

// The code page 932 code of a unit in the Japanese byte codes (a byte, or
// lead << 8 | trail), Cp932::kUnmappable when there is none. A unit below
// 0x100 stands for its own byte, so that the single bytes 0x80..0xFF a byte
// code shows as U+0080..U+00FF convert back to themselves. Typed text (a
// UTF-16 source: a search string) means the character instead where the code
// page has it as a double-byte one: a typed '×' is 81 7E in a Shift-JIS text,
// never the half-width katakana at 0xD7.
int japaneseCode(char16_t u, bool typedText)
{
    if (u < 0x80)
        return u;
    const int code = Cp932::encode(u);
    // A typed unit without a double-byte code also keeps its own value here, even when encode()
    // found nothing.
    if (u < 0x100)
        return typedText && code >= 0x100 ? code : u;
    return code;
}

constexpr std::uint8_t kUnmappableByte = '?';

// The base of the sinks of the Japanese byte codes.
class JapaneseSink : public ByteSink {
public:
    JapaneseSink(std::uint8_t *out, std::uint8_t *end, bool typedText) : ByteSink(out, end), m_typedText(typedText) {}

protected:
    int codeOf(char16_t u) const { return japaneseCode(u, m_typedText); }

private:
    // Set when the source is UTF-16; see japaneseCode() for what it changes.
    bool m_typedText;
};

class ShiftJisSink : public JapaneseSink {
public:
    using JapaneseSink::JapaneseSink;

    bool put(char16_t u)
    {
        const int code = codeOf(u);
        if (code < 0)
            return write(kUnmappableByte);
        return code < 0x100 ? write(std::uint8_t(code)) : write(std::uint8_t(code >> 8), std::uint8_t(code));
    }
    // Code page 932 has nothing beyond U+FFFF: the pair becomes one '?', not two.
    bool put(char16_t, char16_t) { return write(kUnmappableByte); }
};

// The JIS row/cell of a code page 932 pair, or -1 when the pair lies outside
// the JIS rows.
int jisOfShiftJis(int code)
{
    // The pair 82 A0 gives 0x2422, both halves being JIS bytes.
    const unsigned jis = shiftJisToJis(unsigned(code) >> 8, unsigned(code) & 0xFF);
    return isJisByte(jis >> 8) && isJisByte(jis & 0xFF) ? int(jis) : -1;
}

class EucSink : public JapaneseSink {
public:
    using JapaneseSink::JapaneseSink;

    bool put(char16_t u)
    {
        // The test on u keeps a plain byte such as U+00B1 out of this case, although its code is
        // in the same range. U+FF71 has the code 0xB1 and becomes 8E B1.
        const int code = codeOf(u);
        if (u >= 0x100 && code >= 0xA0 && code <= 0xDF)
            return write(0x8E, std::uint8_t(code)); // half-width katakana
        if (code >= 0 && code < 0x100 && u < 0x100)
            return write(std::uint8_t(code));
        // What is left is a double-byte code or unmappable. Pairs outside the JIS rows end as '?'
        // too.
        const int jis = code >= 0x100 ? jisOfShiftJis(code) : -1;
        if (jis < 0)
            return write(kUnmappableByte);
        // EUC is the JIS pair with both high bits set: 24 22 becomes A4 A2.
        return write(std::uint8_t((jis >> 8) | 0x80), std::uint8_t(jis | 0x80));
    }
    bool put(char16_t, char16_t) { return write(kUnmappableByte); }
};

// JIS output: escapes around runs of double-byte characters. A string whose
// first character is double-byte gets no escape in front; the caller learns
// it from startsInKanjiMode(). No escape is added at the end.
class JisSink : public JapaneseSink {
public:
    JisSink(std::uint8_t *out, std::uint8_t *end, bool typedText, char kanjiInFinal, char kanjiOutFinal)
        : JapaneseSink(out, end, typedText), m_kanjiInFinal(std::uint8_t(kanjiInFinal)), m_kanjiOutFinal(std::uint8_t(kanjiOutFinal))
    {
    }

    bool put(char16_t u)
    {
        const int code = codeOf(u);
        const int jis = code >= 0x100 ? jisOfShiftJis(code) : -1;
        // Codes below 0x100 go out as one byte, half-width katakana with their 8-bit value.
        // Unmappable units and pairs outside the JIS rows become '?'.
        if (jis < 0)
            return single(code < 0 || code >= 0x100 ? kUnmappableByte : std::uint8_t(code));
        // An escape is due just when the mode changes. With 'B' as m_kanjiInFinal, A followed by
        // U+3042 gives 41 1B 24 42 24 22; U+3042 alone gives 24 22 and sets m_startsInKanji.
        if (!m_kanji) {
            if (!m_started)
                m_startsInKanji = true;
            else if (!write(0x1B, '$', m_kanjiInFinal))
                return false;
            m_kanji = true;
        }
        m_started = true;
        return write(std::uint8_t(jis >> 8), std::uint8_t(jis));
    }
    bool put(char16_t, char16_t) { return single(kUnmappableByte); }
    bool putAscii(const std::uint8_t *p, std::size_t k)
    {
        // An empty run must not leave kanji mode, or it would add an escape with nothing behind
        // it.
        if (k == 0)
            return true;
        // The escape goes first: without it a reader would take the ASCII bytes for halves of
        // kanji.
        if (!leaveKanji())
            return false;
        m_started = true;
        return JapaneseSink::putAscii(p, k);
    }
    bool startsInKanjiMode() const { return m_startsInKanji; }

private:
    bool leaveKanji()
    {
        if (!m_kanji)
            return true;
        m_kanji = false;
        return write(0x1B, '(', m_kanjiOutFinal);
    }
    bool single(std::uint8_t b)
    {
        if (!leaveKanji())
            return false;
        m_started = true;
        return write(b);
    }

    std::uint8_t m_kanjiInFinal;
    std::uint8_t m_kanjiOutFinal;
    // The mode at the output position. m_started tells the first character from later ones, and
    // m_startsInKanji keeps its mode for finish() to report.
    bool m_kanji = false;
    bool m_started = false;
    bool m_startsInKanji = false;
};

// --- sources: each cuts its bytes as its code's classifier does ------------

// The loop the byte codes share: runs of bytes below 0x80 stand for
// themselves; readChar takes the character at a byte >= 0x80 and returns its
// byte count, 0 when the output is full.
template <class Sink, class ReadChar>
bool readBytes(const std::uint8_t *p, std::size_t n, Sink &sink, ReadChar readChar)
{
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            const std::size_t end = asciiRunEnd<false>(p, i, n);
            if (!sink.putAscii(p + i, end - i))
                return false;
            i = end;
            continue;
        }
        // Zero means a full output, so a reader that consumes bytes without writing, as readUtf8()
        // does for a byte order mark, must still return their count.
        const std::size_t length = readChar(p + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

template <class Sink>
bool readShiftJis(const std::uint8_t *p, std::size_t n, Sink &sink)
{
    return readBytes(p, n, sink, [&sink](const std::uint8_t *q, std::size_t left) -> std::size_t {
        // The length is tested before q[1] is touched. A lead byte without a valid trail is taken
        // alone, and the byte after it is then read afresh.
        if (isShiftJisLead(q[0]) && left >= 2 && isShiftJisTrail(q[1]))
            return sink.put(Cp932::decodeDouble(q[0], q[1])) ? 2 : 0;
        // 0xA0..0xDF go through the code page as half-width katakana; other single bytes take the
        // classifier's common rule for stray bytes.
        return sink.put(q[0] >= 0xA0 && q[0] <= 0xDF ? Cp932::decodeSingle(q[0])
                                                     : decodeSingleByte(TextCode::ShiftJis, q[0]))
                   ? 1
                   : 0;
    });
}

template <class Sink>
bool readEuc(const std::uint8_t *p, std::size_t n, Sink &sink)
{
    return readBytes(p, n, sink, [&sink](const std::uint8_t *q, std::size_t left) -> std::size_t {
        if (left >= 2 && isEucByte(q[0]) && isEucByte(q[1]))
            return sink.put(decodeEucPair(q[0], q[1])) ? 2 : 0;
        // The prefix is dropped and the second byte decoded like a Shift-JIS single: 8E B1 gives
        // U+FF71.
        if (left >= 2 && q[0] == 0x8E && q[1] >= 0xA0 && q[1] <= 0xDF)
            return sink.put(Cp932::decodeSingle(q[1])) ? 2 : 0;
        return sink.put(decodeSingleByte(TextCode::Euc, q[0])) ? 1 : 0;
    });
}

template <class Sink>
bool readJis(const std::uint8_t *p, std::size_t n, std::uint16_t state, Sink &sink)
{
    // A piece cut from the middle of a JIS text can begin inside a kanji run; the caller tells so
    // in state.
    bool kanji = state & LineStartState::JisKanjiMode;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        // Escapes produce no output. The second byte alone sets the mode, '$' for kanji and '('
        // for single bytes; the third is skipped unread.
        if (b == 0x1B && n - i >= 3 && (p[i + 1] == '$' || p[i + 1] == '(')) {
            kanji = p[i + 1] == '$';
            i += 3;
            continue;
        }
        bool ok;
        // In kanji mode two bytes are a pair whatever their values. An odd last byte drops to the
        // single-byte cases.
        if (kanji && n - i >= 2) {
            ok = sink.put(decodeJisPair(b, p[i + 1]));
            // An ESC that starts no escape must stay out of this case: the run would end where it
            // began and the loop would not advance. It goes out as a unit of its own below.
            i += 2;
        } else if (b < 0x80 && b != 0x1B) {
            const std::size_t end = asciiRunEnd<true>(p, i, n);
            ok = sink.putAscii(p + i, end - i);
            i = end;
        } else {
            ok = sink.put(char16_t(b));
            ++i;
        }
        if (!ok)
            return false;
    }
    return true;
}

template <class Sink>
bool readUtf8(const std::uint8_t *p, std::size_t n, Sink &sink)
{
    return readBytes(p, n, sink, [&sink](const std::uint8_t *q, std::size_t left) -> std::size_t {
        const ClassifiedChar c = classifyUtf8(q, left);
        // Consumed without output, wherever the classifier reports it.
        if (c.charClass == CharClass::Utf8Bom)
            return c.length;
        if (c.charClass == CharClass::Single)
            return sink.put(decodeSingleByte(TextCode::Utf8, q[0])) ? 1 : 0;
        char16_t units[2];
        // A return of 2 means the sequence lies beyond U+FFFF and fills both units as a surrogate
        // pair.
        const bool ok = decodeUtf8Sequence(q, c.length, units) == 2 ? sink.put(units[0], units[1]) : sink.put(units[0]);
        return ok ? c.length : 0;
    });
}

template <bool BigEndian, class Sink>
bool readUtf16(const std::uint8_t *p, std::size_t n, Sink &sink)
{
    std::size_t i = 0;
    for (; n - i >= 2; i += 2) {
        const char16_t u = char16_t(utf16UnitAt<BigEndian>(p + i));
        // Dropped at any position, not just at the start of the text.
        if (u == 0xFEFF)
            continue;
        bool ok;
        // The following unit is not checked here; what a wrong pair turns into is up to the sink.
        // This step and the loop's own make the four bytes.
        if (u >= 0xD800 && u <= 0xDBFF && n - i >= 4) {
            ok = sink.put(u, char16_t(utf16UnitAt<BigEndian>(p + i + 2)));
            i += 2;
        } else {
            ok = sink.put(u);
        }
        if (!ok)
            return false;
    }
    // A lone last byte is a control byte: it keeps its value.
    return i == n || sink.put(char16_t(p[i]));
}

template <class Sink>
bool readSource(TextCode code, const std::uint8_t *p, std::size_t n, std::uint16_t state, Sink &sink)
{
    // Only JIS carries a mode from one piece to the next, so the other readers do without state.
    switch (code) {
    case TextCode::Jis: return readJis(p, n, state, sink);
    case TextCode::Euc: return readEuc(p, n, sink);
    case TextCode::Utf8: return readUtf8(p, n, sink);
    case TextCode::Utf16Le: return readUtf16<false>(p, n, sink);
    case TextCode::Utf16Be: return readUtf16<true>(p, n, sink);
    default: return readShiftJis(p, n, sink);
    }
}

// Shift-JIS to UTF-16 LE into an output that surely fits (two bytes a source
// byte): the conversion that big selections go through, in a loop of its own.
// The same result as readShiftJis into a Utf16Sink.
std::uint8_t *readShiftJisIntoRoomyUtf16(const std::uint8_t *p, std::size_t n, std::uint8_t *out)
{
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // The load needs sixteen source bytes, and a first byte below 0x80 makes sure that the
        // step advances by at least one.
        if (n - i >= 16 && p[i] < 0x80) {
            // All sixteen are widened; the units past the first byte >= 0x80
            // are written again below, and they fit: the output is never
            // ahead of two bytes a source byte.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), _mm_unpackhi_epi8(v, zero));
            const int mask = _mm_movemask_epi8(v);
            // Bit k of the mask is the high bit of byte k. Three letters followed by 0x82 make bit
            // 3 the lowest set, so i moves by 3 and out by 6. Zero is handled apart because the
            // builtin is undefined for it.
            const std::size_t ascii = mask ? std::size_t(__builtin_ctz(unsigned(mask))) : 16;
            i += ascii;
            out += 2 * ascii;
            continue;
        }
#endif
        const std::uint8_t b = p[i];
        char16_t u;
        if (b < 0x80) {
            u = b;
            ++i;
        } else if (isShiftJisLead(b) && n - i >= 2 && isShiftJisTrail(p[i + 1])) {
            u = Cp932::decodeDouble(b, p[i + 1]);
            i += 2;
        } else {
            // The choice readShiftJis() makes for single bytes; a change to one has to be made in
            // both.
            u = b >= 0xA0 && b <= 0xDF ? Cp932::decodeSingle(b) : decodeSingleByte(TextCode::ShiftJis, b);
            ++i;
        }
        std::memcpy(out, &u, 2);
        out += 2;
    }
    return out;
}

template <class Sink>
TranscodeResult finish(Sink &sink, bool complete, std::uint8_t *output, std::uint8_t *end, int terminatorSize)
{
    std::uint8_t *o = sink.position();
    // Converted text that leaves no room for the terminator counts as a failure as well.
    if (!complete || end - o < terminatorSize)
        return {};
    std::memset(o, 0, std::size_t(terminatorSize));
    // The size includes the terminator; transcodeBytes() takes it off again.
    return {o + terminatorSize - output, sink.startsInKanjiMode()};
}

TextCode rulesOf(TextCode code, TextCode fallback)
{
    return ruleTextCode(textCodeFromValue(int(code)), fallback);
}

} // namespace

TranscodeResult transcodeText(const std::uint8_t *source, qsizetype length, TextCode from, TextCode to,
                              std::uint8_t *output, qsizetype capacity, const TranscodeOptions &options)
{
    // Has to come before length turns into an unsigned count.
    if (length < 0 || capacity < 0)
        return {};
    const TextCode sourceRules = rulesOf(from, options.fallback);
    const TextCode targetRules = rulesOf(to, options.fallback);
    const int terminatorSize = isUtf16(targetRules) ? 2 : 1;
    std::uint8_t *end = output + capacity;
    const auto n = std::size_t(length);

    // Equal rules mean a byte copy: nothing is decoded, so byte order marks, broken sequences and
    // JIS escapes stay as they are, and the initial state plays no part.
    if (sourceRules == targetRules) {
        if (capacity < length + terminatorSize)
            return {};
        // An empty source may come with a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (length > 0)
            std::memcpy(output, source, n);
        std::memset(output + length, 0, std::size_t(terminatorSize));
        return {length + terminatorSize, false};
    }
    // The fast loop has no bounds checks, so this condition is its guarantee: at most one unit a
    // source byte plus the terminator, 8 bytes for a source of 3.
    if (sourceRules == TextCode::ShiftJis && targetRules == TextCode::Utf16Le && capacity >= 2 * length + 2) {
        std::uint8_t *o = readShiftJisIntoRoomyUtf16(source, n, output);
        o[0] = o[1] = 0;
        return {o + 2 - output, false};
    }
    const bool typedText = isUtf16(sourceRules);
    // The lambda owns its copy of the sink, and readSource() and finish() share that copy: the end
    // position and the kanji flag are read from the object that was written to.
    auto run = [&](auto sink) {
        const bool complete = readSource(sourceRules, source, n, options.initialState, sink);
        return finish(sink, complete, output, end, terminatorSize);
    };
    switch (targetRules) {
    case TextCode::Utf16Le: return run(Utf16Sink<false>(output, end));
    case TextCode::Utf16Be: return run(Utf16Sink<true>(output, end));
    case TextCode::Utf8: return run(Utf8Sink(output, end));
    case TextCode::Euc: return run(EucSink(output, end, typedText));
    case TextCode::Jis: return run(JisSink(output, end, typedText, options.kanjiInFinal, options.kanjiOutFinal));
    default: return run(ShiftJisSink(output, end, typedText));
    }
}

// The largest output a source of this length can need, terminator included. transcodeBytes()
// allocates exactly this and asserts that it sufficed, so a sink that writes more per character
// needs a larger factor here.
qsizetype transcodeCapacity(TextCode from, TextCode to, qsizetype length)
{
    const TextCode sourceRules = rulesOf(from, TextCode::ShiftJis);
    const TextCode targetRules = rulesOf(to, TextCode::ShiftJis);
    const qsizetype terminatorSize = isUtf16(targetRules) ? 2 : 1;
    if (from == to || sourceRules == targetRules)
        return terminatorSize + length;
    switch (targetRules) {
    case TextCode::Jis:
    case TextCode::Utf8:
        // For UTF-8, one half-width katakana byte becomes three. For JIS the escapes count: a
        // double-byte character and a letter in Shift-JIS are 3 bytes and may grow to 3 + 2 and 3
        // + 1, which is 9.
        return terminatorSize + 3 * length;
    case TextCode::Utf16Le:
    case TextCode::Utf16Be:
        // A source byte yields at most one unit of two bytes.
        return terminatorSize + 2 * length;
    case TextCode::Euc:
        // A half-width katakana byte of Shift-JIS doubles to 8E and itself, while a UTF-16 unit
        // has two bytes already and needs no more than two.
        return terminatorSize + (isUtf16(sourceRules) ? length : 2 * length);
    default:
        // Shift-JIS needs no more bytes for a character than the other codes do: two for a pair,
        // one for a single.
        return terminatorSize + length;
    }
}

QByteArray transcodeBytes(QByteArrayView source, TextCode from, TextCode to, const TranscodeOptions &options,
                          bool *startsInKanjiMode)
{
    // Auto on either side follows the fallback; the capacity must see that.
    const TextCode sourceRules = rulesOf(from, options.fallback);
    const TextCode targetRules = rulesOf(to, options.fallback);
    QByteArray out(transcodeCapacity(sourceRules, targetRules, source.size()), Qt::Uninitialized);
    const TranscodeResult result =
        transcodeText(reinterpret_cast<const std::uint8_t *>(source.data()), source.size(), sourceRules, targetRules,
                      reinterpret_cast<std::uint8_t *>(out.data()), out.size(), options);
    Q_ASSERT_X(result.ok(), "transcodeBytes", "transcodeCapacity must always suffice");
    if (startsInKanjiMode)
        *startsInKanjiMode = result.startsInKanjiMode;
    // Takes the terminator off the length. A failed conversion gives an empty array, not a partial
    // text.
    out.truncate(result.ok() ? result.size - (isUtf16(targetRules) ? 2 : 1) : 0);
    return out;
}

QString decodeText(QByteArrayView source, TextCode from, const TranscodeOptions &options)
{
    const QByteArray units = transcodeBytes(source, from, TextCode::Utf16Le, options);
    // The units are copied into the string, so the temporary array may go; two bytes make one
    // unit.
    return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
}

QByteArray encodeText(QStringView text, TextCode to, const TranscodeOptions &options, bool *startsInKanjiMode)
{
    // On the little-endian host the string's memory already is UTF-16 LE, so it is passed on as
    // bytes without a copy.
    const QByteArrayView bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return transcodeBytes(bytes, TextCode::Utf16Le, to, options, startsInKanjiMode);
}

// Drops the escapes and rewrites pairs within the same buffer: 1B 24 42 24 22 becomes 82 A0. An
// escape shrinks to nothing and the other steps keep their length, so out does not pass i and no
// unread byte is overwritten.
void jisToShiftJisInPlace(QByteArray &text)
{
    // The text ends at its first NUL; what follows is cut off.
    text.truncate(qsizetype(qstrnlen(text.constData(), size_t(text.size()))));
    char *s = text.data();
    const qsizetype n = text.size();
    bool twoByte = false;
    qsizetype out = 0;
    for (qsizetype i = 0; i < n;) {
        const auto b = std::uint8_t(s[i]);
        if (b == 0x1B && n - i >= 3 && (s[i + 1] == '$' || s[i + 1] == '(')) {
            twoByte = s[i + 1] == '$';
            i += 3;
            continue;
        }
        // Stricter than readJis(): both bytes must be JIS bytes, so a line break inside a kanji
        // run is copied as it is and does not shift the pairs after it.
        if (twoByte && n - i >= 2 && isJisByte(b) && isJisByte(std::uint8_t(s[i + 1]))) {
            const unsigned sjis = jisToShiftJis(b, std::uint8_t(s[i + 1]));
            s[out++] = char(sjis >> 8);
            s[out++] = char(sjis);
            i += 2;
            continue;
        }
        s[out++] = s[i++];
    }
    text.truncate(out);
}

void eucToShiftJisInPlace(QByteArray &text)
{
    text.truncate(qsizetype(qstrnlen(text.constData(), size_t(text.size()))));
    char *s = text.data();
    const qsizetype n = text.size();
    qsizetype out = 0;
    // Hides the function of the same name within this body.
    auto isEucByte = [](std::uint8_t b) { return b >= 0xA1 && b <= 0xFE; };
    for (qsizetype i = 0; i < n;) {
        const auto b = std::uint8_t(s[i]);
        // The prefix goes and the byte behind it stays without a range check: 8E B1 becomes B1. An
        // 8E at the very end is copied.
        if (b == 0x8E && n - i >= 2) {
            s[out++] = s[i + 1];
            i += 2;
        } else if (isEucByte(b) && n - i >= 2 && isEucByte(std::uint8_t(s[i + 1]))) {
            // Without their high bits the bytes are a JIS pair: A4 A2 gives 24 22 and then 82 A0.
            const unsigned sjis = jisToShiftJis(b & 0x7F, std::uint8_t(s[i + 1]) & 0x7F);
            s[out++] = char(sjis >> 8);
            s[out++] = char(sjis);
            i += 2;
        } else {
            s[out++] = s[i++];
        }
    }
    text.truncate(out);
}

// Swaps the two bytes of each unit up to the first zero unit, which ends the text.
void swapUtf16InPlace(QByteArray &text)
{
    char *s = text.data();
    qsizetype i = 0;
    for (; text.size() - i >= 2; i += 2) {
        if (s[i] == 0 && s[i + 1] == 0)
            break;
        std::swap(s[i], s[i + 1]);
    }
    // At least two bytes are left just when the loop stopped at a zero unit, and the text is cut
    // there. Otherwise an odd last byte may remain, unswapped.
    if (text.size() - i >= 2)
        text.truncate(i);
}

} // namespace vexo
