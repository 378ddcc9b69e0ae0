#pragma once

#include "platform/FileSystem.h"

#include <cstdint>

namespace vexo {

class OperationChannel;

// Hands a copy's progress to the main window: the start of each file at
// once, then at most ten updates a second and the end, the counts shifted
// to fit the bar's range. An empty file shows no progress (there is
// nothing to divide by). Asked after every block, it stops the copy as soon
// as Cancel is pressed. The operation's worker thread.
class CopyProgress : public platform::CopyObserver {
public:
    static constexpr std::int64_t kIntervalMs = 100;

    explicit CopyProgress(OperationChannel *channel) : m_channel(channel) {}

    bool onProgress(std::uint64_t total, std::uint64_t done) override;

private:
    OperationChannel *m_channel;
    int m_shift = 0;
    std::int64_t m_lastMs = 0;
};

} // namespace vexo
