#pragma once

#include "archive/CArchiveBase.h"
#include "archive/CVirtualArchiveData.h"

#include <memory>

namespace vexo {

class ArchiveServices;

// Kind 13: an archive inside an archive. Open extracts the inner levels
// (through CVirtualArchiveControl, once per level) and opens the module of
// the innermost archive on its extracted copy; reading operations go to
// that module, the others refuse.
class CVirtualArchiver : public CArchiveBase {
public:
    // forcedInnerKind: the kind for the innermost archive (0: detected).
    CVirtualArchiver(ArchiveServices &services, int forcedInnerKind);
    ~CVirtualArchiver() override;

    QString GetName() const override;
    Result<void> Open(const QString &outerPath) override;
    bool IsArchive() override;
    int FindFirst(const QString &pattern, ArchiveEntryInfo &entry) override;
    int FindNext(ArchiveEntryInfo &entry) override;
    ExtractOutcome ExtractItems(const MemberSelection &selection, const QString &destination,
                                const ExtractOptions &options) override;
    ExtractOutcome ExtractFromList(const QList<MemberSelection> &selections, const QString &destination,
                                   const ExtractOptions &options) override;
    Result<QByteArray> ExtractToMemory(const QString &innerName, std::uint64_t cap) override;
    std::optional<ArchiveEntryInfo> GetItemInfo(const QString &innerName) override;
    QString GetRootPrefix() override;

    // The kind of the innermost archive once opened.
    int innerKind() const { return m_record.kind; }

private:
    ArchiveServices &m_services;
    int m_forcedInnerKind;
    CVirtualArchiveData m_record;
    std::unique_ptr<CArchiveBase> m_inner;
};

} // namespace vexo
