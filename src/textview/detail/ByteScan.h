#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scans for the end of byte runs that every byte code treats alike, sixteen
// bytes at a time: most text is long runs of ASCII, and detection and
// conversion spend their time stepping over them.
namespace vexo::detail {

// What a scan stops at.
enum class ByteStop {
    HighBit,          // a byte >= 0x80
    HighBitOrEscape,  // a byte >= 0x80 or ESC (the start of a JIS escape)
    NotPrintable,     // a byte outside 0x20..0x7F
    Control,          // a byte below 0x20 other than TAB, LF, FF, CR, SUB and ESC
    NotOneColumn,     // a byte >= 0x80, TAB, LF, FF, CR, SUB or ESC: not a one-byte, one-column
                      // character once control bytes are known to be in the text
    BelowSpace,       // a byte below 0x20
    BelowSpaceOrSs2,  // a byte below 0x20 or 0x8E (the EUC single shift of half-width kana)
    Escape,           // ESC
    ShiftJisLead,     // a byte that can lead a Shift-JIS pair: 0x81..0x9F, 0xE0..0xFC
    EucLead,          // a byte that can lead an EUC pair: 0xA1..0xFE
};

constexpr bool stopsAt(ByteStop stop, std::uint8_t b)
{
    switch (stop) {
    case ByteStop::HighBit: return b >= 0x80;
    case ByteStop::HighBitOrEscape: return b >= 0x80 || b == 0x1B;
    case ByteStop::NotPrintable: return b < 0x20 || b >= 0x80;
    case ByteStop::Control:
        return b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B;
    case ByteStop::NotOneColumn:
        return b >= 0x80 || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == 0x1A || b == 0x1B;
    case ByteStop::BelowSpace: return b < 0x20;
    case ByteStop::BelowSpaceOrSs2: return b < 0x20 || b == 0x8E;
    case ByteStop::Escape: return b == 0x1B;
    case ByteStop::ShiftJisLead: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case ByteStop::EucLead: return b >= 0xA1 && b <= 0xFE;
    }
    return true;
}

#if defined(__SSE2__)
// The bytes a scan compares with, as vectors made once a scan: an
// unoptimised build would otherwise make them again for every 16 bytes.
template <ByteStop Stop>
class StopMask {
public:
    StopMask()
        : m_tab(_mm_set1_epi8('\t')),
          m_lf(_mm_set1_epi8('\n')),
          m_ff(_mm_set1_epi8('\f')),
          m_cr(_mm_set1_epi8('\r')),
          m_sub(_mm_set1_epi8(0x1A)),
          m_esc(_mm_set1_epi8(0x1B)),
          m_space(_mm_set1_epi8(0x20)),
          m_lastControl(_mm_set1_epi8(0x1F)),
          m_ss2(_mm_set1_epi8(char(0x8E)))
    {
    }

    // 0xFF for each byte of v in lo..hi.
    template <std::uint8_t Lo, std::uint8_t Hi>
    static __m128i inRange(__m128i v)
    {
        // Shifted so that lo is the smallest signed byte: one signed compare.
        const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - Lo)));
        return _mm_cmplt_epi8(shifted, _mm_set1_epi8(char(Hi - Lo + 1 - 0x80)));
    }

    // Bit k set when the scan stops at byte k of v.
    int operator()(__m128i v) const
    {
        switch (Stop) {
        case ByteStop::HighBit:
            return _mm_movemask_epi8(v);
        case ByteStop::HighBitOrEscape:
            return _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, m_esc)));
        case ByteStop::NotPrintable:
            // Signed: the bytes >= 0x80 are negative, so below 0x20 too.
            return _mm_movemask_epi8(_mm_cmplt_epi8(v, m_space));
        case ByteStop::Control: {
            const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, m_lastControl), v);
            return _mm_movemask_epi8(_mm_andnot_si128(lineOrEscape(v), below));
        }
        case ByteStop::NotOneColumn:
            return _mm_movemask_epi8(_mm_or_si128(lineOrEscape(v), v));
        case ByteStop::BelowSpace:
            return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, m_lastControl), v));
        case ByteStop::BelowSpaceOrSs2:
            return _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, m_lastControl), v), _mm_cmpeq_epi8(v, m_ss2)));
        case ByteStop::Escape:
            return _mm_movemask_epi8(_mm_cmpeq_epi8(v, m_esc));
        case ByteStop::ShiftJisLead:
            return _mm_movemask_epi8(_mm_or_si128(inRange<0x81, 0x9F>(v), inRange<0xE0, 0xFC>(v)));
        case ByteStop::EucLead:
            return _mm_movemask_epi8(inRange<0xA1, 0xFE>(v));
        }
        return 0xFFFF;
    }

private:
    // TAB, LF, FF, CR, SUB and ESC.
    __m128i lineOrEscape(__m128i v) const
    {
        __m128i hit = _mm_cmpeq_epi8(v, m_tab);
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_lf));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_ff));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_cr));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_sub));
        return _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_esc));
    }

    __m128i m_tab, m_lf, m_ff, m_cr, m_sub, m_esc, m_space, m_lastControl, m_ss2;
};
#endif

// The first position from i on whose byte the scan stops at, or n.
template <ByteStop Stop>
inline std::size_t scanBytes(const std::uint8_t *p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    if (n - i >= 16) {
        const StopMask<Stop> stopMask;
        do {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const int mask = stopMask(v);
            if (mask)
                return i + std::size_t(__builtin_ctz(unsigned(mask)));
            i += 16;
        } while (n - i >= 16);
    }
#endif
    while (i < n && !stopsAt(Stop, p[i]))
        ++i;
    return i;
}

// Bit k set when the scan stops at p[k], for the 16 bytes at p.
template <ByteStop Stop>
inline unsigned stopBits16(const std::uint8_t *p)
{
#if defined(__SSE2__)
    const StopMask<Stop> stopMask;
    return unsigned(stopMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
#else
    unsigned bits = 0;
    for (int k = 0; k < 16; ++k)
        bits |= unsigned(stopsAt(Stop, p[k])) << k;
    return bits;
#endif
}

// The same for the 64 bytes at p: a block whose stops a walk can take one by
// one without scanning again.
template <ByteStop Stop>
inline std::uint64_t stopBits64(const std::uint8_t *p)
{
#if defined(__SSE2__)
    const StopMask<Stop> stopMask;
    std::uint64_t bits = 0;
    for (int k = 0; k < 64; k += 16)
        bits |= std::uint64_t(unsigned(stopMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k))))) << k;
    return bits;
#else
    std::uint64_t bits = 0;
    for (int k = 0; k < 64; ++k)
        bits |= std::uint64_t(stopsAt(Stop, p[k])) << k;
    return bits;
#endif
}

} // namespace vexo::detail
