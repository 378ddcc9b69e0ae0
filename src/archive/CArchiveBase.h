#pragma once

#include "archive/ArchiveEntryInfo.h"
#include "archive/ArchiveRequests.h"
#include "archive/PackFormat.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// The interface of every module that serves a virtual folder: the inside
// of an archive, a site, a device. A module lives for one operation: it is
// made through CAllArchive for the kind of a place, opened on the outer
// path, asked a few things and destroyed. Operations it does not support
// refuse with the module's name in the message (ids 136 to 141). Results
// never show anything; the caller formats errors (ArchiveMessage).
// Operations follow the module interface's slot order. One thread at a time.
class CArchiveBase {
public:
    virtual ~CArchiveBase();

    // The module's name for messages and captions ("7-zip", "ZIP").
    virtual QString GetName() const = 0;
    // Whether the module can serve the outer path.
    virtual Result<void> Open(const QString &outerPath) = 0;
    // Whether the opened file is of the module's format.
    virtual bool IsArchive() = 0;
    // Lists the folder part of pattern ("docs/" or "" for the root; the
    // name part after the last '/' is not used: masks are applied by the
    // caller). 0 found, -1 nothing, -2 failure (lastError() says why).
    virtual int FindFirst(const QString &pattern, ArchiveEntryInfo &entry) = 0;
    virtual int FindNext(ArchiveEntryInfo &entry) = 0;
    // Extracts a selection below destination (an existing folder).
    virtual ExtractOutcome ExtractItems(const MemberSelection &selection, const QString &destination,
                                        const ExtractOptions &options) = 0;
    virtual ExtractOutcome ExtractFromList(const QList<MemberSelection> &selections, const QString &destination,
                                           const ExtractOptions &options) = 0;
    // Adds the local item baseFolder + relativeName (a folder with its
    // content) under innerTarget. optionText comes from the pack-format
    // table; a switch the module does not know is refused by name.
    virtual Result<void> PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                                   const PackOptions &options, const QString &optionText);
    virtual Result<void> PackFromList(const QString &baseFolder, const QStringList &relativeNames,
                                      const QString &innerTarget, const PackOptions &options,
                                      const QString &optionText);
    // Reads a member whole, up to cap bytes (more fails with EFBIG).
    virtual Result<QByteArray> ExtractToMemory(const QString &innerName, std::uint64_t cap) = 0;
    virtual std::optional<ArchiveEntryInfo> GetItemInfo(const QString &innerName) = 0;
    virtual Result<void> PackFromMemory(const QString &innerName, const QByteArray &data, std::int64_t modified);
    virtual Result<void> DeleteMember(const MemberSelection &selection);
    virtual Result<void> DeleteFromList(const QList<MemberSelection> &selections);
    // The prefix the module's entry names carry at the root ("" here).
    virtual QString GetRootPrefix();
    virtual Result<void> CreateFolder(const QString &innerPath, std::optional<std::int64_t> created,
                                      std::optional<std::int64_t> modified);
    virtual Result<void> RenameMember(const QString &oldInnerPath, const QString &newInnerPath);
    virtual Result<void> MoveMember(const QString &oldInnerPath, const QString &newInnerPath);

    // The pack-format table (none for modules that cannot create archives).
    std::optional<QString> GetFormatName(int formatIndex) const;
    // The option of the format named by the file's extension (ignoring
    // case), else of the first format.
    std::optional<QString> GetOptionForFile(const QString &archiveFile, int optionIndex) const;
    std::optional<QString> GetOption(int formatIndex, int optionIndex) const;
    // "label(remark)" or the label alone.
    std::optional<QString> GetOptionLabel(int formatIndex, int optionIndex) const;
    const PackOption *GetOptionRecord(int formatIndex, int optionIndex) const;
    // 0x100: names in and out are UTF-8.
    virtual std::uint32_t GetCapabilities() const;

    // Why the last FindFirst or FindNext answered -2.
    const Error &lastError() const { return m_lastError; }

    static constexpr std::uint32_t kCapabilityUtf8 = 0x100;

protected:
    // formats: the pack-format table, or empty.
    explicit CArchiveBase(QList<PackFormat> formats = {});
    Error refusal(int messageId) const;

    QList<PackFormat> m_formats;
    Error m_lastError;
};

} // namespace vexo
