/*
 * Checks a table of line segments that is filled by append(), becomes readable by publish() and is
 * searched by byte offset. It covers growth over several chunks, emptying by reset() and the
 * memory limit.
 */
#include "textview/TextLineTable.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(TextLineTableTest, GrowsByChunksAndFindsAcrossTheirBoundaries)
{
    TextLineTable table;
    table.reset(100); // chunks of 1024 entries
    // Enough to need a third chunk, as two hold 2048 entries.
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(table.append({std::uint64_t(i) * 10, i, 10, 0}));
    EXPECT_EQ(table.count(), 0) << "nothing is visible before it is published";
    table.publish();
    ASSERT_EQ(table.count(), kCount);

    struct Case {
        std::uint64_t offset;
        std::int64_t index;
    };
    // The entry found is the last one starting at or before the offset: 10249 lies in entry 1024,
    // the first of the second chunk. An offset past the end gives the last entry.
    const Case cases[] = {{0, 0}, {9, 0}, {10230, 1023}, {10240, 1024}, {10249, 1024}, {20479, 2047},
                          {20480, 2048}, {29990, 2999}, {1u << 30, 2999}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.offset);
        const std::optional<TextLineTable::Found> found = table.find(row.offset);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->index, row.index);
        EXPECT_EQ(found->segment.offset, std::uint64_t(row.index) * 10);
        EXPECT_EQ(table.at(row.index)->logicalLine, row.index);
    }
    EXPECT_FALSE(table.at(kCount).has_value());
    EXPECT_EQ(table.last()->offset, std::uint64_t(kCount - 1) * 10);
    // Three chunks of 1024 entries.
    EXPECT_GE(table.memoryBytes(), 3u * 1024 * 16);
    // Leaves under 1024 bytes for bookkeeping.
    EXPECT_LT(table.memoryBytes(), 3u * 1024 * 16 + 1024);

    table.reset(0);
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.find(0).has_value());
    EXPECT_FALSE(table.last().has_value());
}

TEST(TextLineTableTest, RefusesToGrowPastItsMemoryLimit)
{
    TextLineTable table(2 * 1024 * sizeof(TextLineOfs_t)); // two chunks
    table.reset(0);
    int appended = 0;
    // The bound of 5000 ends the loop if append() never refuses.
    while (appended < 5000 && table.append({std::uint64_t(appended), 0, 1, 0}))
        ++appended;
    EXPECT_EQ(appended, 2048);
    table.publish();
    EXPECT_EQ(table.count(), 2048) << "what was appended stays";
}

} // namespace
} // namespace vexo
