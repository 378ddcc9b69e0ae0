#pragma once

#include <functional>

namespace vexo::test {

// Runs the event loop until done() holds; false when boundMs passed first
// (a bound against hanging, not a measurement).
bool processEventsUntil(const std::function<bool()> &done, int boundMs = 5000);

// Runs the event loop for about ms, so that what is queued arrives.
void processEventsFor(int ms);

} // namespace vexo::test
