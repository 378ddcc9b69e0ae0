#pragma once

#include "archive/ArchiveContext.h"
#include "archive/CArchiveBase.h"
#include "platform/ArchiveTypes.h"
#include "platform/FileSystem.h"

#include <memory>

namespace vexo {

class ArchiveIndex;
class MemberNameDecoder;
struct IndexedMember;
namespace platform {
class ArchiveReader;
}

// The base of the archiver modules: one archive file read and written in
// the process through the platform's archive library wrapper. Listing
// reads the headers once into an ArchiveIndex (kept for a few archives
// while the file is unchanged, so browsing folders reads nothing again);
// extraction streams members in archive order to disk or memory, checking
// every name and counting against the limits; packing and deleting write a
// new archive beside the old one and rename it over only when all of it
// was written. Each module says which formats it reads, which it writes
// and how its option texts read.
class CArchiveBaseArchiver : public CArchiveBase {
public:
    ~CArchiveBaseArchiver() override;

    // Takes a regular file, or a path where none is yet (a new archive).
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
    std::uint32_t GetCapabilities() const override { return kCapabilityUtf8; }
    // Forgets the index and the listing position.
    void CloseArchive();

    // The members of the open archive, read on first use. control may
    // cancel a long read.
    Result<std::shared_ptr<const ArchiveIndex>> index(platform::ListingControl *control = nullptr);
    const QString &archivePath() const { return m_archivePath; }

protected:
    CArchiveBaseArchiver(const ArchiveContext &context, platform::ArchiveFamily family, bool dosSeparators,
                         QList<PackFormat> formats = {});

    // The write request an option text of the pack-format table stands
    // for, when a new archive is made. The default refuses packing (136).
    virtual Result<platform::ArchiveWriteOptions> writeOptionsFor(const QString &optionText);
    // Whether members may be added to an archive that exists.
    virtual bool canAddToExisting() const { return true; }

    // The work of the pack and delete slots for modules that write.
    Result<void> packLocalItems(const QString &baseFolder, const QStringList &relativeNames,
                                const QString &innerTarget, const PackOptions &options, const QString &optionText);
    Result<void> deleteMembers(const QList<MemberSelection> &selections);

    // 61600 naming the switch.
    Error unknownOption(const QString &option) const;
    // Asks the passphrase source for a new archive's password; cancelled
    // when it gives none.
    Result<QByteArray> askNewPassphrase();

    const ArchiveContext &m_context;

private:
    struct Addition {
        QString localPath;
        QString memberName;
    };
    Result<std::unique_ptr<platform::ArchiveReader>> openReader() const;
    std::unique_ptr<MemberNameDecoder> newDecoder() const;
    ExtractOutcome extract(const QList<MemberSelection> &selections, const QString &destination,
                           const ExtractOptions &options);
    Result<void> collectAdditions(const QString &baseFolder, const QString &relativeName, bool withDirectories,
                                  QList<Addition> &additions) const;
    Result<void> rewrite(const QList<MemberSelection> &deletions, const QList<Addition> &additions,
                         const PackOptions &options, std::optional<platform::ArchiveWriteOptions> newArchive);
    ArchiveEntryInfo entryInfo(const IndexedMember &member) const;

    platform::ArchiveFamily m_family;
    bool m_dosSeparators;
    QString m_archivePath;
    std::shared_ptr<const ArchiveIndex> m_index;
    QList<int> m_listing;
    int m_listingPosition = 0;
};

} // namespace vexo
