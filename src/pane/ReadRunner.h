#pragma once

#include "platform/FileSystem.h"

#include <functional>

namespace vexo {

// Runs the file-system part of a change of directory. The program runs it
// on a worker thread while the UI waits with the busy flag set, showing the
// progress of a slow read and cancelling on Escape, so that a dead network
// mount never freezes the window; tests run it inline.
//
// work must own everything it touches (a read stuck in the kernel cannot be
// interrupted, so a cancelled wait may return while work still runs).
// Returns false when the wait was given up that way; the caller then treats
// the read as cancelled and does not look at its results.
class ReadRunner {
public:
    virtual ~ReadRunner() = default;
    virtual bool run(std::function<void(platform::ListingControl &)> work) = 0;
};

class InlineReadRunner : public ReadRunner {
public:
    bool run(std::function<void(platform::ListingControl &)> work) override
    {
        platform::ListingControl control;
        work(control);
        return true;
    }
};

} // namespace vexo
