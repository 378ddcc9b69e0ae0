#include "pane/SearchExpression.h"

#include "pane/FoldedNames.h"

#include <gtest/gtest.h>

using namespace vexo;

// The quick matcher only ever saves the engine work: for every pattern and
// name the verdict is the engine's own.
TEST(SearchExpressionTest, VerdictIsTheEnginesWithOrWithoutTheQuickMatcher)
{
    const QStringList names = {
        u"Kensaku.txt"_qs, u"検索結果"_qs, u"ｋｅｎｓａｋｕ"_qs, u"KENSAKU"_qs, u"c++"_qs, u"abc"_qs, u"ac"_qs,
        u"xabcx"_qs, u"\u212Aensaku"_qs /* Kelvin sign */, u"\u017Fakura"_qs /* long s */, u"桜.jpg"_qs,
        u"x😀y"_qs, QString(),
    };
    const struct {
        const char *name;
        const char *pattern;
        bool quick;
    } rows[] = {
        {"migemo-like", "(ケンサク|検索|ｋｅｎｓａｋｕ|kensaku)", true},
        {"anchored", "^(検索|kensaku)", true},
        {"nested-groups-and-sets", "(k(en|[aiu]n)sa(ku|kura)|[桜櫻])", true},
        {"non-capturing", "(?:sakura|桜)", true},
        {"escaped-punctuation", "c\\+\\+", true},
        {"set-then-unit", "[abc]b", true},
        {"empty-alternative", "a(|b)c", true},
        {"matches-empty", "(|x)", true},
        {"range-goes-to-engine", "[a-c]c", false},
        {"class-escape-goes-to-engine", "\\w\\+", false},
        {"dot-goes-to-engine", "k.n", false},
        {"beyond-first-plane-goes-to-engine", "x😀", false},
        {"caret-inside-goes-to-engine", "a^b", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SearchExpression expression;
        expression.setPattern(QString::fromUtf8(row.pattern));
        ASSERT_TRUE(expression.isValid());
        EXPECT_EQ(expression.hasQuickMatcher(), row.quick);
        const QRegularExpression engine(QString::fromUtf8(row.pattern), QRegularExpression::CaseInsensitiveOption);
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(expression.matches(name, FoldedNames::fold(name)), engine.match(name).hasMatch());
        }
    }
}

TEST(SearchExpressionTest, MalformedPatternsMatchNothing)
{
    for (const char *pattern : {"", "(unclosed", "a)", "[", "x{2,1}"}) {
        SCOPED_TRACE(pattern);
        SearchExpression expression;
        expression.setPattern(QString::fromUtf8(pattern));
        EXPECT_FALSE(expression.isValid());
        EXPECT_FALSE(expression.matches(u"a)"_qs));
    }
}

// A byte of a name that is not UTF-8 is held as a lone surrogate, which the
// engine refuses to look at: the rest of such a name must still be found.
TEST(SearchExpressionTest, NamesWithUndecodableBytesAreStillSearched)
{
    const QString name = u"検索"_qs + QChar(0xDCFF) + u"x.txt"_qs;
    SearchExpression expression;
    expression.setPattern(u"(検索|kensaku)"_qs);
    EXPECT_TRUE(expression.matches(name, FoldedNames::fold(name)));
    expression.setPattern(u"^検索.x\\.txt"_qs);
    EXPECT_TRUE(expression.matches(name));
}
