/*
 * Adds packing and deleting to the shared archiver base. canAddToExisting is not overridden, so
 * the base's answer stands and members may be added to a zip that exists.
 */
#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 3: zip archives, read and written (levels "-0" to "-9").
class CZipDll : public CArchiveBaseArchiver {
public:
    explicit CZipDll(const ArchiveContext &context);
    QString GetName() const override;
    Result<void> PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                           const PackOptions &options, const QString &optionText) override;
    Result<void> PackFromList(const QString &baseFolder, const QStringList &relativeNames, const QString &innerTarget,
                              const PackOptions &options, const QString &optionText) override;
    Result<void> DeleteMember(const MemberSelection &selection) override;
    Result<void> DeleteFromList(const QList<MemberSelection> &selections) override;

protected:
    // Refuses the whole text at the first word that is not a dash and one digit.
    Result<platform::ArchiveWriteOptions> writeOptionsFor(const QString &optionText) override;
private:
    // Static, since the constructor needs the table before the base is built.
    static QList<PackFormat> formats();
};

} // namespace vexo
