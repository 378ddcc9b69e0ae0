#pragma once

namespace vexo {

// The process-wide busy flag: set while a long operation pumps events
// (reading a folder, a file operation, a search). While it is set, input to
// the panes, closing the main window and command lines from another
// instance are ignored. Not a lock: UI thread only. Set through BusyScope
// so that every way out of the work clears it.
class BusyFlag {
public:
    static bool isSet() { return s_depth > 0; }

private:
    friend class BusyScope;
    static inline int s_depth = 0;
};

class BusyScope {
public:
    BusyScope() { ++BusyFlag::s_depth; }
    ~BusyScope() { --BusyFlag::s_depth; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace vexo
