/*
 * Binds the shared archiver base to ISO images, without DOS separators or pack formats.
 */
#include "archive/CIsoDll.h"

namespace vexo {

CIsoDll::CIsoDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Iso, false)
{
}

QString CIsoDll::GetName() const
{
    return QStringLiteral("ISO");
}

} // namespace vexo
