#include "textview/SelectionText.h"

#include "support/TempDir.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextPosHistory.h"
#include "textview/TextSelection.h"
#include "textview/TextTranscoder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace vexo {
namespace {

class SelectionTextTest : public ::testing::Test {
protected:
    SelectionTextTest() { settings.read(IniFile()); }

    void open(const QByteArray &bytes, TextCode code)
    {
        dir.writeFile("text", bytes);
        TextOpenRequest request;
        request.textCode = int(code);
        request.viewerMode = 1;
        ASSERT_TRUE(data.open(dir.path() + "text", request).ok());
        data.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {});
    }

    test::TempDir dir;
    AppSettings settings;
    CTextPosHistory history;
    CTextData data{settings, history};
};

// The whole file in every code gives what the converter gives; ranges of a
// block selection are joined by the document's line end, with none after
// the last.
TEST_F(SelectionTextTest, TextOfRanges)
{
    // JIS text begins outside kanji mode and has no half-width kana.
    const QString common = u"x 一行目 one\r\n二行目\ttwo\r\n三行目\r\n"_qs;
    for (TextCode code : {TextCode::ShiftJis, TextCode::Jis, TextCode::Euc, TextCode::Utf8, TextCode::Utf16Le,
                          TextCode::Utf16Be}) {
        SCOPED_TRACE(int(code));
        const QString text = code == TextCode::Jis ? common : common + u"ｶﾅ"_qs;
        const QByteArray bytes = encodeText(text, code);
        open(bytes, code);
        Result<QString> all = SelectionText::build(data, {{0, std::uint64_t(bytes.size())}}, {});
        ASSERT_TRUE(all.ok());
        EXPECT_EQ(*all, text);
    }
    open("abcd\r\nefgh\r\nijkl\r\n", TextCode::Utf8);
    Result<QString> block = SelectionText::build(data, {{1, 3}, {7, 9}, {13, 15}}, {});
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(*block, u"bc\r\nfg\r\njk"_qs);
    // A range that ends with its break gets no second one.
    block = SelectionText::build(data, {{2, 6}, {8, 9}}, {});
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(*block, u"cd\r\ng"_qs);

    open("a\nb\nc", TextCode::Utf8);
    Result<QString> lf = SelectionText::build(data, {{0, 1}, {2, 3}}, {});
    ASSERT_TRUE(lf.ok());
    EXPECT_EQ(*lf, u"a\nb"_qs) << "a file of LF ends joins with LF";
}

// Above the copy limit nothing is read and the refusal names the size.
TEST_F(SelectionTextTest, RefusesHugeSelections)
{
    dir.writeFile("big");
    QFile big(dir.path() + "big");
    ASSERT_TRUE(big.open(QIODevice::ReadWrite) && big.resize(qint64(SelectionText::kCopyLimit) + 1));
    big.close();
    ASSERT_TRUE(data.open(dir.path() + "big").ok());
    TextSelection selection;
    selection.selectAll(data.fileSize());
    Result<QString> text = SelectionText::build(data, selection.ranges(), {});
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().messageId, SelectionText::TooLarge);
}

TEST(TextSelectionTest, SpansRangesAndStatus)
{
    TextSelection selection;
    EXPECT_EQ(selection.statusText(), QString());
    selection.setSpan(9, 8);
    EXPECT_EQ(selection.ranges(), (QList<MarkOffset_t>{{8, 9}}));
    EXPECT_EQ(selection.statusText(), u"1 byte selected"_qs);
    selection.setRanges({{0, 2}, {5, 5}, {7, 10}});
    EXPECT_EQ(selection.ranges().size(), 2) << "empty rows of a block are left out";
    EXPECT_EQ(selection.statusText(), u"5 bytes selected"_qs);
    EXPECT_TRUE(selection.touches(1, 2));
    EXPECT_FALSE(selection.touches(2, 7));
    selection.setSpan(4, 4);
    EXPECT_TRUE(selection.isEmpty());
}

} // namespace
} // namespace vexo
