#pragma once

namespace vexo {

class CDirView;
struct OperationServices;

// Rename (21) and Rename Marks (128): the cursor entry gets a new name in
// its folder. A name that is no single name (a '/', ".", "..") or that
// another item already has (string 213; a change of letter case alone is
// fine) is refused and the dialog opens again with what was typed; a failed
// rename says "Failed to rename" and why, and the dialog opens again.
// Nothing is ever replaced. UI thread.
class RenameDriver {
public:
    enum class Outcome {
        Unchanged, // nothing to rename, the same name, or Cancel
        Renamed,
        Skipped,   // marks mode: Cancel ("スキップ")
        StopAll,   // marks mode: "中止"
    };

    // Renames the cursor entry (nothing on ".."); the pane's entry takes
    // the new name at once, the pane is not read again.
    static Outcome RenameEntry(OperationServices &services, CDirView &pane, bool marksMode);

    // Rename Marks: each marked entry in list order, the cursor on it, until
    // "中止"; then the cursor goes back and the pane is read again. Without
    // marks, Rename: the pane is read again after a rename.
    static void RenameMarks(OperationServices &services, CDirView &pane);
};

} // namespace vexo
