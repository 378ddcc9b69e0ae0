#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 7: cabinet files, listed and extracted; the library cannot write
// them, so packing refuses.
class CCabDll : public CArchiveBaseArchiver {
public:
    explicit CCabDll(const ArchiveContext &context);
    QString GetName() const override;
};

} // namespace vexo
