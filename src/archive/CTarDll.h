#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 6: tar with its compressions (gzip, bzip2, xz, zstd, lz4), and a
// single compressed file. New archives only: adding to one that exists is
// refused (143), as is deleting.
class CTarDll : public CArchiveBaseArchiver {
public:
    explicit CTarDll(const ArchiveContext &context);
    QString GetName() const override;
    Result<void> PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                           const PackOptions &options, const QString &optionText) override;
    Result<void> PackFromList(const QString &baseFolder, const QStringList &relativeNames, const QString &innerTarget,
                              const PackOptions &options, const QString &optionText) override;

protected:
    // "" plain tar; "z6" gzip, "B9" bzip2, "J6" xz, "Zs3" zstd, "L1"
    // lz4 with their levels; "Gz6" one file gzip-compressed. When the text
    // is empty the archive's extension picks the format's standard option.
    Result<platform::ArchiveWriteOptions> writeOptionsFor(const QString &optionText) override;
    bool canAddToExisting() const override { return false; }
private:
    static QList<PackFormat> formats();
};

} // namespace vexo
