/*
 * Keeps a split as two pixel counts, turns it into a size for a given room, and replaces it once a
 * bar has really moved. The divisions in firstSize() and capture() rely on m_ratioMax being at
 * least 1 and m_ratio lying between 0 and m_ratioMax, which both set() and capture() maintain.
 */
#include "app/SplitRatio.h"

#include <algorithm>
#include <limits>

namespace vexo {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kSmallestCapturedRoom = 32;
constexpr std::int64_t kRoundingTolerance = 2;

} // namespace

SplitRatio::SplitRatio(std::int64_t ratio, std::int64_t ratioMax)
{
    set(ratio, ratioMax - ratio);
}

void SplitRatio::set(std::int64_t first, std::int64_t second)
{
    // Kept within what the settings file holds as 32-bit values.
    m_ratio = std::clamp<std::int64_t>(first, 0, kLargest);
    m_ratioMax = std::min(kLargest, m_ratio + std::clamp<std::int64_t>(second, 0, kLargest));
    if (m_ratioMax == 0)
        m_ratioMax = 1;
}

int SplitRatio::firstSize(int total) const
{
    if (total <= 0)
        return 0;
    // Adding half the divisor first rounds to nearest: 1/2 of 101 gives (1 + 101) / 2 = 51.
    const std::int64_t size = (m_ratioMax / 2 + std::int64_t(total) * m_ratio) / m_ratioMax;
    return int(std::clamp<std::int64_t>(size, 0, total));
}

bool SplitRatio::capture(int first, int second)
{
    const std::int64_t room = std::int64_t(first) + second;
    if (first < 0 || second < 0 || room <= kSmallestCapturedRoom)
        return false;
    // Old and new split are compared on the larger of the two scales. With 1/2 stored and sizes
    // 300 and 302, shown is 300 and kept 301, so nothing changes.
    const std::int64_t scale = std::max(m_ratioMax, room);
    const std::int64_t shown = std::int64_t(first) * scale / room;
    const std::int64_t kept = scale * m_ratio / m_ratioMax;
    if (std::abs(shown - kept) <= kRoundingTolerance)
        return false;
    m_ratio = first;
    m_ratioMax = room;
    return true;
}

} // namespace vexo
