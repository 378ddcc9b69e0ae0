#pragma once

#include "platform/FileSystem.h"

#include <functional>

namespace vexo {

// Runs the file-system part of a change of directory. The program runs it
// on a worker thread while the UI waits with the busy flag set, showing the
// progress of a slow read and cancelling on Escape (so that a dead network
// mount never freezes the window); tests run it inline. work must touch no
// state of the UI thread.
class ReadRunner {
public:
    virtual ~ReadRunner() = default;
    virtual void run(const std::function<void(platform::ListingControl &)> &work) = 0;
};

class InlineReadRunner : public ReadRunner {
public:
    void run(const std::function<void(platform::ListingControl &)> &work) override
    {
        platform::ListingControl control;
        work(control);
    }
};

} // namespace vexo
