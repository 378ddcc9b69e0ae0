/*
 * Checks how numbered texts are looked up in the built-in Japanese table and in a catalogue file
 * laid over it. The table is one shared instance, so the test switches back to the built-in texts
 * after using the catalogue.
 */
#include "settings/StringTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(StringTableTest, BuiltInJapaneseAndAnEnglishCatalogue)
{
    StringTable &table = StringTable::instance();
    EXPECT_EQ(table.text(179), u"新規テキスト");
    EXPECT_EQ(table.text(242), u"終了します。\nよろしいですか？");
    EXPECT_EQ(table.text(999999), QString());

    test::TempDir dir;
    // The file holds a backslash and an n, which loading turns into a line break.
    dir.writeFile("vexofilerENU.lng", "# comment\n179=New Text\r\n242=Exit?\\nSure\nnot a line\n=x\n");
    ASSERT_TRUE(table.loadCatalogue(dir.path() + u"vexofilerENU.lng"_qs).ok());
    EXPECT_EQ(table.text(179), u"New Text");
    EXPECT_EQ(table.text(242), u"Exit?\nSure");
    EXPECT_EQ(table.text(201), u"ネットワーク全体"); // missing in the catalogue
    table.useBuiltIn();
    EXPECT_EQ(table.text(179), u"新規テキスト");
    EXPECT_FALSE(table.loadCatalogue(dir.path() + u"missing.lng"_qs).ok());
}
