/*
 * Serves file operations on paths that lead into archives. A path is split into the outer archive
 * and the inner member path, a module kind is chosen, and the work goes to the archive library.
 * Apart from splitting and listing, the operations go through openPlace, which leaves the opened
 * module in a local OpenedPlace, so no archive stays open between calls. Failures come back as
 * Result errors, except in memberInfo, which gives an empty optional.
 */
#include "app/ArchiveTransfer.h"

#include "archive/ArchiveMessage.h"
#include "archive/ArchiveServices.h"
#include "archive/CAllArchive.h"
#include "archive/MemberPath.h"
#include "archive/SplitVirtualPath.h"
#include "archive/VirtualDirectory.h"
#include "archive/VirtualKind.h"
#include "pane/CMultiWildName.h"
#include "pane/DirectoryReader.h"

#include <cerrno>

namespace vexo {

namespace {

// Polls the operation's cancel request between the archive's blocks.
class CancelBridge : public ArchiveProgress {
public:
    // Keeps a reference to the caller's function, not a copy, so a bridge must not outlive the
    // call it was made for.
    explicit CancelBridge(const VirtualTransfer::Cancelled &cancelled) : m_cancelled(cancelled) {}
    // An empty function counts as "not cancelled", so callers without a cancel button can pass
    // one.
    bool isCancelled() override { return m_cancelled && m_cancelled(); }

private:
    const VirtualTransfer::Cancelled &m_cancelled;
};

// The module is reached through owner, so this object has to stay alive for as long as the module
// is used.
struct OpenedPlace {
    CAllArchive owner;
    QString inner; // normalised, no trailing '/'
};

// The module kind for a split place: nested places have their own module,
// others the pane's kind or, when that says nothing, the detected one.
int moduleKindFor(ArchiveServices &services, const VirtualPathParts &parts, int kind)
{
    // The split result is tested first: for a nested place the kind passed in is ignored.
    if (parts.result == VirtualPathParts::Nested)
        return VirtualKind::Nested;
    // A pane's Nested kind is not taken for a path that did not split as nested; such a path is
    // detected afresh, as is one passed with Detect.
    if (kind > VirtualKind::Detect && kind != VirtualKind::Nested)
        return kind;
    return services.DetectKind(parts.outer, 2);
}

// Fills opened for a path inside an archive. A real path is refused with EINVAL before anything is
// opened. On failure the caller must leave opened.owner's module alone.
Result<void> openPlace(ArchiveServices &services, const QString &path, int kind, OpenedPlace &opened)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    if (parts.result == VirtualPathParts::Real)
        return Error::fromErrno(EINVAL, path);
    opened.inner = MemberPath::normalize(parts.inner).path;
    return opened.owner.OpenModule(parts.outer, moduleKindFor(services, parts, kind));
}

// At the archive's root the folder is empty and no '/' is put in front: "" and "a.txt" give
// "a.txt", "docs" and "a.txt" give "docs/a.txt".
QString joinedMember(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

} // namespace

// The inner path is handed back as split, not normalised; the other methods take the full path and
// split and normalise it themselves.
VirtualPlace ArchiveTransfer::splitPlace(const QString &path)
{
    const VirtualPathParts parts = SplitVirtualPath(path);
    VirtualPlace place;
    place.outer = parts.outer;
    place.inner = parts.inner;
    switch (parts.result) {
    case VirtualPathParts::Real:
        place.inner.clear();
        break;
    case VirtualPathParts::Ftp:
        place.kind = VirtualKind::Ftp;
        break;
    case VirtualPathParts::Mtp:
        place.kind = VirtualKind::Mtp;
        break;
    case VirtualPathParts::Nested:
        place.kind = VirtualKind::Nested;
        break;
    case VirtualPathParts::Archive: {
        const int detected = m_services.DetectKind(parts.outer, 2);
        // A detection result of 0 becomes Detect, so a later call given this kind runs the
        // detection again in moduleKindFor.
        place.kind = detected ? detected : VirtualKind::Detect;
        break;
    }
    }
    return place;
}

Result<void> ArchiveTransfer::listFolder(CFileInfoArray &list, const QString &folder, int kind)
{
    const VirtualPathParts parts = SplitVirtualPath(folder);
    if (parts.result == VirtualPathParts::Real)
        return Error::fromErrno(EINVAL, folder);
    CMultiWildName all;
    all.set(QStringLiteral("*.*"));
    // Listing takes the services, kind and paths directly, so openPlace is not needed here. The
    // text returned on success is dropped; callers get only success or the error.
    Result<QString> listed =
        ListVirtualDirectory(m_services, list, moduleKindFor(m_services, parts, kind), parts.outer,
                             MemberPath::normalize(parts.inner).path, all, DirectoryReader::LeaveOutParent, false);
    if (!listed)
        return listed.error();
    return {};
}

// An archive that cannot be opened and a member that is not there give the same empty answer.
std::optional<VirtualTransfer::MemberInfo> ArchiveTransfer::memberInfo(const QString &path, int kind)
{
    OpenedPlace opened{CAllArchive(m_services), {}};
    if (!openPlace(m_services, path, kind, opened))
        return std::nullopt;
    const std::optional<ArchiveEntryInfo> entry = opened.owner.module()->GetItemInfo(opened.inner);
    if (!entry)
        return std::nullopt;
    // Only bit 0x10 decides the last value: attributes 0x30 give true, 0x20 give false.
    return MemberInfo{entry->size, entry->modified, bool(entry->attributes & 0x10)};
}

Result<QByteArray> ArchiveTransfer::readMember(const QString &path, int kind, std::uint64_t cap)
{
    OpenedPlace opened{CAllArchive(m_services), {}};
    if (Result<void> open = openPlace(m_services, path, kind, opened); !open)
        return open.error();
    return opened.owner.module()->ExtractToMemory(opened.inner, cap);
}

Result<void> ArchiveTransfer::writeMember(const QString &path, int kind, const QByteArray &data,
                                          std::int64_t modified)
{
    OpenedPlace opened{CAllArchive(m_services), {}};
    if (Result<void> open = openPlace(m_services, path, kind, opened); !open)
        return open;
    return opened.owner.module()->PackFromMemory(opened.inner, data, modified);
}

Result<void> ArchiveTransfer::extract(const QString &folder, int kind, const QList<Item> &items,
                                      const QString &destination, bool withPaths, bool overwrite,
                                      const Cancelled &cancelled)
{
    OpenedPlace opened{CAllArchive(m_services), {}};
    if (Result<void> open = openPlace(m_services, folder, kind, opened); !open)
        return open;
    QList<MemberSelection> selections;
    // Item names are relative to the folder shown, while the module wants them from the archive's
    // root: with inner "docs", item "a.txt" is selected as "docs/a.txt".
    for (const Item &item : items)
        selections.append({joinedMember(opened.inner, item.name), item.wholeFolder});
    CancelBridge progress(cancelled);
    ExtractOptions options;
    options.overwrite = overwrite;
    options.withPaths = withPaths;
    // The same prefix is named as the base for the members' relative paths, so it must match the
    // one joined above.
    options.relativeTo = opened.inner;
    // The options hold a plain pointer to the local bridge, which therefore has to be declared
    // outside the call and live until it returns.
    options.progress = &progress;
    const ExtractOutcome outcome = opened.owner.module()->ExtractFromList(selections, destination, options);
    // Cancelled and failed runs return here, so refused names count only after a run that was
    // done. Of several refused members the first is reported.
    switch (outcome.status) {
    case ExtractOutcome::Status::Cancelled:
        return Error::cancelled();
    case ExtractOutcome::Status::Failed:
        return outcome.error;
    case ExtractOutcome::Status::Done:
        break;
    }
    // A member left out for its name is a file that did not arrive.
    if (!outcome.refused.isEmpty())
        return Error::fromErrno(outcome.refused.first().errorCode, outcome.refused.first().name);
    return {};
}

Result<void> ArchiveTransfer::pack(const QString &baseFolder, const QStringList &names, const QString &destination,
                                   int kind, bool overwrite, const Cancelled &cancelled)
{
    OpenedPlace opened{CAllArchive(m_services), {}};
    if (Result<void> open = openPlace(m_services, destination, kind, opened); !open)
        return open;
    CancelBridge progress(cancelled);
    PackOptions options;
    options.overwrite = overwrite;
    options.withDirectories = true;
    options.progress = &progress;
    // The inner path of the destination is the target folder within the archive, and is empty when
    // packing to its root. The names go on untouched, together with baseFolder.
    return opened.owner.module()->PackFromList(baseFolder, names, opened.inner, options, QString());
}

QString ArchiveTransfer::errorText(const Error &error)
{
    return archiveErrorText(error);
}

} // namespace vexo
