/*
 * Decodes in one forward pass that switches between plain bytes and base64 runs. Inside a run,
 * six-bit values collect in a small bit buffer and leave it as 16-bit units. Plain and decoded
 * units alike go through one writer, which holds back a high surrogate until the next unit settles
 * it, so its finish() must come last.
 */
#include "textview/Utf7Codec.h"

#include <cstdint>

namespace vexo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

int base64Value(std::uint8_t b)
{
    if (b >= 'A' && b <= 'Z')
        return b - 'A';
    if (b >= 'a' && b <= 'z')
        return b - 'a' + 26;
    if (b >= '0' && b <= '9')
        return b - '0' + 52;
    if (b == '+')
        return 62;
    if (b == '/')
        return 63;
    return -1;
}

// Collects decoded units, pairing surrogates and replacing the unpaired.
class UnitWriter {
public:
    explicit UnitWriter(qsizetype reserve) { m_text.reserve(reserve); }

    void put(char16_t u)
    {
        // A held high surrogate followed by anything but a low one becomes U+FFFD, and u is then
        // judged afresh: of two highs in a row, the second may still find its partner.
        if (m_pendingHigh) {
            if (u >= 0xDC00 && u <= 0xDFFF) {
                m_text.append(QChar(m_pendingHigh));
                m_text.append(QChar(u));
                m_pendingHigh = 0;
                return;
            }
            m_text.append(QChar(kReplacement));
            m_pendingHigh = 0;
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            m_pendingHigh = u;
        else if (u >= 0xDC00 && u <= 0xDFFF)
            m_text.append(QChar(kReplacement));
        else
            m_text.append(QChar(u));
    }
    QString finish()
    {
        if (m_pendingHigh)
            m_text.append(QChar(kReplacement));
        m_pendingHigh = 0;
        return std::move(m_text);
    }

private:
    QString m_text;
    char16_t m_pendingHigh = 0;
};

} // namespace

QString Utf7Codec::decode(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const qsizetype n = bytes.size();
    UnitWriter out(n);
    bool shifted = false;
    std::uint32_t bits = 0; // the low `bitCount` bits are pending
    int bitCount = 0;

    auto endShift = [&] {
        // Fewer than 6 pending bits are padding; more are a unit cut short.
        if (bitCount >= 6)
            out.put(kReplacement);
        shifted = false;
        bits = 0;
        bitCount = 0;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const std::uint8_t b = p[i];
        if (shifted) {
            const int value = base64Value(b);
            if (value >= 0) {
                // At most 14 bits are pending before this step, so 22 bits hold all that is
                // needed.
                bits = ((bits << 6) | std::uint32_t(value)) & 0x3FFFFF;
                bitCount += 6;
                if (bitCount >= 16) {
                    bitCount -= 16;
                    // "Jjo" gives 9, 35 and 40, 18 bits in all: shifted right by 2 they are
                    // 0x263A, and the 2 bits left are padding. The cast drops bits of units
                    // already written.
                    out.put(char16_t(bits >> bitCount));
                }
                continue;
            }
            // Other bytes that end a run stand for themselves and are written below, as the '.' in
            // "+ImIDkQ.".
            endShift();
            if (b == '-')
                continue; // the '-' that closes a shift is absorbed
        } else if (b == '+') {
            if (i + 1 < n && p[i + 1] == '-') {
                out.put(u'+');
                ++i;
            } else {
                shifted = true;
            }
            continue;
        }
        out.put(b < 0x80 ? char16_t(b) : kReplacement);
    }
    if (shifted)
        endShift();
    return out.finish();
}

} // namespace vexo
