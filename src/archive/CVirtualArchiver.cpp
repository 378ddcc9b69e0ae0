/*
 * Presents an archive nested in other archives as if it were an ordinary one. Open gets the
 * extracted copy from the shared nested records, creates the module for its kind and opens that
 * module on the copy. Listing and extraction are then passed to the module, so Open has to come
 * first; without a module these calls return an error or an empty result.
 */
#include "archive/CVirtualArchiver.h"

#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "settings/StringTable.h"

#include <cerrno>

namespace vexo {

namespace {
constexpr int kTextNestedArchive = 440;
}

CVirtualArchiver::CVirtualArchiver(ArchiveServices &services, int forcedInnerKind)
    : m_services(services), m_forcedInnerKind(forcedInnerKind)
{
}

CVirtualArchiver::~CVirtualArchiver() = default;

QString CVirtualArchiver::GetName() const
{
    return uiText(kTextNestedArchive);
}

Result<void> CVirtualArchiver::Open(const QString &outerPath)
{
    // If this fails, the module and record of an earlier Open stay as they were.
    Result<CVirtualArchiveData> record = m_services.nested().FindOrCreateNested(outerPath);
    if (!record)
        return record.error();
    // m_record is a copy, so a forced kind applies to this object alone and the shared record
    // keeps the detected one.
    m_record = *record;
    if (m_forcedInnerKind != 0)
        m_record.kind = m_forcedInnerKind;
    m_inner = CAllArchive::createModule(m_services, m_record.kind, 0);
    if (!m_inner)
        return Error::fromErrno(ENOSYS, outerPath);
    return m_inner->Open(m_record.extractedPath);
}

bool CVirtualArchiver::IsArchive()
{
    return m_inner && m_inner->IsArchive();
}

int CVirtualArchiver::FindFirst(const QString &pattern, ArchiveEntryInfo &entry)
{
    if (!m_inner)
        return -2;
    // Callers ask this object for the error, so the module's own is copied over when it reports
    // -2.
    const int found = m_inner->FindFirst(pattern, entry);
    if (found == -2)
        m_lastError = m_inner->lastError();
    return found;
}

int CVirtualArchiver::FindNext(ArchiveEntryInfo &entry)
{
    // Without a module the answer is -1, unlike the -2 of FindFirst.
    return m_inner ? m_inner->FindNext(entry) : -1;
}

ExtractOutcome CVirtualArchiver::ExtractItems(const MemberSelection &selection, const QString &destination,
                                              const ExtractOptions &options)
{
    // EBADF stands for use before a module was created.
    if (!m_inner)
        return ExtractOutcome::failure(Error::fromErrno(EBADF, destination));
    return m_inner->ExtractItems(selection, destination, options);
}

ExtractOutcome CVirtualArchiver::ExtractFromList(const QList<MemberSelection> &selections, const QString &destination,
                                                 const ExtractOptions &options)
{
    if (!m_inner)
        return ExtractOutcome::failure(Error::fromErrno(EBADF, destination));
    return m_inner->ExtractFromList(selections, destination, options);
}

Result<QByteArray> CVirtualArchiver::ExtractToMemory(const QString &innerName, std::uint64_t cap)
{
    if (!m_inner)
        return Error::fromErrno(EBADF, innerName);
    return m_inner->ExtractToMemory(innerName, cap);
}

std::optional<ArchiveEntryInfo> CVirtualArchiver::GetItemInfo(const QString &innerName)
{
    return m_inner ? m_inner->GetItemInfo(innerName) : std::nullopt;
}

QString CVirtualArchiver::GetRootPrefix()
{
    return m_inner ? m_inner->GetRootPrefix() : QString();
}

} // namespace vexo
