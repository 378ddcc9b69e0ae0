#pragma once

#include "archive/CVirtualArchiveData.h"
#include "platform/Result.h"

#include <QMutex>

#include <vector>

namespace vexo {

class ArchiveServices;

// The stack of extracted levels of archives inside archives, one per
// process. A level that is still recorded is not extracted again; records
// of deeper levels build on those of outer ones. Safe to call from any
// thread (listing runs on the read worker); extraction happens under the
// lock, one level at a time.
class CVirtualArchiveControl {
public:
    explicit CVirtualArchiveControl(ArchiveServices &services) : m_services(services) {}
    ~CVirtualArchiveControl();

    // The record of the inner archive at virtualPath (the part of a nested
    // place before its last separator), extracting the levels not yet
    // recorded. A failed extraction builds nothing.
    Result<CVirtualArchiveData> FindOrCreateNested(const QString &virtualPath);
    // Drops the records of prefix and of everything inside it, with their
    // work folders.
    void ReleaseNested(const QString &prefix);
    int recordCount() const;

private:
    ArchiveServices &m_services;
    mutable QMutex m_mutex;
    std::vector<CVirtualArchiveData> m_records;
};

} // namespace vexo
