#pragma once

#include <QString>

namespace vexo {

// One archive inside an archive, extracted to a work folder so that it can
// be opened in turn.
struct CVirtualArchiveData {
    QString workFolder;    // removed with the record
    QString virtualPath;   // "/d/a.zip\\b/c.lzh" (the inner archive's place)
    QString extractedPath; // workFolder + the inner archive's file name
    int kind = 0;          // the virtual kind of the extracted archive
};

} // namespace vexo
