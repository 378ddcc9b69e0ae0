#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 9: ISO 9660 images (with Joliet and Rock Ridge names), listed and
// extracted.
class CIsoDll : public CArchiveBaseArchiver {
public:
    explicit CIsoDll(const ArchiveContext &context);
    QString GetName() const override;
};

} // namespace vexo
