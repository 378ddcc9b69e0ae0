/*
 * Checks the code page 932 table in both directions. tableCodes() collects the two-byte codes that
 * decode to a character, and two tests use that list: one sends each character through encode()
 * and back, the other compares the results with the iconv program, which must be installed. The
 * last test pins single bytes, the code chosen when a character has several, and inputs without a
 * mapping.
 */
#include "textview/Cp932.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

struct DoubleByteCode {
    int code;
    char16_t character;
};

// Every pair our table holds as a character.
std::vector<DoubleByteCode> tableCodes()
{
    std::vector<DoubleByteCode> codes;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Trail bytes run over the full range, so a pair with an impossible trail that decoded to
        // a character would raise the count checked below.
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const char16_t c = Cp932::decodeDouble(std::uint8_t(lead), std::uint8_t(trail));
            if (c != Cp932::kReplacement)
                codes.push_back({(lead << 8) | trail, c});
        }
    }
    return codes;
}

// Feeds the input to iconv and returns its output. Closing the write channel tells iconv that the
// input has ended; without that it would wait for more. A non-zero exit code fails the test, but
// the output is still returned.
QByteArray runIconv(const QStringList &arguments, const QByteArray &input)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), arguments);
    iconv.write(input);
    iconv.closeWriteChannel();
    iconv.waitForFinished(60000);
    EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
    return iconv.readAllStandardOutput();
}

TEST(Cp932Test, WholeTableRoundTrips)
{
    const std::vector<DoubleByteCode> codes = tableCodes();
    EXPECT_EQ(codes.size(), 9604u); // JIS X 0208, NEC and IBM rows, 1880 user-defined codes
    int secondary = 0;
    for (const DoubleByteCode &entry : codes) {
        SCOPED_TRACE(QString::number(entry.code, 16).toStdString());
        const int encoded = Cp932::encode(entry.character);
        ASSERT_GE(encoded, 0x100);
        // The code may differ from the one in the list but must mean the same character. With 398
        // such duplicates, the 9604 codes stand for 9206 characters.
        EXPECT_EQ(Cp932::decodeDouble(std::uint8_t(encoded >> 8), std::uint8_t(encoded)), entry.character);
        if (encoded != entry.code)
            ++secondary;
    }
    EXPECT_EQ(secondary, 398); // the NEC and IBM duplicates
}

// The platform's converter is the reference: glibc's CP932 must read and
// write every code of our table the same way.
TEST(Cp932Test, TableAgreesWithTheSystemConverter)
{
    const std::vector<DoubleByteCode> codes = tableCodes();
    QByteArray encoded;
    QString characters;
    for (const DoubleByteCode &entry : codes) {
        // The cast to char keeps the low byte, so 0x82A0 is appended as 82 A0, followed by a line
        // break.
        encoded.append(char(entry.code >> 8)).append(char(entry.code)).append('\n');
        characters.append(QChar(entry.character)).append(u'\n');
    }
    const QByteArray decodedBySystem = runIconv({"-f", "CP932", "-t", "UTF-8"}, encoded);
    EXPECT_TRUE(QString::fromUtf8(decodedBySystem) == characters);

    const QByteArray encodedBySystem = runIconv({"-f", "UTF-8", "-t", "CP932"}, characters.toUtf8());
    QByteArray encodedByUs;
    for (const QChar c : characters) {
        const int code = Cp932::encode(c.unicode());
        ASSERT_NE(code, Cp932::kUnmappable);
        // Line breaks are encoded here as well and give a single byte; larger codes go out lead
        // byte first.
        if (code >= 0x100)
            encodedByUs.append(char(code >> 8));
        encodedByUs.append(char(code));
    }
    EXPECT_TRUE(encodedByUs == encodedBySystem);
}

TEST(Cp932Test, SingleBytesAndPreferredCodes)
{
    // Bytes where the code page differs from a plain JIS X 0201 table.
    struct Single {
        std::uint8_t byte;
        char16_t character;
    };
    // The half-width kana run from 0xA1 to 0xDF is checked at both ends, while 0xA0 and 0xFD to
    // 0xFF map into the private use area.
    const Single singles[] = {
        {0x00, 0x0000}, {0x5C, 0x005C}, {0x7E, 0x007E}, {0x80, 0x0080}, {0xA0, 0xF8F0},
        {0xA1, 0xFF61}, {0xDF, 0xFF9F}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
    };
    for (const Single &row : singles) {
        SCOPED_TRACE(int(row.byte));
        EXPECT_EQ(Cp932::decodeSingle(row.byte), row.character);
        EXPECT_EQ(Cp932::encode(row.character), row.byte);
    }

    // Characters with several codes get the one the platform writes.
    struct Preferred {
        const char *name;
        char16_t character;
        int code;
    };
    const Preferred preferred[] = {
        {"jis-over-nec-row-13", 0x2252, 0x81E0},
        {"nec-row-13-over-ibm", 0x2160, 0x8754},
        {"jis-over-nec-and-ibm", 0xFFE2, 0x81CA},
        {"ibm-over-nec-selected", 0x2170, 0xFA40},
        {"ibm-kanji-over-nec-selected", 0x7E8A, 0xFA5C},
        {"user-defined-area", 0xE000, 0xF040},
        {"wave-dash-is-fullwidth-tilde", 0xFF5E, 0x8160},
    };
    for (const Preferred &row : preferred) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Cp932::encode(row.character), row.code);
    }
    EXPECT_EQ(Cp932::encode(0x20AC), Cp932::kUnmappable); // euro sign
    EXPECT_EQ(Cp932::encode(0xD800), Cp932::kUnmappable);
    // 0x3F lies just below 0x40, the lowest trail byte.
    EXPECT_EQ(Cp932::decodeDouble(0x81, 0x3F), Cp932::kReplacement);
    EXPECT_EQ(Cp932::decodeDouble(0x85, 0x40), Cp932::kReplacement); // unassigned row
    EXPECT_EQ(Cp932::decodeDouble(0xA0, 0x40), Cp932::kReplacement); // no lead byte
}

} // namespace
} // namespace vexo
