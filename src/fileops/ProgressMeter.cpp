/*
 * Turns byte counts and clock readings into a bar position and a rate text. start() resets the
 * state for one file and must come before advance(), which moves the position on every call but
 * returns a text only now and then. The bar uses counts shifted down, the rates use bytes shifted
 * back up.
 */
#include "fileops/ProgressMeter.h"

#include "pane/SizeText.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace vexo {

namespace {

constexpr std::int64_t kRangeLimit = std::int64_t(1) << 31;
// Beyond this the time left says nothing anyone waits for.
constexpr double kLongestRemainingSeconds = 99999.0 * 60.0;

} // namespace

int ProgressMeter::shiftFor(std::int64_t total)
{
    if (total < kRangeLimit)
        return 0;
    // A total of 5 * 2^30 has bit width 33, so the shift is 2 and the bar's maximum 1342177280.
    return std::bit_width(std::uint64_t(total)) - 1 - 30;
}

void ProgressMeter::start(std::int64_t nowMs, std::int64_t total, int shift)
{
    m_shift = std::clamp(shift, 0, 62);
    m_total = std::max<std::int64_t>(0, total);
    m_extraShift = shiftFor(m_total);
    m_startMs = nowMs;
    m_lastTextMs = nowMs;
    m_lastTextDone = 0;
    m_maximum = int(m_total >> m_extraShift);
    m_position = 0;
}

std::int64_t ProgressMeter::bytesOf(std::int64_t count) const
{
    // Capping the count first keeps the left shift from overflowing.
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() >> m_shift;
    return std::min(count, limit) << m_shift;
}

std::optional<QString> ProgressMeter::advance(std::int64_t nowMs, std::int64_t done)
{
    done = std::max<std::int64_t>(0, done);
    m_position = int(std::min(done, m_total) >> m_extraShift);
    const std::int64_t sinceText = nowMs - m_lastTextMs;
    if (sinceText <= kTextIntervalMs || done <= 0)
        return std::nullopt;
    const double doneBytes = double(bytesOf(done));
    // A count below the last text's gives rate 0, not a negative number cast to unsigned. As done
    // is above 0 here, the average divided by below is too.
    const double rate = double(bytesOf(done) - bytesOf(std::min(m_lastTextDone, done))) * 1000.0 / double(sinceText);
    const double average = doneBytes * 1000.0 / double(std::max<std::int64_t>(1, nowMs - m_startMs));
    const double remainingBytes = std::max(0.0, double(bytesOf(m_total)) - doneBytes);
    const int remaining = int(std::min(kLongestRemainingSeconds, remainingBytes / average));
    m_lastTextMs = nowMs;
    m_lastTextDone = done;
    return QStringLiteral("%1/s (Ave.%2/s) %3:%4s")
        .arg(sizeWithUnit(std::uint64_t(rate)), sizeWithUnit(std::uint64_t(average)))
        .arg(remaining / 60, 2, 10, QLatin1Char('0'))
        .arg(remaining % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vexo
