#pragma once

#include <functional>

namespace vexo {

class AppSettings;
class CDirView;
class OperationChannel;
class OperationUi;
class VirtualTransfer;

// What operations use of the program around them. Owned by the program
// (tests make their own); the operations keep a reference for one run.
struct OperationServices {
    AppSettings &settings;
    // The log, the progress bar and the cancel request; none: nothing is
    // logged and nothing cancels.
    OperationChannel *channel = nullptr;
    // The questions; none: every question takes its cautious answer (no,
    // skip, cancel).
    OperationUi *ui = nullptr;
    // Places inside archives and other virtual folders; none: operations
    // on them are unsupported.
    VirtualTransfer *virtualTransfer = nullptr;
    // Shows what changed in a pane (PaneChange bits): marks taken away, a
    // new list. UI thread.
    std::function<void(CDirView &pane, unsigned changes)> paneChanged;
    // Reads a pane's place again keeping marks and cursor. UI thread.
    std::function<void(CDirView &pane)> reread;
};

} // namespace vexo
