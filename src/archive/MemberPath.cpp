/*
 * Rebuilds a '/'-separated name from its usable parts and reports the first reason it cannot be
 * taken as stored, with ".." outranking the others. The helpers cut at the last '/', so they
 * expect a path without a trailing one.
 */
#include "archive/MemberPath.h"

#include <QStringList>

namespace vexo {

MemberPath MemberPath::normalize(const QString &name)
{
    MemberPath result;
    result.namesFolder = name.endsWith(u'/');
    if (name.startsWith(u'/'))
        result.problem = Problem::Absolute;
    QString path;
    path.reserve(name.size());
    for (QStringView part : QStringView(name).split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            // Replaces an Absolute found earlier: "/../x" comes back as DotDot with its path
            // unchanged.
            result.problem = Problem::DotDot;
            result.path = name;
            return result;
        }
        if (!path.isEmpty())
            path += u'/';
        path += part;
    }
    // A bare "/" stays Absolute although its path is empty.
    if (path.isEmpty() && result.problem == Problem::None)
        result.problem = Problem::Empty;
    result.path = path;
    return result;
}

QString MemberPath::folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString MemberPath::fileNameOf(const QString &path)
{
    // Without a '/' lastIndexOf gives -1, so mid starts at 0 and returns the whole name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace vexo
