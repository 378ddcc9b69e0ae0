/*
 * Keeps the selected byte ranges, each running from its start up to but not including its end.
 * Both setters replace the whole list and drop empty ranges, so an empty list is the one form of
 * no selection.
 */
#include "textview/TextSelection.h"

#include <algorithm>

namespace vexo {

void TextSelection::setSpan(std::uint64_t anchor, std::uint64_t current)
{
    m_ranges.clear();
    if (anchor != current)
        m_ranges.append({std::min(anchor, current), std::max(anchor, current)});
}

void TextSelection::setRanges(const QList<MarkOffset_t> &ranges)
{
    m_ranges.clear();
    for (const MarkOffset_t &range : ranges) {
        if (range.length() > 0)
            m_ranges.append(range);
    }
}

std::uint64_t TextSelection::totalBytes() const
{
    std::uint64_t total = 0;
    for (const MarkOffset_t &range : m_ranges)
        total += range.length();
    return total;
}

bool TextSelection::touches(std::uint64_t start, std::uint64_t end) const
{
    // A range from 10 to 20 touches [19, 25) but not [20, 25).
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const MarkOffset_t &range) { return range.start < end && range.end > start; });
}

QString TextSelection::statusText() const
{
    if (m_ranges.isEmpty())
        return {};
    const std::uint64_t total = totalBytes();
    return QStringLiteral("%1 byte%2 selected").arg(total).arg(total >= 2 ? QStringLiteral("s") : QString());
}

} // namespace vexo
