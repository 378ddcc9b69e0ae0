#pragma once

#include "fileops/CCopy.h"

namespace vexo {

// The copy run behind Duplicate File for a folder: the folder's content
// copied into its new twin (made by the driver), with every rule of CCopy.
class CDuplicate : public CCopy {
public:
    // destinationRoot: the new folder, ending in '/'.
    CDuplicate(OperationServices &services, const QString &destinationRoot)
        : CCopy(services, 0, false, destinationRoot)
    {
    }
};

} // namespace vexo
