/*
 * Lets a pane show and open what lies inside archives, by turning a virtual path into an outer
 * archive, an inner path and a kind of module. Every request first goes through SplitVirtualPath,
 * whose result decides whether the place is real, in an archive, or in an archive within another.
 * Listing a nested place can leave an extracted inner archive with the shared services, and
 * placeLeft releases it once neither pane needs it. Extracting and reading members open a module
 * of their own, which lives only for the call.
 */
#include "archive/ArchiveVirtualFolders.h"

#include "archive/ArchiveMessage.h"
#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/CVirtualArchiver.h"
#include "archive/MemberPath.h"
#include "archive/SplitVirtualPath.h"
#include "archive/VirtualDirectory.h"
#include "archive/VirtualKind.h"
#include "pane/PlacePath.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextNoSuitableArchiver = 448;

// The part of a nested place before its last separator, "" for others.
QString nestedOuter(const QString &path)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    return parts.result == VirtualPathParts::Nested ? parts.outer : QString();
}

} // namespace

bool ArchiveVirtualFolders::hasArchiveExtension(const QString &name)
{
    static constexpr const char16_t *kExtensions[] = {
        u".zip", u".7z", u".lzh", u".lha", u".tar", u".tgz", u".gz", u".bz2", u".tbz", u".tbz2", u".xz",
        u".txz", u".zst", u".tzst", u".lz4", u".cab", u".rar", u".iso", u".jar", u".cpio", u".xar", u".ar"};
    for (const char16_t *extension : kExtensions) {
        // The size test keeps a file named just ".zip" from counting as an archive. "a.tar.gz"
        // matches through ".gz".
        if (name.endsWith(QStringView(extension), Qt::CaseInsensitive) && name.size() > QStringView(extension).size())
            return true;
    }
    return false;
}

Result<std::optional<VirtualFolderSource::Listing>> ArchiveVirtualFolders::readVirtualFolder(
    CFileInfoArray &list, const QString &path, int kind, int paneIndex, const CMultiWildName &mask, int readOptions,
    bool keepDirectoryNamesWhole, platform::ListingControl &control)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    // An empty optional is not a failure: it says that the path is no virtual place.
    if (parts.result == VirtualPathParts::Real)
        return std::optional<Listing>();
    if (parts.result == VirtualPathParts::Ftp || parts.result == VirtualPathParts::Mtp)
        return Error::fromErrno(ENOSYS, path);
    Listing listing;
    int forcedInnerKind = 0;
    if (parts.result == VirtualPathParts::Archive) {
        // A kind above Detect is an explicit choice and is taken as it is. Otherwise the content
        // decides, and 0 means that no module recognised it.
        listing.kind = kind > VirtualKind::Detect ? kind : m_services.DetectKind(parts.outer, 2);
        if (listing.kind == 0)
            return Error::withMessage(kTextNoSuitableArchiver, parts.outer);
        m_services.RememberPaneArchive(paneIndex, parts.outer, listing.kind);
    } else {
        listing.kind = VirtualKind::Nested;
        // For a nested place the caller's kind describes the innermost archive, while the module
        // that lists it is always the Nested one. Nested as the asked kind says nothing about the
        // inner archive, so it becomes 0, which forces nothing.
        forcedInnerKind = kind > VirtualKind::Detect && kind != VirtualKind::Nested ? kind : 0;
    }
    const QString inner = MemberPath::normalize(parts.inner).path;
    Result<QString> prefix = ListVirtualDirectory(m_services, list, listing.kind, parts.outer, inner, mask, readOptions,
                                                  keepDirectoryNamesWhole, forcedInnerKind, &control);
    if (!prefix) {
        // A listing that failed is not shown, so the extracted inner archive is released here.
        if (parts.result == VirtualPathParts::Nested)
            m_services.nested().ReleaseNested(parts.outer);
        return prefix.error();
    }
    // With outer "/a/x.zip", an empty prefix and inner "docs", the path is "/a/x.zip", the
    // separator and "docs/". At the archive's root nothing follows the separator but the prefix.
    listing.path = parts.outer + PlacePath::kArchiveSeparator.toString() + *prefix + (inner.isEmpty() ? QString() : inner + u'/');
    listing.innermostKind = listing.kind;
    if (listing.kind == VirtualKind::Nested) {
        Result<CVirtualArchiveData> record = m_services.nested().FindOrCreateNested(parts.outer);
        // A record that can't be had leaves the innermost kind at 0, and the listing already made
        // is still returned.
        listing.innermostKind = record ? (forcedInnerKind ? forcedInnerKind : record->kind) : 0;
    }
    return std::optional<Listing>(listing);
}

