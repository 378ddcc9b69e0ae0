#pragma once

#include <functional>

namespace vexo::platform {

// Calls handler on the thread that runs the Qt event loop when the process
// is asked to end (SIGTERM, SIGHUP, SIGINT), so that it can store its state
// and quit as a closed window does. Call once, from the UI thread, after
// the application object exists. False when the signals cannot be caught.
bool installTerminationHandler(std::function<void()> handler);

} // namespace vexo::platform
