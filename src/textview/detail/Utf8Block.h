#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What the layout needs to know of 64 bytes of UTF-8, as bit masks (bit k
// for byte k), so that it can take a run of characters, count its columns and
// find where a row fills without classifying one character at a time.
namespace vexo::detail {

constexpr int kUtf8BlockBytes = 64;

// The block must start at a character boundary. Bytes are taken as the
// classifier steps through them: a lead byte with its continuation bytes is
// one character of two columns, any other byte below 0x80 one of one column.
// What the masks cannot follow is an event, left to the classifier: control
// bytes, leads of EF and above (byte-order marks and half-width kana, which
// take fewer columns, and 4- to 6-byte sequences), leads without all their
// continuation bytes and continuation bytes without a lead.
struct Utf8Block {
    std::uint64_t starts = 0;  // bytes that start a character (no continuation byte)
    std::uint64_t columns = 0; // a bit per column: at a start, and after a lead byte for its second column
    std::uint64_t events = 0;  // characters the classifier must take
    int usable = 0;            // bytes before the first sequence that runs past the block
};

// The n low bits, 0 <= n <= 64; without a branch, as n is as often 64 as
// not.
inline std::uint64_t lowBits(int n)
{
    return (std::uint64_t(n < 64) << (n & 63)) - 1;
}

inline int popcount64(std::uint64_t x)
{
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    // Without the instruction std::popcount calls the runtime library.
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
#endif
}

// The position of set bit number n (0 = the lowest); x has more than n set
// bits.
inline int nthSetBit(std::uint64_t x, int n)
{
    // Bytes whose bits come before the wanted one are skipped whole.
    std::uint64_t perByte = x - ((x >> 1) & 0x5555555555555555u);
    perByte = (perByte & 0x3333333333333333u) + ((perByte >> 2) & 0x3333333333333333u);
    perByte = (perByte + (perByte >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    int shift = 0;
    for (;; shift += 8) {
        const int inByte = int((perByte >> shift) & 0xFF);
        if (n < inByte)
            break;
        n -= inByte;
    }
    std::uint64_t rest = x >> shift;
    for (; n > 0; --n)
        rest &= rest - 1;
    return shift + std::countr_zero(rest);
}

// Whether the EF lead at p (an event of the masks) starts a character the
// masks count right: two columns, its two continuation bytes after it, not
// a byte-order mark (EF BB BF) and no half-width kana (EF BD A1..BF, EF BE
// 80..9F). Most of them are full-width punctuation and letters (EF BC xx,
// EF BD 80..A0). p[1] and p[2] must be readable.
inline bool isPlainUtf8Ef(const std::uint8_t *p)
{
    const std::uint8_t second = p[1];
    if ((second & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || second == 0xBB || second == 0xBE)
        return false;
    return second != 0xBD || p[2] <= 0xA0;
}

// The masks of 64 bytes at p; all 64 must be readable.
inline Utf8Block classifyUtf8Block(const std::uint8_t *p)
{
    std::uint64_t high = 0; // bit 7: >= 0x80
    std::uint64_t bit6 = 0; // with bit 7: a lead byte, else a continuation byte
    std::uint64_t bit5 = 0; // with bits 7 and 6: a lead of 3 bytes or more
    std::uint64_t fromEf = 0; // >= 0xEF, or below 0x80
#if defined(__SSE2__)
    const __m128i belowEf = _mm_set1_epi8(char(0xEE));
    for (int k = 0; k < kUtf8BlockBytes; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        // Adding a byte to itself moves its next bit into the sign bit.
        const __m128i v2 = _mm_add_epi8(v, v);
        const __m128i v4 = _mm_add_epi8(v2, v2);
        high |= std::uint64_t(unsigned(_mm_movemask_epi8(v))) << k;
        bit6 |= std::uint64_t(unsigned(_mm_movemask_epi8(v2))) << k;
        bit5 |= std::uint64_t(unsigned(_mm_movemask_epi8(v4))) << k;
        // Signed: 0xEF..0xFF are -17..-1, the bytes below 0x80 positive.
        fromEf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, belowEf)))) << k;
    }
#else
    for (int k = 0; k < kUtf8BlockBytes; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << k;
        high |= p[k] & 0x80 ? bit : 0;
        bit6 |= p[k] & 0x40 ? bit : 0;
        bit5 |= p[k] & 0x20 ? bit : 0;
        fromEf |= p[k] >= 0xEF || p[k] < 0x80 ? bit : 0;
    }
#endif
    const std::uint64_t continuation = high & ~bit6;
    const std::uint64_t lead = high & bit6;
    const std::uint64_t lead3 = lead & bit5;
    const std::uint64_t lead2 = lead & ~bit5;
    const std::uint64_t control = ~(high | bit6 | bit5);
    const std::uint64_t next = continuation >> 1;
    const std::uint64_t nextTwo = next & (continuation >> 2);
    // A sequence that runs past the block starts at byte 62 or 63. Looked up
    // rather than branched on: which of them it is varies block to block.
    const unsigned crossing = unsigned(((lead2 >> 63) << 1) | ((lead3 >> 62) & 3));
    static constexpr std::int8_t kUsable[4] = {kUtf8BlockBytes, 62, 63, 62};

