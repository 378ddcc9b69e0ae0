/*
 * Checks how an entry's name is split into base and extension, and how the array that owns such
 * entries keeps its figures up to date while entries are appended and later handed over. The split
 * is tested from a table, one fresh entry per row. The array test fills one list, queries it and
 * only then moves it, because the move leaves the source empty with its counters at zero.
 */
#include "pane/CFileInfoArray.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(CFileInfoTest, NamesSplitAtTheirExtension)
{
    struct Row {
        const char16_t *name;
        bool directory;
        bool keepDirectoriesWhole;
        const char16_t *base;
        const char16_t *extension;
    };
    // The last dot splits and belongs to neither half. A dot opening the whole name does not
    // split, yet one right after a slash does: "sub/.profile" gives "sub/" and "profile". A dot
    // before the last slash is ignored, as in "sub.d/Makefile".
    const Row rows[] = {
        {u"report.txt", false, false, u"report", u"txt"},
        {u"archive.tar.gz", false, false, u"archive.tar", u"gz"},
        {u"Makefile", false, false, u"Makefile", u""},
        {u".profile", false, false, u".profile", u""},
        {u"a.", false, false, u"a", u""},
        {u"a.b", true, false, u"a", u"b"},
        {u"a.b", true, true, u"a.b", u""},
        {u"sub/.profile", false, false, u"sub/", u"profile"},
        {u"sub.d/Makefile", false, false, u"sub.d/Makefile", u""},
        {u"sub.d/x.c", false, false, u"sub.d/x", u"c"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
        CFileInfo entry;
        entry.setName(QString::fromUtf16(row.name), row.directory, row.keepDirectoriesWhole);
        EXPECT_EQ(entry.baseName(), QString::fromUtf16(row.base));
        EXPECT_EQ(entry.extension().toString(), QString::fromUtf16(row.extension));
    }
}

TEST(CFileInfoTest, ArrayKeepsItsCountersAndFindsNamesExactlyFirst)
{
    CFileInfoArray list;
    auto add = [&](const QString &name, std::uint64_t size) {
        auto entry = std::make_unique<CFileInfo>();
        entry->setName(name, false, false);
        entry->size = size;
        list.append(std::move(entry));
    };
    add(u"readme"_qs, 10);
    // An unknown size must stay out of the maximum, so 300 is still the largest.
    add(u"README"_qs, kUnknownSize);
    add(u"x.longext"_qs, 300);
    list.addLeftOut(2);
    EXPECT_EQ(list.largestSize(), 300u);
    EXPECT_EQ(list.longestExtension(), 7);
    EXPECT_EQ(list.indexOfName(u"README"_qs), 1);
    EXPECT_EQ(list.indexOfName(u"readme"_qs), 0);
    // Without an exact match the first name equal but for case is taken: entry 0, not 1.
    EXPECT_EQ(list.indexOfName(u"ReadMe"_qs), 0);
    EXPECT_EQ(list.indexOfName(u"none"_qs), -1);

    CFileInfoArray other;
    other.takeOver(list);
    EXPECT_EQ(other.size(), 3);
    EXPECT_EQ(other.leftOutCount(), 2);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.largestSize(), 0u);
    EXPECT_EQ(list.leftOutCount(), 0);
}
