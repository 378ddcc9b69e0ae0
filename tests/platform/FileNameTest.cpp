/*
 * Sends file names as bytes through decodeFileName and back through encodeFileName, so that names
 * that are not valid UTF-8 also return byte for byte.
 */
#include "platform/FileName.h"

#include <gtest/gtest.h>

using namespace vexo::platform;

TEST(FileNameTest, EveryNameRoundTripsThroughItsText)
{
    struct Row {
        const char *name;
        QByteArray bytes;
        QString text;
        bool undecodable;
    };
    // An undecodable byte is held as the lone surrogate 0xDC00 plus its value, so 0xE9 becomes
    // 0xDCE9.
    const QChar e9(0xDCE9);
    // The bytes ED B2 80 would spell U+DC80, which already stands for a raw byte 0x80. Escaping
    // them one by one keeps the two names apart.
    const Row rows[] = {
        {"ascii", "readme.txt", u"readme.txt"_qs, false},
        {"utf8-japanese", "\xE6\x97\xA5\xE6\x9C\xAC.txt", u"日本.txt"_qs, false},
        {"utf8-astral", "\xF0\x9F\x98\x80", QString::fromUtf16(u"\U0001F600"), false},
        {"latin1-byte", "caf\xE9", u"caf"_qs + e9, true},
        {"cp932-bytes", "\x93\xfa\x96\x7b", QString() + QChar(0xDC93) + QChar(0xDCFA) + QChar(0xDC96) + u'{', true},
        {"encoded-surrogate", "\xED\xB2\x80", QString() + QChar(0xDCED) + QChar(0xDCB2) + QChar(0xDC80), true},
        {"overlong-slash", "\xC0\xAF", QString() + QChar(0xDCC0) + QChar(0xDCAF), true},
        {"cut-sequence", "ab\xE6\x97", u"ab"_qs + QChar(0xDCE6) + QChar(0xDC97), true},
        {"astral-then-bad", "\xF0\x9F\x98\x80\x80", QString::fromUtf16(u"\U0001F600") + QChar(0xDC80), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString decoded = decodeFileName(row.bytes);
        EXPECT_EQ(decoded, row.text);
        EXPECT_EQ(encodeFileName(decoded), row.bytes);
        EXPECT_EQ(hasUndecodableBytes(decoded), row.undecodable);
    }
}