    Utf8Block block;
    block.usable = kUsable[crossing];
    block.starts = ~continuation;
    block.columns = block.starts | (lead << 1);
    const std::uint64_t unfinished = (lead2 & ~next) | (lead3 & ~nextTwo);
    // A lead from 0xEF on is an event and vouches for no continuation byte:
    // most of them do not take two (0xFE, 0xFF take none). A lead of three
    // takes the byte two after it only when the one between is a
    // continuation byte too.
    const std::uint64_t vouching = lead & ~fromEf;
    const std::uint64_t stray =
        continuation & ~((vouching << 1) | ((vouching & bit5) << 2 & continuation << 1));
    block.events = (control | (fromEf & high) | unfinished | stray) & lowBits(block.usable);
    return block;
}

// Fewer masks for the rows of a run of UTF-8 that the layout takes 64 bytes
// at a time, block after block, each byte checked against the one or two
// before it: where a sequence crosses from one block into the next, the
// bytes of both are at hand.
//
// In well-formed text of one- to three-byte characters, the continuation
// bytes are exactly the bytes one after a lead or two after a lead of three
// bytes, and the characters take a column for each byte but the third of a
// sequence. Where that does not hold, and at bytes below 0x20 or from 0xEF
// on, the block has an event.
struct Utf8RunBlock {
    std::uint64_t events = 0; // bytes the classifier must look at
    std::uint64_t third = 0;  // bytes two after a lead of three bytes or more: they take no column
};

// The 64 bytes at p. With runStartsHere the bytes before p are taken for
// ASCII (and are not read): a continuation byte at the start is an event.
// Otherwise p[-2] and p[-1] must be readable.
inline Utf8RunBlock classifyUtf8Run(const std::uint8_t *p, bool runStartsHere)
{
    Utf8RunBlock block;
#if defined(__SSE2__)
    const __m128i signBit = _mm_set1_epi8(char(0x80));
    const __m128i belowLead = _mm_set1_epi8(char(0xC0));
    const __m128i leadFlipped = _mm_set1_epi8(0x3F);   // >= 0xC0, sign bit flipped
    const __m128i lead3Flipped = _mm_set1_epi8(0x5F);  // >= 0xE0, sign bit flipped
    // x + 0x91 is signed below 0xB1 exactly for x < 0x20 or x >= 0xEF.
    const __m128i outsideShift = _mm_set1_epi8(char(0x91));
    const __m128i outsideLimit = _mm_set1_epi8(char(0xB1));
    for (int k = 0; k < kUtf8BlockBytes; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        __m128i one, two; // the bytes one and two before
        if (k == 0 && runStartsHere) {
            one = _mm_slli_si128(v, 1);
            two = _mm_slli_si128(v, 2);
        } else {
            one = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k - 1));
            two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k - 2));
        }
        // Signed: 0x80..0xBF are the bytes below 0xC0 that are negative.
        const __m128i continuation = _mm_cmplt_epi8(v, belowLead);
        const __m128i afterLead = _mm_cmpgt_epi8(_mm_xor_si128(one, signBit), leadFlipped);
        const __m128i afterLead3 = _mm_cmpgt_epi8(_mm_xor_si128(two, signBit), lead3Flipped);
        const __m128i misplaced = _mm_xor_si128(continuation, _mm_or_si128(afterLead, afterLead3));
        const __m128i outside = _mm_cmplt_epi8(_mm_add_epi8(v, outsideShift), outsideLimit);
        block.events |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(misplaced, outside)))) << k;
        block.third |= std::uint64_t(unsigned(_mm_movemask_epi8(afterLead3))) << k;
    }
#else
    for (int k = 0; k < kUtf8BlockBytes; ++k) {
        const int before = runStartsHere ? k : kUtf8BlockBytes;
        const std::uint8_t one = before >= 1 ? p[k - 1] : 0;
        const std::uint8_t two = before >= 2 ? p[k - 2] : 0;
        const bool continuation = (p[k] & 0xC0) == 0x80;
        const bool afterLead3 = two >= 0xE0;
        const bool misplaced = continuation != (one >= 0xC0 || afterLead3);
        const std::uint64_t bit = std::uint64_t(1) << k;
        block.events |= misplaced || p[k] < 0x20 || p[k] >= 0xEF ? bit : 0;
        block.third |= afterLead3 ? bit : 0;
    }
#endif
    return block;
}

} // namespace vexo::detail
