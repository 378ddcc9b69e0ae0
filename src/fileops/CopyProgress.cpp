/*
 * Turns the byte counts of a running copy into reports for the channel, and passes a cancel
 * request or the channel's own refusal back as false, which stops the copy.
 */
#include "fileops/CopyProgress.h"

#include "fileops/OperationChannel.h"
#include "fileops/ProgressMeter.h"

#include <algorithm>
#include <chrono>

namespace vexo {

namespace {

// A steady clock, so setting the system time cannot stretch or cut the interval between updates.
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool CopyProgress::onProgress(std::uint64_t total, std::uint64_t done)
{
    if (!m_channel)
        return true;
    if (m_channel->isCancelRequested())
        return false;
    if (total == 0)
        return true;
    const std::int64_t now = nowMs();
    // The shift chosen here holds for the whole file, keeping total and done on one scale.
    if (done == 0) {
        m_shift = ProgressMeter::shiftFor(std::int64_t(total));
        m_lastMs = now;
        return m_channel->reportProgress(std::int64_t(total >> m_shift), 0, m_shift);
    }
    if (done < total && now - m_lastMs < kIntervalMs)
        return true;
    m_lastMs = now;
    // Never 0 here: that would start the file again.
    const std::int64_t shifted = std::max<std::int64_t>(1, std::int64_t(done >> m_shift));
    return m_channel->reportProgress(std::int64_t(total >> m_shift), shifted, m_shift);
}

} // namespace vexo
