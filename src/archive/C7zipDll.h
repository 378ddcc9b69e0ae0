#pragma once

#include "archive/CArchiveBaseArchiver.h"

namespace vexo {

// Kind 2: the archiver that reads every format the library knows (zip,
// 7z, rar, lzh, cab, iso, tar and its compressions, ar, cpio, xar) and
// writes zip (with AES-256 when a password is asked for) and 7z.
class C7zipDll : public CArchiveBaseArchiver {
public:
    explicit C7zipDll(const ArchiveContext &context);
    QString GetName() const override;
    Result<void> PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                           const PackOptions &options, const QString &optionText) override;
    Result<void> PackFromList(const QString &baseFolder, const QStringList &relativeNames, const QString &innerTarget,
                              const PackOptions &options, const QString &optionText) override;
    Result<void> DeleteMember(const MemberSelection &selection) override;
    Result<void> DeleteFromList(const QList<MemberSelection> &selections) override;

protected:
    // " -tzip -mx=5", " -t7z -mx=9 -p -mhe": the format, the level, a
    // password (zip only) and header encryption (refused: not written here).
    Result<platform::ArchiveWriteOptions> writeOptionsFor(const QString &optionText) override;
private:
    static QList<PackFormat> formats();
};

} // namespace vexo
