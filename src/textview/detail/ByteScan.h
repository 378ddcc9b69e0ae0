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
};

constexpr bool stopsAt(ByteStop stop, std::uint8_t b)
{
    switch (stop) {
    case ByteStop::HighBit: return b >= 0x80;
    case ByteStop::HighBitOrEscape: return b >= 0x80 || b == 0x1B;
    case ByteStop::NotPrintable: return b < 0x20 || b >= 0x80;
    case ByteStop::Control:
        return b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B;
    }
    return true;
}

#if defined(__SSE2__)
template <ByteStop Stop>
inline int stopMask(__m128i v)
{
    switch (Stop) {
    case ByteStop::HighBit:
        return _mm_movemask_epi8(v);
    case ByteStop::HighBitOrEscape:
        return _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1B))));
    case ByteStop::NotPrintable:
        // Signed: the bytes >= 0x80 are negative, so below 0x20 too.
        return _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    case ByteStop::Control: {
        const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
        __m128i allowed = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8('\f')));
        allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1A)));
        allowed = _mm_or_si128(allowed, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1B)));
        return _mm_movemask_epi8(_mm_andnot_si128(allowed, below));
    }
    }
    return 0xFFFF;
}
#endif

// The first position from i on whose byte the scan stops at, or n.
template <ByteStop Stop>
inline std::size_t scanBytes(const std::uint8_t *p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = stopMask<Stop>(v);
        if (mask)
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
        i += 16;
    }
#endif
    while (i < n && !stopsAt(Stop, p[i]))
        ++i;
    return i;
}

} // namespace vexo::detail
