#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 8: RAR 4 and 5, listed and extracted.
class CRarDll : public CArchiveBaseArchiver {
public:
    explicit CRarDll(const ArchiveContext &context);
    QString GetName() const override;
};

} // namespace vexo
