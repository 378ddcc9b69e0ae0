/*
 * Binds the shared archiver base to the LHA family with DOS separators; the kind given at
 * construction decides whether a pack-format table comes with it.
 */
#include "archive/CLhaDll.h"

#include "archive/VirtualKind.h"

namespace vexo {

namespace {

// The options the 32-bit library offered; shown, never run here.
QList<PackFormat> tableFor(int kind)
{
    if (kind != VirtualKind::Lha32)
        return {};
    // The jm numbers do not follow the lh numbers: lh5 is jm2, while lh1 is jm1.
    return {{QStringLiteral("lzh"),
             {{QStringLiteral("lh5"), 0, QStringLiteral("jm2"), {}, {}},
              {QStringLiteral("lh0"), 0, QStringLiteral("jm0"), {}, {}},
              {QStringLiteral("lh1"), 0, QStringLiteral("jm1"), {}, {}},
              {QStringLiteral("lh6"), 0, QStringLiteral("jm3"), {}, {}},
              {QStringLiteral("lh7"), 0, QStringLiteral("jm4"), {}, {}}}}};
}

} // namespace

// The table is chosen from the parameter, since m_kind is not yet set when the base is built.
CLhaDll::CLhaDll(const ArchiveContext &context, int kind)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Lha, true, tableFor(kind)), m_kind(kind)
{
}

QString CLhaDll::GetName() const
{
    return QStringLiteral("LZH");
}

} // namespace vexo
