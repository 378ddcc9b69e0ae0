/*
 * Passes what a pane walk reaches to one callback; both handlers return 0 even on success, so
 * marks stay although run asks for unmarking.
 */
#include "fileops/CMarkFileFunc.h"

namespace vexo {

CMarkFileFunc::CMarkFileFunc(OperationServices &services, Callback callback, unsigned flags)
    : CMarkFile(services), m_callback(std::move(callback)), m_flags(flags)
{
}

int CMarkFileFunc::run(CDirView &pane)
{
    return RunOnPane(pane, true, MarkSelection::MarkedOrCursor);
}

int CMarkFileFunc::OnFile(const QString &name, const QString &sourceDirectory, const QString &,
                          const CFileInfo &entry)
{
    if (m_callback(entry, name, sourceDirectory) == -1)
        SetAborted();
    return 0;
}

int CMarkFileFunc::OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                               const CFileInfo &entry)
{
    if (m_flags & kDescend) {
        // The result is dropped because it may be 1, for instance for an empty folder, and would
        // unmark it.
        DescendDirectory(name, sourceDirectory, relativeDirectory, entry);
        return 0;
    }
    return OnFile(name, sourceDirectory, relativeDirectory, entry);
}

} // namespace vexo
