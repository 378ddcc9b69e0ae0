#pragma once

#include <cstdint>

namespace vexo::platform {

// The machine's physical memory in bytes (0 when it cannot be learned).
// With overcommit an allocation hardly ever fails; memory that grows with
// its input bounds itself by this instead of meeting the OOM killer.
std::uint64_t physicalMemoryBytes();

} // namespace vexo::platform
