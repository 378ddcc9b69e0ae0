/*
 * Binds the shared archiver base to cabinet files, with DOS separators and no pack formats.
 */
#include "archive/CCabDll.h"

namespace vexo {

CCabDll::CCabDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Cab, true)
{
}

QString CCabDll::GetName() const
{
    return QStringLiteral("CAB");
}

} // namespace vexo
