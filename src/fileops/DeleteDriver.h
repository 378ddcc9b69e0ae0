#pragma once

namespace vexo {

class CDirView;
struct OperationServices;

// Delete (17) and DeleteAlternate (122) on a pane: the confirmations, then
// the selection deleted through the archive module of a virtual folder, or
// in a real folder by CDelete, to the trash or directly. UI thread.
class DeleteDriver {
public:
    // Nothing happens when nothing is marked and the cursor is on "..".
    // Asks first when QueryFlag 0x4 says so. With the trash, a file system
    // that has none asks whether to delete permanently instead (whatever
    // QueryFlag says: nothing goes for good unasked); without it,
    // ConfirmWithoutRecycleBin asks. Everything is read again afterwards.
    static void DeleteSelection(OperationServices &services, CDirView &pane, bool useTrash);

    // True, or, when QueryFlag 0x20 asks for it, only after Yes to string
    // 205 (No is the default).
    static bool ConfirmWithoutRecycleBin(OperationServices &services);

    // Asked when the trash cannot take what is to be deleted.
    static constexpr int kNoTrashQuestion = 62303;
    // The virtual kind of portable devices, deleted as real folders are.
    static constexpr int kPortableDeviceKind = 12;
};

} // namespace vexo
