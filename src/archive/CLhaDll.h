#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kinds 4 and 5: LHA archives (.lzh), listed and extracted. The library
// cannot write LHA, so packing, adding from memory and deleting refuse
// with the module's name; kind 5 keeps its pack-format table so that the
// format still shows in the lists.
class CLhaDll : public CArchiveBaseArchiver {
public:
    explicit CLhaDll(const ArchiveContext &context, int kind);
    QString GetName() const override;
    int kind() const { return m_kind; }

private:
    int m_kind;
};

} // namespace vexo
