#include "platform/FileName.h"

#include <cstdint>
#include <cstring>

namespace vexo::platform {

namespace {

// Byte b (0x80 to 0xFF) becomes U+DC00 + b, that is U+DC80 to U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the byte at p
// does not start one. Never reads at or beyond end.
int validSequenceLength(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    int length;
    char32_t minimum;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        codePoint = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        codePoint = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        codePoint = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isAscii(const char *data, qsizetype size)
{
    // Word at a time: most names are ASCII and this is the listing's hot path.
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) & 0x80)
            return false;
    }
    return true;
}

} // namespace

QString decodeFileName(const char *data, qsizetype size)
{
    if (size == 0)
        return QString();
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);

    QString result(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    char16_t *const outBegin = out;
    auto p = reinterpret_cast<const unsigned char *>(data);
    const auto end = p + size;
    while (p < end) {
        char32_t codePoint;
        const int length = validSequenceLength(p, end, codePoint);
        if (length == 0) {
            *out++ = kEscapeBase + *p;
            ++p;
            continue;
        }
        p += length;
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            *out++ = char16_t(0xD800 + (codePoint >> 10));
            *out++ = char16_t(0xDC00 + (codePoint & 0x3FF));
        } else {
            *out++ = char16_t(codePoint);
        }
    }
    // UTF-16 never needs more units than the UTF-8 had bytes.
    result.truncate(out - outBegin);
    return result;
}

QByteArray encodeFileName(const QString &name)
{
    const qsizetype size = name.size();
    QByteArray result;
    result.reserve(size * 3);
    const char16_t *p = reinterpret_cast<const char16_t *>(name.constData());
    const char16_t *const end = p + size;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            result.append(char(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            result.append(char(c - kEscapeBase));
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate that no decoded name holds: keep the data
            // visible rather than inventing bytes.
            c = 0xFFFD;
        }
        if (c < 0x800) {
            result.append(char(0xC0 | (c >> 6)));
            result.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.append(char(0xE0 | (c >> 12)));
            result.append(char(0x80 | ((c >> 6) & 0x3F)));
            result.append(char(0x80 | (c & 0x3F)));
        } else {
            result.append(char(0xF0 | (c >> 18)));
            result.append(char(0x80 | ((c >> 12) & 0x3F)));
            result.append(char(0x80 | ((c >> 6) & 0x3F)));
            result.append(char(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

bool hasUndecodableBytes(const QString &name)
{
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0xD800 && c <= 0xDBFF) {
            ++i; // a pair's low half is not an escaped byte
            continue;
        }
        if (c >= 0xDC80 && c <= 0xDCFF)
            return true;
    }
    return false;
}

QString displayText(const QString &name)
{
    if (!hasUndecodableBytes(name))
        return name;
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown.at(i).unicode();
        if (c >= 0xD800 && c <= 0xDBFF)
            ++i;
        else if (c >= 0xDC80 && c <= 0xDCFF)
            shown[i] = QChar(0xFFFD);
    }
    return shown;
}

} // namespace vexo::platform
