/*
 * Checks the three size formatters against one table of exact strings. Each row names the
 * formatter it exercises, and the loop sends the row's size there and compares the text. The rows
 * sit where a rule changes: separators, rounding, the step to the next unit and sizes close to the
 * 64-bit limit.
 */
#include "pane/SizeText.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(SizeTextTest, EverySizeTextByItsRules)
{
    enum Kind { Column, Directory, WithUnit };
    struct Row {
        const char *name;
        Kind kind;
        std::uint64_t size;
        // Of the modes used here, 2 and 3 show bytes, 4 and 5 show kilobytes, and 3 and 5 add
        // separators. The other two kinds do not read this field.
        int mode; // size display mode for the column
        const char *expected;
    };
    // Column kilobytes round up, so 2049 bytes show as 3K, while the other two formatters cut:
    // 1535 / 1024 is 1.499 and shows as 1.49. A directory size moves to a larger unit once it
    // passes 9216 in the current one, so 9217 bytes show as 9KB. The size 2^64 - 2 would wrap if
    // 1023 were added to it before dividing.
    const Row rows[] = {
        {"bytes", Column, 1234567, 2, "1234567"},
        {"bytes-with-both-separators", Column, 1234567, 3, "1,234,567"},
        {"three-digits-no-separator", Column, 999, 3, "999"},
        {"separator-at-a-thousand", Column, 1000, 3, "1,000"},
        {"largest-size-with-separators", Column, 18446744073709551614u, 3, "18,446,744,073,709,551,614"},
        {"kilobytes-round-up-one-byte", Column, 1, 4, "1K"},
        {"kilobytes-zero", Column, 0, 4, "0K"},
        {"kilobytes-exact", Column, 2048, 4, "2K"},
        {"kilobytes-one-over", Column, 2049, 5, "3K"},
        {"kilobytes-with-separators", Column, 1536000000, 5, "1,500,000K"},
        {"kilobytes-near-the-top-do-not-wrap", Column, 18446744073709551614u, 4, "18014398509481984K"},
        {"directory-9216-bytes", Directory, 9216, 0, "<9216B>"},
        {"directory-9217-bytes", Directory, 9217, 0, "<9KB>"},
        {"directory-cut-not-rounded", Directory, 9437183, 0, "<9215KB>"},
        {"directory-gigabytes", Directory, std::uint64_t(5) << 30, 0, "<5120MB>"},
        {"directory-exabytes", Directory, std::uint64_t(15) << 60, 0, "<15EB>"},
        {"unit-zero", WithUnit, 0, 0, "0 Bytes"},
        {"unit-1023-bytes", WithUnit, 1023, 0, "1023 Bytes"},
        {"unit-1024-bytes", WithUnit, 1024, 0, "1.00 KB"},
        {"unit-one-decimal-above-nine", WithUnit, 1048575, 0, "1023.9 KB"},
        {"unit-two-decimals-cut", WithUnit, 1535, 0, "1.49 KB"},
        {"unit-5-mebibytes", WithUnit, std::uint64_t(5) << 20, 0, "5.00 MB"},
        {"unit-terabytes", WithUnit, std::uint64_t(3) << 40 | (std::uint64_t(1) << 39), 0, "3.50 TB"},
        {"unit-exabytes-without-overflow", WithUnit, 18446744073709551614u, 0, "15.9 EB"},
        {"unit-exabytes-two-decimals", WithUnit, (std::uint64_t(1) << 60) * 3 + (std::uint64_t(1) << 58), 0, "3.25 EB"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString text;
        switch (row.kind) {
        case Column:
            text = sizeColumnText(row.size, row.mode);
            break;
        case Directory:
            text = directorySizeText(row.size);
            break;
        case WithUnit:
            text = sizeWithUnit(row.size);
            break;
        }
        EXPECT_EQ(text.toStdString(), row.expected);
    }
}
