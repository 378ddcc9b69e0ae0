#pragma once

#include "pane/ReadRunner.h"

#include <QThreadPool>

#include <functional>
#include <optional>

namespace vexo {

// Runs a folder read on a worker thread while the UI keeps painting: the
// busy flag is set, input to the windows is swallowed except Escape, which
// cancels. A read that takes longer than kProgressDelayMs reports the
// number of entries read (progress(n)), and progress(nullopt) when it ends.
// A cancel returns at once even when the worker is stuck in the kernel.
class WaitingReadRunner : public ReadRunner {
public:
    static constexpr int kProgressDelayMs = 500;

    using Progress = std::function<void(std::optional<qint64> itemsRead)>;
    explicit WaitingReadRunner(Progress progress);
    ~WaitingReadRunner() override;
    WaitingReadRunner(const WaitingReadRunner &) = delete;
    WaitingReadRunner &operator=(const WaitingReadRunner &) = delete;

    bool run(std::function<void(platform::ListingControl &)> work) override;

private:
    Progress m_progress;
    QThreadPool *m_pool; // see the destructor
};

} // namespace vexo
