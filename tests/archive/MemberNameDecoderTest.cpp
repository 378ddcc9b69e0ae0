/*
 * Tests the two steps that turn a stored member name into a usable path. The first table decodes
 * raw bytes into text for several encodings and separator rules; the second normalises decoded
 * paths and flags the ones that could lead outside a destination.
 */
#include "archive/MemberNameDecoder.h"
#include "archive/MemberPath.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(MemberNameDecoderTest, ReadsUtf8AndLegacyNames)
{
    struct Row {
        const char *name;
        NameCode code;
        bool dos;
        QByteArray raw;
        QString expected;
    };
    // The bytes 0x83 0x5F form ダ, so the backslash after them is a real separator and becomes '/'.
    // In the last row 0xFF is not valid UTF-8 and turns into the lone surrogate U+DCFF, that is
    // 0xDC00 + 0xFF, which keeps the byte recoverable.
    const Row rows[] = {
        {"ascii", NameCode::Automatic, true, "docs/a.txt", "docs/a.txt"},
        {"utf8", NameCode::Automatic, true, "\xe8\xa1\xa8.txt", QString::fromUtf8("表.txt")},
        // 表 is 0x95 0x5C; a reader that turned the 0x5C into '/' made it
        // look like a folder.
        {"cp932-trail-backslash", NameCode::Automatic, true, "\x95/\x8e\xa6.txt", QString::fromUtf8("表示.txt")},
        {"cp932-dos-separator", NameCode::Automatic, true, "\x83\x5f\\a.txt", QString::fromUtf8("ダ/a.txt")},
        {"forced-euc", NameCode::EucJp, false, "\xc9\xbd.txt", QString::fromUtf8("表.txt")},
        {"utf8-keeps-bytes", NameCode::Utf8, true, "a\xff", QString::fromUtf16(u"a\xDCFF")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new decoder for each row, so nothing learned from one name can influence the next.
        MemberNameDecoder decoder(row.code, row.dos);
        EXPECT_EQ(decoder.decode(row.raw), row.expected);
    }
}

TEST(MemberPathTest, NormalisesAndFlagsUnsafeNames)
{
    struct Row {
        const char *name;
        QString input;
        QString path;
        MemberPath::Problem problem;
    };
    // A flagged name still yields a path, so the path alone does not tell whether a name is
    // harmless. /etc/x loses its slash and is flagged, while a/../../x keeps its dots instead of
    // being shortened to ../x.
    const Row rows[] = {
        {"dot-slash", "./a//b/", "a/b", MemberPath::Problem::None},
        {"dot-alone", ".", "", MemberPath::Problem::Empty},
        {"absolute", "/etc/x", "etc/x", MemberPath::Problem::Absolute},
        {"dot-dot-escape", "a/../../x", "a/../../x", MemberPath::Problem::DotDot},
        {"pattern-characters", "what?/[1]*.txt", "what?/[1]*.txt", MemberPath::Problem::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MemberPath member = MemberPath::normalize(row.input);
        EXPECT_EQ(member.path, row.path);
        EXPECT_EQ(member.problem, row.problem);
    }
}

} // namespace
} // namespace vexo
