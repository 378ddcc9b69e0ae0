/*
 * Checks the UTF-7 decoder on short rows, many of them broken, and on the real pages of the
 * corpus. Both tests decode a whole byte array in one call and compare the text.
 */
#include "textview/Utf7Codec.h"

#include "JapaneseCorpus.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

using test::CorpusKind;
using test::JapaneseCorpus;

TEST(Utf7CodecTest, DecodesShiftedRunsAndSurvivesBrokenOnes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    const QString replacement(QChar(0xFFFD));
    // Each character after the plus carries 6 bits: MKI gives 18, which hold the unit 30A2 and two
    // spare zero bits. MKIw gives 24, and the 8 left over become U+FFFD. A dash that closes a run
    // is dropped, while another closing character, such as the full stop, is kept.
    const Case cases[] = {
        {"direct", "Hi Mom -", u"Hi Mom -"_qs},
        {"closed-by-dash", "Hi Mom -+Jjo--!", QString::fromUtf16(u"Hi Mom -\u263A-!")},
        {"closed-by-other", "A+ImIDkQ.", QString::fromUtf16(u"A\u2262\u0391.")},
        {"plus-dash-is-plus", "1+-1", u"1+1"_qs},
        {"japanese", "+ZeVnLIqe-", u"日本語"_qs},
        {"surrogate-pair", "+2D3eAA-", u"😀"_qs},
        {"never-closed", "x+MKI", u"xア"_qs},
        {"never-closed-partial-unit", "x+MKIw", u"xア"_qs + replacement},
        {"plus-at-end", "x+", u"x"_qs},
        {"empty-shift", "+-", u"+"_qs},
        {"high-byte", "a\xe3" "b", u"a"_qs + replacement + u"b"_qs},
        {"lone-high-surrogate", "+2D0-a", replacement + u"a"_qs},
        {"lone-low-surrogate", "+3gA-", replacement},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Exactly the row's bytes on the heap: a read past them is caught.
        const std::vector<char> data(row.bytes.begin(), row.bytes.end());
        EXPECT_EQ(Utf7Codec::decode(QByteArrayView(data.data(), qsizetype(data.size()))), row.expected);
    }
}

TEST(Utf7CodecTest, RealJapaneseTextDecodes)
{
    const JapaneseCorpus &corpus = JapaneseCorpus::instance();
    const CorpusKind &utf7 = JapaneseCorpus::kinds().back();
    // The lookup takes the last kind, so this stops the test if the order of the list changes.
    ASSERT_STREQ(utf7.folder, "utf7");
    for (const QString &page : corpus.pages()) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(Utf7Codec::decode(corpus.bytes(utf7, page)) == corpus.expectedText(utf7, page));
    }
}

} // namespace
} // namespace vexo
