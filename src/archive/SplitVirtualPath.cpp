/*
 * Splits protocol places at their root by text alone, and for other places asks the file system
 * about each part before a separator until one is a regular file. When none is, the whole path is
 * returned as the inner part.
 */
#include "archive/SplitVirtualPath.h"

#include "pane/PlacePath.h"
#include "platform/FileSystem.h"

namespace vexo {

VirtualPathParts SplitVirtualPath(const QString &path)
{
    VirtualPathParts parts;
    if (PlacePath::isProtocolPath(path)) {
        parts.outer = PlacePath::rootOf(path);
        parts.inner = path.mid(parts.outer.size());
        parts.result = path.startsWith(u"ftp://", Qt::CaseInsensitive) ? VirtualPathParts::Ftp : VirtualPathParts::Mtp;
        return parts;
    }
    const QStringView separator = PlacePath::kArchiveSeparator;
    qsizetype first = -1;
    // Starting at 1 keeps the tested part from being empty. Moving on by one character also tests
    // overlapping separators in a run of three backslashes.
    for (qsizetype at = path.indexOf(separator, 1); at >= 0; at = path.indexOf(separator, at + 1)) {
        Result<platform::FileStatus> status =
            platform::fileSystem().status(path.left(at), platform::FileSystem::Links::Follow);
        // Links are followed, so a symbolic link to an archive counts as the file.
        if (status && status->type == platform::FileType::Regular) {
            first = at;
            break;
        }
    }
    if (first < 0) {
        parts.inner = path;
        return parts;
    }
    const qsizetype last = path.lastIndexOf(separator);
    parts.outer = path.left(last);
    parts.inner = path.mid(last + separator.size());
    parts.result = last == first ? VirtualPathParts::Archive : VirtualPathParts::Nested;
    return parts;
}

} // namespace vexo