void ArchiveVirtualFolders::placeLeft(const QString &leftPath, const QString &newPath, const QString &otherPath)
{
    const QString nested = nestedOuter(leftPath);
    if (nested.isEmpty())
        return;
    // Still shown (or something below it) by either pane: keep it.
    const QString below = nested + PlacePath::kArchiveSeparator.toString();
    if (newPath.startsWith(below) || otherPath.startsWith(below))
        return;
    m_services.nested().ReleaseNested(nested);
}

bool ArchiveVirtualFolders::isEnterable(const QString &path)
{
    // By name first, as the file types decide: a document that is a zip
    // inside (.docx, .odt) opens as a document.
    if (!hasArchiveExtension(path))
        return false;
    if (path.contains(PlacePath::kArchiveSeparator))
        return SplitVirtualPath(path).result != VirtualPathParts::Real;
    return m_services.DetectKind(path, 2) != 0;
}

QString ArchiveVirtualFolders::errorText(const Error &error)
{
    return archiveErrorText(error);
}

namespace {

// The module of the archive a member path lies in, opened; the owner keeps it.
Result<void> openModuleOf(ArchiveServices &services, CAllArchive &owner, const VirtualPathParts &parts, int kind)
{
    const int moduleKind = parts.result == VirtualPathParts::Nested ? VirtualKind::Nested
                         : kind > VirtualKind::Detect               ? kind
                                                                    : services.DetectKind(parts.outer, 2);
    return owner.OpenModule(parts.outer, moduleKind);
}

} // namespace

Result<QString> ArchiveVirtualFolders::extractForOpening(const QString &path, int kind)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    // Only a path inside an archive names a member; real files and the Ftp and Mtp places end here
    // with ENOENT.
    if (parts.result != VirtualPathParts::Archive && parts.result != VirtualPathParts::Nested)
        return Error::fromErrno(ENOENT, path);
    // The owner must outlive the extraction, since module() hands out a plain pointer to what it
    // owns.
    CAllArchive owner(m_services);
    if (Result<void> opened = openModuleOf(m_services, owner, parts, kind); !opened)
        return opened.error();
    Result<QString> folder = m_services.workArea().CreateWorkFolder();
    if (!folder)
        return folder.error();
    const QString member = MemberPath::normalize(parts.inner).path;
    ExtractOptions options;
    // Without paths the file lands directly in the work folder, whatever its depth in the archive.
    // The path returned at the end depends on this.
    options.withPaths = false;
    const ExtractOutcome outcome = owner.module()->ExtractItems({member, false}, *folder, options);
    if (!outcome.ok()) {
        // A stopped or failed extraction keeps what it wrote, so the whole folder goes. After a
        // success it stays, because the returned path points into it.
        m_services.workArea().RemoveWorkFolder(*folder);
        // A cancelled outcome fills in no error of its own, so one is made for the caller.
        return outcome.status == ExtractOutcome::Status::Cancelled ? Error::cancelled() : outcome.error;
    }
    // No '/' is put in here, so the work folder's path has to end in one.
    return *folder + MemberPath::fileNameOf(member);
}

Result<QByteArray> ArchiveVirtualFolders::readMember(const QString &path, int kind)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    if (parts.result != VirtualPathParts::Archive && parts.result != VirtualPathParts::Nested)
        return Error::fromErrno(ENOENT, path);
    CAllArchive owner(m_services);
    if (Result<void> opened = openModuleOf(m_services, owner, parts, kind); !opened)
        return opened.error();
    return ReadEntryToMemory(m_services, *owner.module(), MemberPath::normalize(parts.inner).path);
}

} // namespace vexo
