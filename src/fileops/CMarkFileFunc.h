#pragma once

#include "fileops/CMarkFile.h"

#include <functional>

namespace vexo {

// A walk that hands each selected entry to a callback (directory sizes).
// With kDescend folders are walked and their files handed over; without, a
// folder is handed over as it is. The callback gets the entry, its name and
// its folder; -1 from it stops the walk. No entry is unmarked.
class CMarkFileFunc : public CMarkFile {
public:
    static constexpr unsigned kDescend = 0x1;
    using Callback =
        std::function<int(const CFileInfo &entry, const QString &name, const QString &sourceDirectory)>;

    CMarkFileFunc(OperationServices &services, Callback callback, unsigned flags);

    // RunOnPane(pane, true, MarkedOrCursor).
    int run(CDirView &pane);

    int OnFile(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
               const CFileInfo &entry) override;
    int OnDirectory(const QString &name, const QString &sourceDirectory, const QString &relativeDirectory,
                    const CFileInfo &entry) override;

private:
    Callback m_callback;
    unsigned m_flags;
};

} // namespace vexo
