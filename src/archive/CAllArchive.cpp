/*
 * Maps a kind number to the module class that serves it, then opens that module on a file and owns
 * it.
 */
#include "archive/CAllArchive.h"

#include "archive/ArchiveServices.h"
#include "archive/C7zipDll.h"
#include "archive/CCabDll.h"
#include "archive/CIsoDll.h"
#include "archive/CLhaDll.h"
#include "archive/CRarDll.h"
#include "archive/CTarDll.h"
#include "archive/CVirtualArchiver.h"
#include "archive/CZipDll.h"
#include "archive/VirtualKind.h"

#include <cerrno>

namespace vexo {

std::unique_ptr<CArchiveBase> CAllArchive::createModule(ArchiveServices &services, int kind, int forcedInnerKind)
{
    const ArchiveContext &context = services.context();
    switch (kind) {
    case VirtualKind::SevenZip:
        return std::make_unique<C7zipDll>(context);
    case VirtualKind::Zip:
        return std::make_unique<CZipDll>(context);
    case VirtualKind::Lha:
    // Both kinds share one class, which is told the kind it was made for.
    case VirtualKind::Lha32:
        return std::make_unique<CLhaDll>(context, kind);
    case VirtualKind::Tar:
        return std::make_unique<CTarDll>(context);
    case VirtualKind::Cab:
        return std::make_unique<CCabDll>(context);
    case VirtualKind::Rar:
        return std::make_unique<CRarDll>(context);
    case VirtualKind::Iso:
        return std::make_unique<CIsoDll>(context);
    case VirtualKind::Nested:
        // This module alone gets the whole services object instead of just the context.
        return std::make_unique<CVirtualArchiver>(services, forcedInnerKind);
    default:
        return nullptr;
    }
}

Result<void> CAllArchive::OpenModule(const QString &outerPath, int kind, int forcedInnerKind)
{
    // The assignment destroys the module of an earlier call, so pointers taken from module()
    // before are no longer valid.
    m_module = createModule(m_services, kind, forcedInnerKind);
    m_kind = m_module ? kind : 0;
    if (!m_module)
        return Error::fromErrno(ENOSYS, outerPath);
    Result<void> opened = m_module->Open(outerPath);
    // After a failed open module() is null, while kind() still gives the kind that was tried.
    if (!opened)
        m_module.reset();
    return opened;
}

} // namespace vexo
