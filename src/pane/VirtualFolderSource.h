#pragma once

#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QString>

#include <optional>

namespace vexo {

class CFileInfoArray;
class CMultiWildName;

// What a pane asks of the code behind places inside archives (and other
// virtual folders). The pane library only declares it; the program plugs
// in the archive library's implementation. readVirtualFolder runs on the
// read worker, the rest on the UI thread; implementations are safe for
// that.
class VirtualFolderSource {
public:
    virtual ~VirtualFolderSource() = default;

    struct Listing {
        QString path;          // the place as the pane keeps it
        int kind = 0;          // the virtual kind of the place
        int innermostKind = 0; // for an archive inside an archive, the inner one's kind
    };

    // Reads path into list when it is a place inside a virtual folder, and
    // answers nothing when it is a real place (the pane reads it itself).
    // kind: the kind chosen for the archive, 0 to detect it. readOptions
    // are the directory reader's (parent, append, hidden); the mask is
    // applied to the names.
    virtual Result<std::optional<Listing>> readVirtualFolder(CFileInfoArray &list, const QString &path, int kind,
                                                             int paneIndex, const CMultiWildName &mask,
                                                             int readOptions, bool keepDirectoryNamesWhole,
                                                             platform::ListingControl &control) = 0;

    // The pane moved from leftPath to newPath while the other pane shows
    // otherPath: what only the left place needed (extracted inner
    // archives) can go.
    virtual void placeLeft(const QString &leftPath, const QString &newPath, const QString &otherPath) = 0;

    // Whether Enter on the file at path enters it as a folder (an archive,
    // or a member of an archive that is one).
    virtual bool isEnterable(const QString &path) = 0;

    // Extracts the member at path (a file inside a virtual place of the
    // kind) to the private work area, for opening it; its local path.
    virtual Result<QString> extractForOpening(const QString &path, int kind) = 0;

    // The text to show for an error these calls returned.
    virtual QString errorText(const Error &error) = 0;
};

} // namespace vexo
