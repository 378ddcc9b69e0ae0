#pragma once

#include "fileops/VirtualTransfer.h"

namespace vexo {

class ArchiveServices;

// Copies and moves into and out of archives, through the archive library:
// each call makes and opens the module of the place for that one call.
class ArchiveTransfer : public VirtualTransfer {
public:
    explicit ArchiveTransfer(ArchiveServices &services) : m_services(services) {}

    VirtualPlace splitPlace(const QString &path) override;
    Result<void> listFolder(CFileInfoArray &list, const QString &folder, int kind) override;
    std::optional<MemberInfo> memberInfo(const QString &path, int kind) override;
    Result<QByteArray> readMember(const QString &path, int kind, std::uint64_t cap) override;
    Result<void> writeMember(const QString &path, int kind, const QByteArray &data, std::int64_t modified) override;
    Result<void> extract(const QString &folder, int kind, const QList<Item> &items, const QString &destination,
                         bool withPaths, bool overwrite, const Cancelled &cancelled) override;
    Result<void> pack(const QString &baseFolder, const QStringList &names, const QString &destination, int kind,
                      bool overwrite, const Cancelled &cancelled) override;
    QString errorText(const Error &error) override;

private:
    ArchiveServices &m_services;
};

} // namespace vexo
