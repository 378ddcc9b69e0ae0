#include "pane/CMultiWildName.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(CMultiWildNameTest, MasksMatchByTheProgramsOwnRules)
{
    struct Row {
        const char16_t *mask;
        const char16_t *name;
        bool matches;
    };
    const Row rows[] = {
        {u"*.*", u"Makefile", true},
        {u"*.*", u"..", true},
        {u"*.", u"Makefile", true},
        {u"*.", u"a.b", false},
        {u"*", u"..", true},
        {u"*.txt", u"..", false},
        {u"txt", u"MyTXTfile", true},
        {u"*.txt;*.log", u"a.LOG", true},
        {u"*.txt;*.log", u"a.c", false},
        {u"\"my file*\"", u"my file 2", true},
        {u"\"my file*\"", u"file", false},
        {u"ab?", u"ab", false},
        {u"ab?", u"abc", true},
        {u"a*?", u"a", true},
        {u"a*b*c", u"axxbyyc", true},
        {u"a*b*c", u"axxbyy", false},
        {u"what?.txt", u"what?.txt", true},
        {u"[1].txt", u"[1].txt", true},
        {u"日本*", u"日本語.txt", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.mask).toStdString() + " / " + QString::fromUtf16(row.name).toStdString());
        CMultiWildName mask;
        ASSERT_TRUE(mask.set(QString::fromUtf16(row.mask)));
        EXPECT_EQ(mask.match(QString::fromUtf16(row.name)), row.matches);
    }
    CMultiWildName empty;
    EXPECT_FALSE(empty.set(u" ,; "_qs));
    EXPECT_FALSE(empty.match(u"anything"_qs));
}
