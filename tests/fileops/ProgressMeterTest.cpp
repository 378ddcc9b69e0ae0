#include "fileops/ProgressMeter.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(ProgressMeterTest, ShiftKeepsTheTotalWithin31Bits)
{
    struct Row {
        std::int64_t total;
        int shift;
    };
    const Row rows[] = {
        {0, 0}, {(std::int64_t(1) << 31) - 1, 0}, {std::int64_t(1) << 31, 1}, {std::int64_t(1) << 40, 10},
        {std::numeric_limits<std::int64_t>::max(), 32},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.total);
        EXPECT_EQ(ProgressMeter::shiftFor(row.total), row.shift);
        EXPECT_LT(row.total >> row.shift, std::int64_t(1) << 31);
    }
}

TEST(ProgressMeterTest, RateTextAtMostOnceASecondWithAverageAndTimeLeft)
{
    ProgressMeter meter;
    const std::int64_t mib = 1 << 20;
    meter.start(10000, 100 * mib, 0);
    EXPECT_EQ(meter.maximum(), 100 * mib);
    // Within the first second: the bar moves, no text.
    EXPECT_EQ(meter.advance(10500, 5 * mib), std::nullopt);
    EXPECT_EQ(meter.position(), 5 * mib);
    // 10 MiB in 2 s since the start: 5 MiB/s now and on average; 90 MiB
    // left at 5 MiB/s is 18 s.
    EXPECT_EQ(meter.advance(12000, 10 * mib), QStringLiteral("5.00 MB/s (Ave.5.00 MB/s) 00:18s"));
    EXPECT_EQ(meter.advance(12900, 20 * mib), std::nullopt);
    // 30 MiB more in 3 s (10 MiB/s now), 40 MiB in 5 s on average (8 MiB/s):
    // 60 MiB left is 7.5 s.
    EXPECT_EQ(meter.advance(15000, 40 * mib), QStringLiteral("10.0 MB/s (Ave.8.00 MB/s) 00:07s"));
}

TEST(ProgressMeterTest, NoTextBeforeBytesMoveAndHugeCountsStayFinite)
{
    ProgressMeter stalled;
    stalled.start(0, 1000, 0);
    // Nothing moved in five seconds: no rate to divide the rest by.
    EXPECT_EQ(stalled.advance(5000, 0), std::nullopt);

    // 4 EiB shifted to fit: the bar range stays 31-bit and the rates do not
    // overflow.
    const std::int64_t total = std::int64_t(1) << 62;
    const int shift = ProgressMeter::shiftFor(total);
    ProgressMeter huge;
    huge.start(0, total >> shift, shift);
    EXPECT_GT(huge.maximum(), 0);
    const std::optional<QString> text = huge.advance(2000, (total / 2) >> shift);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("EB/s"))) << text->toStdString();
    EXPECT_EQ(huge.position(), huge.maximum() / 2);

    // A file that grew past its total keeps the bar full.
    ProgressMeter grown;
    grown.start(0, 100, 0);
    grown.advance(10, 150);
    EXPECT_EQ(grown.position(), 100);
}
