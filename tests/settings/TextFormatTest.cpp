/*
 * Runs TextFormat::format over a table of printf-like patterns, with the arguments given as a
 * list, and compares each result with the expected text.
 */
#include "settings/TextFormat.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(TextFormatTest, FillsTheConversionsOfCatalogueTexts)
{
    struct Row {
        const char *name;
        QString pattern;
        QString expected;
        QList<TextArgument> arguments;
    };
    // In %05d the sign takes one of the five places, so -42 gives -0042, and -1 under %x is shown
    // as 32 bits. An unknown conversion is kept and uses up no argument, so the %s after %q still
    // gets x.
    const Row rows[] = {
        {"strings-and-hex", u"%s:%x(%s)"_qs, u"登録DIR:1f(/tmp/)"_qs, {u"登録DIR"_qs, 31, u"/tmp/"_qs}},
        {"zero-padded-hex", u"0x%04x"_qs, u"0x001b"_qs, {27}},
        {"character", u"ドライブ %c: へ移動"_qs, u"ドライブ C: へ移動"_qs, {QChar(u'C')}},
        {"long-with-width", u"%ld.%02ld %s"_qs, u"1.05 KB"_qs, {1, 5, u"KB"_qs}},
        {"negative-zero-padded", u"%05d"_qs, u"-0042"_qs, {-42}},
        {"left-aligned", u"[%-4s]"_qs, u"[ab  ]"_qs, {u"ab"_qs}},
        {"percent-sign", u"100%% %s"_qs, u"100% done"_qs, {u"done"_qs}},
        {"missing-argument-is-empty", u"%s and %s"_qs, u"a and "_qs, {u"a"_qs}},
        {"number-for-string", u"[%s]"_qs, u"[7]"_qs, {7}},
        {"unknown-conversion-kept", u"%q %s"_qs, u"%q x"_qs, {u"x"_qs}},
        {"trailing-percent", u"50%"_qs, u"50%"_qs, {}},
        {"negative-hex-as-unsigned", u"%x"_qs, u"ffffffff"_qs, {-1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFormat::format(row.pattern, row.arguments), row.expected);
    }
}
