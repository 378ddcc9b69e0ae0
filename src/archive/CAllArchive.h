#pragma once

#include "archive/CArchiveBase.h"

#include <memory>

namespace vexo {

class ArchiveServices;

// The owner through which every caller makes and opens a module: it holds
// the kind and the module, and destroying it destroys the module.
class CAllArchive {
public:
    explicit CAllArchive(ArchiveServices &services) : m_services(services) {}

    // Makes the module of kind and opens it on outerPath. Kinds 0 and 1,
    // and kinds no module of this program serves (shell folders, sites,
    // devices, plug-ins), give no module (ENOSYS). forcedInnerKind goes to
    // the module of an archive inside an archive.
    Result<void> OpenModule(const QString &outerPath, int kind, int forcedInnerKind = 0);

    int kind() const { return m_kind; }
    CArchiveBase *module() const { return m_module.get(); }

    // The module of kind, not opened (nothing for kinds without one).
    static std::unique_ptr<CArchiveBase> createModule(ArchiveServices &services, int kind, int forcedInnerKind);

private:
    ArchiveServices &m_services;
    int m_kind = 0;
    std::unique_ptr<CArchiveBase> m_module;
};

} // namespace vexo
