/*
 * Exercises a mask in its two modes: set() with a text alone takes wildcards, set() with true
 * takes a regular expression, and match() tests a name against whichever is held. Each table row
 * uses a fresh mask and requires set() to succeed before matching. The remaining checks cover
 * texts that set() refuses, and masks that are copied or set again.
 */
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
    // "*.*" accepts names without a dot, while "*." accepts just those. A text without wildcards
    // is looked for anywhere in the name, so "txt" finds "MyTXTfile". "?" needs a character after
    // "ab" but not after a star: "a*?" matches "a". Quotes keep a space inside one mask; split
    // there, "file*" would wrongly accept "file".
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
    // Separators alone leave no mask to hold, so set() fails and match() then accepts nothing.
    EXPECT_FALSE(empty.set(u" ,; "_qs));
    EXPECT_FALSE(empty.match(u"anything"_qs));
}

TEST(CMultiWildNameTest, RegularExpressionsOccurInTheNameIgnoringCase)
{
    struct Row {
        const char *name;
        QString expression;
        QString subject;
        bool matches;
    };
    // Counterpart of the backtracking row: 64 letters under nested quantifiers must still match,
    // since the first greedy attempt succeeds. In the other row the final y rules out a match,
    // while the 40 x's can be divided in exponentially many ways before that is proved.
    const QString manyA(64, u'a');
    // Several rows pin down meanings on which expression dialects differ: "$" does not match
    // before a final newline, "[^]" takes any character including a newline, and "[]" takes none.
    // QChar(0xDCFF) is an unpaired surrogate, invalid in UTF-16, and must still count as one
    // character for the dot.
    const Row rows[] = {
        {"occurs-anywhere", u"txt"_qs, u"MyTXTfile"_qs, true},
        {"anchored", u"^a.*\\.c$"_qs, u"Abc.C"_qs, true},
        {"dollar-is-the-very-end", u"c$"_qs, u"abc\n"_qs, false},
        {"unicode-escape", u"\\u00e9t\\u00E9"_qs, u"\u00C9T\u00C9.txt"_qs, true},
        {"hex-escape", u"\\x41"_qs, u"a"_qs, true},
        {"identity-escape-of-a-letter", u"\\q"_qs, u"q"_qs, true},
        {"any-character-class", u"a[^]b"_qs, u"a\nb"_qs, true},
        {"empty-class-matches-nothing", u"a[]"_qs, u"a"_qs, false},
        {"bracket-inside-a-class", u"[[:]x"_qs, u":x"_qs, true},
        {"class-with-escape", u"^[\\d]+$"_qs, u"123"_qs, true},
        {"alternation", u"\\.(jpe?g|png)$"_qs, u"a.JPEG"_qs, true},
        {"japanese", u"\u65E5\u672C"_qs, u"\u65E5\u672C\u8A9E.txt"_qs, true},
        {"invalid-bytes-in-the-name", u"^x.y$"_qs, u"x"_qs + QChar(0xDCFF) + u"y"_qs, true},
        {"catastrophic-backtracking-gives-up", u"^(x+x+)+$"_qs, QString(40, u'x') + u'y', false},
        {"nested-quantifiers-still-match", u"^(a+)+$"_qs, manyA, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CMultiWildName mask;
        ASSERT_TRUE(mask.set(row.expression, true)) << mask.regularExpression().errorText().toStdString();
        EXPECT_TRUE(mask.isRegularExpression());
        EXPECT_EQ(mask.text(), row.expression);
        EXPECT_EQ(mask.match(row.subject), row.matches);
    }

    // Refused expressions make the mask invalid: it accepts nothing.
    for (const QString &refused : {u"a("_qs, u"*a"_qs, u"(*ACCEPT)a"_qs, u"[z-a]"_qs}) {
        // "*a" has nothing to repeat, and "(*ACCEPT)" is a PCRE verb that would end the match with
        // success at once.
        SCOPED_TRACE(refused.toStdString());
        CMultiWildName mask;
        EXPECT_FALSE(mask.set(refused, true));
        EXPECT_FALSE(mask.isValid());
        EXPECT_FALSE(mask.match(u"a"_qs));
    }

    // A copy matches as the original; a wildcard set clears the expression.
    CMultiWildName original;
    ASSERT_TRUE(original.set(u"^read"_qs, true));
    const CMultiWildName copy = original;
    EXPECT_TRUE(copy.match(u"README"_qs));
    CMultiWildName reused = original;
    ASSERT_TRUE(reused.set(u"*.md"_qs));
    EXPECT_FALSE(reused.isRegularExpression());
    // README would still match here if "^read" had survived the second set().
    EXPECT_FALSE(reused.match(u"README"_qs));
    EXPECT_TRUE(reused.match(u"a.md"_qs));
}
