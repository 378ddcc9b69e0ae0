/*
 * Turns byte counts into display texts by plain integer arithmetic, without floating point. The
 * two unit formatters count how many 10-bit shifts bring a size into range and use that count as
 * the index into one unit table. Decimals are cut rather than rounded, while the kilobyte column
 * rounds up, so a file of one byte does not show as 0K there.
 */
#include "pane/SizeText.h"

namespace vexo {

namespace {

// Indexed by the number of 10-bit shifts made. Both loops that use it stop at 6, the last index,
// so a new unit means changing those bounds too.
constexpr const char *kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};

} // namespace

QString formatWithSeparators(std::uint64_t value, bool separators)
{
    QString digits = QString::number(value);
    if (!separators)
        return digits;
    // Works from the right so that an insertion never moves a position still to come: "1234567"
    // gets a comma at 4, then at 1. With three digits or fewer the start is 0 or below and nothing
    // is inserted.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

QString sizeColumnText(std::uint64_t size, int sizeDisplayMode)
{
    // Bit 0 counts in the kilobyte modes as well: mode 5 groups the digits, mode 4 does not.
    const bool separators = sizeDisplayMode & 1;
    if (sizeDisplayMode >= 4) {
        // Rounded up without the overflow that size + 1023 has near the top.
        const std::uint64_t kilobytes = size / 1024 + (size % 1024 ? 1 : 0);
        return formatWithSeparators(kilobytes, separators) + u'K';
    }
    return formatWithSeparators(size, separators);
}

QString directorySizeText(std::uint64_t size)
{
    int shifts = 0;
    // The limit is 9216 (9 * 1024), not 1024, so four-digit values stay in the smaller unit. Each
    // shift drops the remainder: 10239 becomes 9 and shows as "<9KB>".
    while (size > 9216 && shifts < 6) {
        size >>= 10;
        ++shifts;
    }
    return QStringLiteral("<%1%2>").arg(size).arg(QLatin1StringView(kUnits[shifts]));
}

QString sizeWithUnit(std::uint64_t size)
{
    if (size < 1024)
        return QStringLiteral("%1 Bytes").arg(size);
    int shifts = 0;
    // Shifts the original size afresh each time, because the low bits are needed below for the
    // decimals. 1048575 stops at one shift, since 1048575 >> 10 is 1023.
    while ((size >> (10 * shifts)) >= 1024 && shifts < 6)
        ++shifts;
    const std::uint64_t unit = std::uint64_t(1) << (10 * shifts);
    const std::uint64_t whole = size >> (10 * shifts);
    // 128 bits: a remainder of an exabyte times 100 does not fit in 64.
    const unsigned __int128 remainder = size & (unit - 1);
    const QLatin1StringView unitText(kUnits[shifts]);
    // Two or more whole digits leave room for one decimal: 1048575 has whole 1023 and remainder
    // 1023, and 1023 * 10 / 1024 gives 9, so "1023.9 KB".
    if (whole > 9)
        return QStringLiteral("%1.%2 %3").arg(whole).arg(std::uint64_t(remainder * 10 / unit)).arg(unitText);
    // The decimals are padded to two digits, or 1100 would read as 1.7: its remainder 76 gives 76
    // * 100 / 1024 = 7, shown as "1.07 KB".
    return QStringLiteral("%1.%2 %3")
        .arg(whole)
        .arg(std::uint64_t(remainder * 100 / unit), 2, 10, QLatin1Char('0'))
        .arg(unitText);
}

} // namespace vexo
