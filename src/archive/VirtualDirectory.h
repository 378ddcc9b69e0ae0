#pragma once

#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vexo {

class ArchiveServices;
class CArchiveBase;
class CFileInfoArray;
class CMultiWildName;

// Lists one folder of a virtual place into a pane's entries, as a real
// folder reads: the ".." entry first (unless LeaveOutParent), then the
// entries the mask accepts, with their own times and sizes (an unknown
// size stays unknown), hidden ones counted as left out when asked, and the
// members left out for unsafe names counted too. readOptions are
// DirectoryReader's. Returns the root prefix the module reports (the pane
// appends it to its path). Fails with the module's error when it cannot be
// opened or the folder cannot be listed (the list is then unchanged).
Result<QString> ListVirtualDirectory(ArchiveServices &services, CFileInfoArray &entries, int kind,
                                     const QString &outerPath, const QString &innerDirectory,
                                     const CMultiWildName &mask, int readOptions, bool keepDirectoryNamesWhole,
                                     int forcedInnerKind = 0, platform::ListingControl *control = nullptr);

// A member read whole into memory for the viewers and for copying; the
// length is what the data held, up to the services' memory limit.
Result<QByteArray> ReadEntryToMemory(ArchiveServices &services, CArchiveBase &module, const QString &innerName);

} // namespace vexo
