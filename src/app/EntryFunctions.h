#pragma once

namespace vexo {

class PaneDispatcher;
struct OperationServices;

// The pane functions that change entries in place: Delete (17) and
// DeleteAlternate (122), Attribute (18), Rename (21), Rename Marks (128)
// and MakeDirectory (20), each holding the busy flag while it runs.
class EntryFunctions {
public:
    // services outlive the dispatcher's use of the handlers.
    static void registerWith(PaneDispatcher &dispatcher, OperationServices &services);
};

} // namespace vexo
