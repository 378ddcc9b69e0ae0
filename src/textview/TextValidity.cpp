/*
 * Judges from raw bytes alone which text codes a piece of data could be in. Three walkers step
 * through it character by character and stop at the first sequence their code forbids, so success
 * means not ruled out rather than proved: plain ASCII passes them all. The search for long UTF-8
 * sequences wants positive evidence instead, and the mark checks compare fixed prefixes. Nothing
 * is kept between calls.
 */
#include "textview/TextValidity.h"

#include "textview/TextClassifier.h"

namespace vexo {

namespace {

bool isLineEnd(std::uint8_t b)
{
    return b == '\n' || b == '\f' || b == '\r' || b == 0x1A;
}

} // namespace

bool looksLikeShiftJis(const std::uint8_t *bytes, std::size_t n)
{
    std::size_t i = 0;
    // The unsigned subtraction cannot wrap, because a step takes at most the two bytes known to
    // remain. A lone last byte goes unchecked: 0x82 by itself passes.
    while (n - i >= 2) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            if (isLineEnd(b))
                return true;
            ++i;
        } else if (isShiftJisLead(b)) {
            const std::uint8_t trail = bytes[i + 1];
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
                return false;
            i += 2;
        } else if (b >= 0xA0 && b <= 0xDF) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool looksLikeEuc(const std::uint8_t *bytes, std::size_t n)
{
    std::size_t i = 0;
    while (n - i >= 2) {
        const std::uint8_t b = bytes[i];
        const std::uint8_t trail = bytes[i + 1];
        if (b < 0x80) {
            if (isLineEnd(b))
                return true;
            ++i;
        } else if (b >= 0xA1 && b <= 0xFE) {
            if (trail < 0xA1 || trail > 0xFE)
                return false;
            i += 2;
        } else if (b == 0x8E) {
            if (trail < 0xA0 || trail > 0xDF)
                return false;
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool looksLikeUtf8(const std::uint8_t *bytes, std::size_t n)
{
    std::size_t i = 0;
    // Five or fewer remaining bytes are accepted unread, so very short input always passes.
    while (n - i >= 6) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            if (isLineEnd(b))
                return true;
            ++i;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(utf8SequenceLength(b));
        if (length < 2 || length > n - i)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

bool holdsLongUtf8Sequence(const std::uint8_t *bytes, std::size_t n)
{
    // Advances by single bytes, not characters, so bytes that fit no sequence are passed over: 41
    // FF E3 81 82 succeeds at i = 2.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80 && isLineEnd(b))
            return false;
        const int length = utf8SequenceLength(b);
        // A sequence cut off by the end of the data is no evidence.
        if (length < 3 || std::size_t(length) > n - i)
            continue;
        bool whole = true;
        for (int k = 1; k < length && whole; ++k)
            whole = (bytes[i + std::size_t(k)] & 0xC0) == 0x80;
        if (whole)
            return true;
    }
    return false;
}

bool startsWithUtf16LeBom(const std::uint8_t *bytes, std::size_t n)
{
    // Testing n first keeps shorter or empty data from being read.
    return n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

bool startsWithUtf16BeBom(const std::uint8_t *bytes, std::size_t n)
{
    return n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
}

bool startsWithUtf8Bom(const std::uint8_t *bytes, std::size_t n)
{
    return n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

} // namespace vexo
