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
          m_lastControl(_mm_set1_epi8(0x1F))
    {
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

    __m128i m_tab, m_lf, m_ff, m_cr, m_sub, m_esc, m_space, m_lastControl;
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

} // namespace vexo::detail
