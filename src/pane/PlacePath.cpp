#include "pane/PlacePath.h"

#include <QStringList>
#include <QUrl>

namespace vexo::PlacePath {

bool isDriveForm(QStringView path)
{
    if (path.size() != 2 || path.at(1) != u':')
        return false;
    const char16_t c = path.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isNetworkLevel(QStringView path)
{
    return path.startsWith(u':');
}

bool isEntryName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != u"." && name != u"..";
}

bool isProtocolPath(QStringView path)
{
    return path.startsWith(u"ftp://", Qt::CaseInsensitive) || path.startsWith(u"mtp://", Qt::CaseInsensitive);
}

QString withTrailingSeparator(const QString &path)
{
    // The root of an archive ends in the archive separator itself.
    return path.endsWith(u'/') || (path.size() > 2 && path.endsWith(kArchiveSeparator)) ? path : path + u'/';
}

QString rootOf(QStringView path)
{
    if (isProtocolPath(path)) {
        // "ftp://../" is the parent of the bare protocol, not a server.
        const qsizetype slash = path.indexOf(u'/', 6);
        if (slash < 0 || path.mid(6, slash - 6) == u"..")
            return path.left(slash < 0 ? path.size() : 6).toString();
        return path.left(slash + 1).toString();
    }
    if (isNetworkLevel(path))
        return kNetworkRoot.toString();
    if (path.startsWith(u'/'))
        return QStringLiteral("/");
    return {};
}

ParentStep parentStep(const QString &path)
{
    ParentStep step;
    if (!(path == u"../" || path.endsWith(u"/../") || path.endsWith(u"\\\\../")))
        return step;
    step.applies = true;
    const QString root = rootOf(path);
    // What precedes "../" ends in '/' or in the archive separator; the
    // component before it runs back to the previous one of either.
    const QStringView before = QStringView(path).left(path.size() - 3);
    const QStringView body = before.endsWith(kArchiveSeparator) ? before.chopped(kArchiveSeparator.size())
                                                                : before.chopped(before.isEmpty() ? 0 : 1);
    if (body.size() < root.size()) {
        step.reachedRoot = true;
        // A protocol place keeps its server root unless that is the bare
        // protocol ("ftp://"), whose parent is the drive list.
        if (isProtocolPath(path) && root.size() > 6)
            step.path = root;
        return step;
    }
    const qsizetype afterSlash = body.lastIndexOf(u'/') + 1;
    const qsizetype archive = body.lastIndexOf(kArchiveSeparator);
    const qsizetype start = std::max(afterSlash, archive < 0 ? qsizetype(0) : archive + kArchiveSeparator.size());
    step.leftName = body.mid(start).toString();
    step.path = body.left(start).toString();
    if (step.path.size() < root.size())
        step.path = root;
    return step;
}

QString normalized(const QString &path)
{
    const QString prefix = rootOf(path);
    if (prefix.isEmpty() || isNetworkLevel(path))
        return path;
    // Only the part before an archive separator is a file-system path; the
    // inner path keeps its own form.
    const qsizetype archive = path.indexOf(kArchiveSeparator, prefix.size());
    const QStringView outer = archive < 0 ? QStringView(path) : QStringView(path).left(archive);
    QStringList parts;
    for (QStringView part : outer.mid(prefix.size()).split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue; // ".." of the root is the root
        }
        parts.append(part.toString());
    }
    QString result = prefix + parts.join(u'/');
    if (archive >= 0)
        return result + path.mid(archive);
    if (!parts.isEmpty() && path.endsWith(u'/'))
        result += u'/';
    return result;
}

bool isInside(QStringView path, QStringView folder)
{
    return path.startsWith(folder) && (folder.endsWith(u'/') || path.size() == folder.size() || path.at(folder.size()) == u'/');
}

QString typedPlace(const QString &text)
{
    QString place = text.trimmed();
    if (place.startsWith(u"file:", Qt::CaseInsensitive)) {
        const QUrl url(place);
        if (url.isLocalFile())
            place = url.toLocalFile();
    }
    if (place.size() == 1 && place != u"/")
        place += u':';
    return place;
}

} // namespace vexo::PlacePath
