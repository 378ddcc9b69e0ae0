/*
 * Binds the shared archiver base to RAR archives, with DOS separators and no pack formats.
 */
#include "archive/CRarDll.h"

namespace vexo {

CRarDll::CRarDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Rar, true)
{
}

QString CRarDll::GetName() const
{
    return QStringLiteral("RAR");
}

} // namespace vexo
