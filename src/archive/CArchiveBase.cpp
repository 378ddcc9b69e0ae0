/*
 * Supplies what a module does when it overrides nothing: each changing operation is refused with a
 * message naming the module, and the capabilities are empty. It also holds the table of pack
 * formats given at construction and answers all questions about formats, options and labels from
 * it. Indexes outside the table give an empty result instead of an error, so callers can count
 * upwards until nothing comes back.
 */
#include "archive/CArchiveBase.h"

#include "settings/StringTable.h"

namespace vexo {

namespace {
constexpr int kTextNoPacking = 136;
constexpr int kTextNoMemoryPacking = 137;
constexpr int kTextNoDeleting = 138;
constexpr int kTextNoRenaming = 139;
constexpr int kTextNoMoving = 140;
constexpr int kTextNoFolderMaking = 141;
} // namespace

CArchiveBase::CArchiveBase(QList<PackFormat> formats) : m_formats(std::move(formats))
{
}

CArchiveBase::~CArchiveBase() = default;

Error CArchiveBase::refusal(int messageId) const
{
    // GetName is virtual, so the message names the actual module although the refusal is made
    // here.
    return Error::withMessage(messageId, GetName());
}

Result<void> CArchiveBase::PackItems(const QString &, const QString &, const QString &, const PackOptions &,
                                     const QString &)
{
    return refusal(kTextNoPacking);
}

Result<void> CArchiveBase::PackFromList(const QString &, const QStringList &, const QString &, const PackOptions &,
                                        const QString &)
{
    return refusal(kTextNoPacking);
}

Result<void> CArchiveBase::PackFromMemory(const QString &, const QByteArray &, std::int64_t)
{
    return refusal(kTextNoMemoryPacking);
}

Result<void> CArchiveBase::DeleteMember(const MemberSelection &)
{
    return refusal(kTextNoDeleting);
}

Result<void> CArchiveBase::DeleteFromList(const QList<MemberSelection> &)
{
    return refusal(kTextNoDeleting);
}

QString CArchiveBase::GetRootPrefix()
{
    return {};
}

Result<void> CArchiveBase::CreateFolder(const QString &, std::optional<std::int64_t>, std::optional<std::int64_t>)
{
    return refusal(kTextNoFolderMaking);
}

Result<void> CArchiveBase::RenameMember(const QString &, const QString &)
{
    return refusal(kTextNoRenaming);
}

Result<void> CArchiveBase::MoveMember(const QString &, const QString &)
{
    return refusal(kTextNoMoving);
}

std::optional<QString> CArchiveBase::GetFormatName(int formatIndex) const
{
    // A module without formats gives nothing even for index 0, which is how
    // ArchiveServices::accepts tells in mode 1 that it cannot pack.
    if (formatIndex < 0 || formatIndex >= m_formats.size())
        return std::nullopt;
    return m_formats[formatIndex].name;
}

std::optional<QString> CArchiveBase::GetOptionForFile(const QString &archiveFile, int optionIndex) const
{
    if (m_formats.isEmpty())
        return std::nullopt;
    // Without a '/' lastIndexOf gives -1, so mid(0) keeps the whole name. Cutting the folders off
    // first keeps a dot in a folder name from being taken for the extension's.
    const QString fileName = archiveFile.mid(archiveFile.lastIndexOf(u'/') + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The first format serves names with no extension or an unknown one.
    int format = 0;
    // A dot at position 0 starts a hidden file's name, not an extension, so ".7z" gets the first
    // format. "a.tar.7z" is matched by "7z", in either case of letters.
    if (dot > 0) {
        const QString extension = fileName.mid(dot + 1);
        for (int i = 0; i < m_formats.size(); ++i) {
            if (m_formats[i].name.compare(extension, Qt::CaseInsensitive) == 0) {
                format = i;
                break;
            }
        }
    }
    return GetOption(format, optionIndex);
}

std::optional<QString> CArchiveBase::GetOption(int formatIndex, int optionIndex) const
{
    if (const PackOption *option = GetOptionRecord(formatIndex, optionIndex))
        return option->optionText;
    return std::nullopt;
}

std::optional<QString> CArchiveBase::GetOptionLabel(int formatIndex, int optionIndex) const
{
    const PackOption *option = GetOptionRecord(formatIndex, optionIndex);
    if (!option)
        return std::nullopt;
    // Remark id 0 means that the option has no remark, and the label stands without brackets.
    if (option->remarkId == 0)
        return option->label;
    return QStringLiteral("%1(%2)").arg(option->label, uiText(option->remarkId));
}

const PackOption *CArchiveBase::GetOptionRecord(int formatIndex, int optionIndex) const
{
    if (formatIndex < 0 || formatIndex >= m_formats.size())
        return nullptr;
    const QList<PackOption> &options = m_formats[formatIndex].options;
    if (optionIndex < 0 || optionIndex >= options.size())
        return nullptr;
    // The pointer leads into m_formats, so it must not be kept beyond the module's life. Since the
    // method is const, the lists are not detached and the address is that of the stored record.
    return &options[optionIndex];
}

std::uint32_t CArchiveBase::GetCapabilities() const
{
    return 0;
}

} // namespace vexo
