/*
 * Finds which kind of module serves a path and remembers, for each pane, the kind an archive was
 * entered with. DetectKind tries the cheap answers first: the form of the path, then the panes'
 * remembered choices, then the file-type lookup. Only after these does it open modules on the
 * file, through accepts. The mutex guards the lookup and the remembered choices, which are shared
 * between threads.
 */
#include "archive/ArchiveServices.h"

#include "archive/CAllArchive.h"
#include "archive/SplitVirtualPath.h"
#include "archive/VirtualKind.h"
#include "pane/PlacePath.h"

namespace vexo {

// m_nested receives this object before m_mutex, m_kindsLookup and m_paneChoices are constructed,
// since they are declared after it. Its constructor must not call back into anything that uses
// them.
ArchiveServices::ArchiveServices() : m_nested(*this)
{
}

ArchiveServices::~ArchiveServices() = default;

void ArchiveServices::setArchiverKindsLookup(ArchiverKindsLookup lookup)
{
    QMutexLocker lock(&m_mutex);
    m_kindsLookup = std::move(lookup);
}

void ArchiveServices::RememberPaneArchive(int paneIndex, const QString &archivePath, int kind)
{
    if (paneIndex < 0 || paneIndex >= int(m_paneChoices.size()))
        return;
    QMutexLocker lock(&m_mutex);
    m_paneChoices[size_t(paneIndex)] = kind == 0 ? PaneChoice{} : PaneChoice{archivePath, kind};
}

bool ArchiveServices::accepts(int kind, const QString &path, int mode)
{
    CAllArchive owner(*this);
    if (!owner.OpenModule(path, kind))
        return false;
    if (mode == 1)
        return owner.module()->GetFormatName(0).has_value();
    return mode == 2 ? owner.module()->IsArchive() : true;
}

int ArchiveServices::DetectKind(const QString &path, int mode)
{
    if (PlacePath::isProtocolPath(path)) {
        const QString root = PlacePath::rootOf(path);
        const bool isRoot = path == root || path == root + u'/';
        return isRoot ? (path.startsWith(u"ftp", Qt::CaseInsensitive) ? VirtualKind::Ftp : VirtualKind::Mtp)
                      : VirtualKind::Nested;
    }
    if (mode == 2 && SplitVirtualPath(path).result != VirtualPathParts::Real)
        return VirtualKind::Nested;
    std::optional<QList<int>> listed;
    {
        QMutexLocker lock(&m_mutex);
        for (const PaneChoice &choice : m_paneChoices) {
            // A remembered choice wins in every mode, without opening the file again.
            if (!choice.archivePath.isEmpty() && choice.archivePath == path)
                return choice.kind;
        }
        // The lookup runs with the mutex held, and QMutex is not recursive by default, so it must
        // not call DetectKind, RememberPaneArchive or setArchiverKindsLookup. The lock ends with
        // this block, before modules are opened.
        if (m_kindsLookup)
            listed = m_kindsLookup(path);
    }
    if (listed && !listed->isEmpty()) {
        if (listed->size() == 1)
            return listed->first();
        if (mode == 0)
            return listed->first();
        for (int kind : *listed) {
            if (accepts(kind, path, mode))
                return kind;
        }
        return 0;
    }
    // An empty list means that every archiver is tried by content, even in modes 0 and 1. With no
    // matching file type, those two modes give 0.
    if (mode == 2 || (listed && listed->isEmpty())) {
        for (int kind = VirtualKind::FirstArchiver; kind <= VirtualKind::LastArchiver; ++kind) {
            if (accepts(kind, path, 2))
                return kind;
        }
    }
    return 0;
}

} // namespace vexo
