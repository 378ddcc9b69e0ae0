/*
 * Exercises the message log as a plain data structure, with no widget or application. A table
 * feeds sequences of new lines and continuations into logs of small capacity and compares what is
 * left, oldest first. The other tests cover the fallback capacity, a reset that changes the size,
 * and very large counts.
 */
#include "fileops/MessageLog.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Index 0 is the oldest line held and count() - 1 the newest, wherever the ring has wrapped.
QStringList linesOf(const MessageLog &log)
{
    QStringList lines;
    for (int i = 0; i < log.count(); ++i)
        lines.append(log.line(i));
    return lines;
}

} // namespace

TEST(MessageLogTest, RingKeepsTheNewestLinesAndContinuesTheLastOne)
{
    struct Append {
        const char *text;
        bool newLine;
    };
    struct Row {
        const char *name;
        int capacity;
        std::vector<Append> appends;
        QStringList expected;
    };
    // A continuation takes no slot of its own, so it pushes nothing out: with capacity 1, "a"
    // gives way to "b", and "+" then makes it "b+".
    const Row rows[] = {
        {"oldest-falls-out", 3, {{"a", true}, {"b", true}, {"c", true}, {"d", true}}, {"b", "c", "d"}},
        {"wraps-more-than-once", 2, {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", true}}, {"d", "e"}},
        {"continuation-into-empty-log-starts-a-line", 3, {{" ... Copied", false}}, {" ... Copied"}},
        {"continuation-appends-to-newest", 3, {{"x", true}, {" ... Copied", false}, {"y", true}},
         {"x ... Copied", "y"}},
        // After wrapping the newest line sits in the middle of the slots.
        {"continuation-after-wrap", 3, {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"!", false}},
         {"b", "c", "d!"}},
        {"capacity-one", 1, {{"a", true}, {"b", true}, {"+", false}}, {"b+"}},
        {"zero-capacity-is-hundred", 0, {{"a", true}}, {"a"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MessageLog log(row.capacity);
        for (const Append &append : row.appends)
            log.append(QString::fromLatin1(append.text), append.newLine);
        EXPECT_EQ(linesOf(log), row.expected);
    }
}

TEST(MessageLogTest, CapacityFromSettingsValuesAndReset)
{
    // Zero and negative values both mean 100; a positive value is used as it is.
    EXPECT_EQ(MessageLog(0).capacity(), 100);
    EXPECT_EQ(MessageLog(-5).capacity(), 100);
    EXPECT_EQ(MessageLog(3).capacity(), 3);

    MessageLog log(2);
    log.append(QStringLiteral("a"), true);
    log.append(QStringLiteral("b"), true);
    log.append(QStringLiteral("c"), true);
    // Reset drops the lines held as well as changing the capacity, so "b" and "c" do not carry
    // over into the larger ring.
    log.reset(4);
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(log.capacity(), 4);
    // Five lines into four places: only "1" falls out, which shows that the new capacity is in
    // force.
    for (const char *text : {"1", "2", "3", "4", "5"})
        log.append(QString::fromLatin1(text), true);
    EXPECT_EQ(linesOf(log), (QStringList{"2", "3", "4", "5"}));
}

TEST(MessageLogTest, HugeCapacityCostsOnlyTheLinesHeld)
{
    // The largest BufferSize the settings accept: a ring of that size must
    // not be allocated up front, and a million lines keep only the ring.
    MessageLog log(1000000);
    log.append(QStringLiteral("first"), true);
    EXPECT_EQ(log.count(), 1);
    MessageLog small(1000);
    for (int i = 0; i < 1000000; ++i)
        small.append(QString::number(i), true);
    // The oldest line kept is number 1000000 - 1000 = 999000.
    ASSERT_EQ(small.count(), 1000);
    EXPECT_EQ(small.line(0), QStringLiteral("999000"));
    EXPECT_EQ(small.line(999), QStringLiteral("999999"));
}
