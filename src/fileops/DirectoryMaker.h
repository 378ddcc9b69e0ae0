#pragma once

#include <QString>

namespace vexo {

class CDirView;
struct OperationServices;

// MakeDirectory (20): one new folder in the pane's folder, its name asked
// by the make-directory dialog. A name that is no single name ('/', ".",
// "..") is refused with a message and asked again; a folder that cannot be
// made shows the operation error box ("ディレクトリの作成"). UI thread.
class DirectoryMaker {
public:
    // The new folder's place ('/' at the end), or "" when none was made.
    // The pane is not read again: with AutoMoveFlag 0x10 the caller enters
    // the folder, else it reads the pane again.
    static QString MakeDirectory(OperationServices &services, CDirView &pane);

    // Whether the settings ask to enter a folder right after making it.
    static bool entersNewDirectory(const OperationServices &services);
};

} // namespace vexo
