#pragma once

#include <QString>

namespace vexo {

// Lexical rules of places. A place ends in '/'; the drive list is the empty
// path; a place inside an archive joins the archive file and the inner path
// with kArchiveSeparator; "ftp://" and "mtp://" start protocol places; ':'
// starts the network root. Nothing here touches the file system.
namespace PlacePath {

inline constexpr QStringView kArchiveSeparator = u"\\\\";
inline constexpr QStringView kNetworkRoot = u"::/";
inline constexpr QStringView kDriveListPlace = u"";

// Exactly one ASCII letter and a colon ("c:", "D:"); "notes:" is a name.
bool isDriveForm(QStringView path);
bool isNetworkLevel(QStringView path);
// Whether a typed name names one entry of a folder: not empty, no '/' or
// NUL, and neither "." nor "..".
//   "a.txt" => true,  "../x" => false,  "sub/x" => false,  ".." => false
bool isEntryName(QStringView name);
// "ftp://..." or "mtp://..." (ignoring case).
bool isProtocolPath(QStringView path);

// Appends '/' unless the path already ends in one, or in the archive
// separator (the root of an archive).
//   "/tmp" => "/tmp/",  "/tmp/" => "/tmp/",  "" => "/",
//   "/d/a.zip\\\\" => "/d/a.zip\\\\"
QString withTrailingSeparator(const QString &path);

// The root of a place: "/" for a local path, the server part of a protocol
// place ("ftp://host/"), "::/" for a network level; "" when the text names
// no root (a relative name).
//   "/home/u/" => "/",  "ftp://h/pub/" => "ftp://h/",  "ftp://" => "ftp://"
QString rootOf(QStringView path);

// The result of a parent step on a path ending in "/../".
struct ParentStep {
    bool applies = false;   // the path ended in the ".." component
    QString path;           // the path after the step ("" = the drive list)
    QString leftName;       // the component left, for the cursor
    bool reachedRoot = false;
};
//   "/a/b/../"          => "/a/", left "b"
//   "/../"              => "", reachedRoot
//   "ftp://h/pub/../"   => "ftp://h/", left "pub"
//   "ftp://h/../"       => "ftp://h/" (a protocol place keeps its root)
//   "/a/x.zip\\\\../"   => "/a/", left "x.zip" (leaving an archive)
ParentStep parentStep(const QString &path);

// Drops "." components and empty components and resolves ".." lexically,
// keeping the trailing '/'. Protocol places and archive inner paths keep
// their own prefix. "/a/./b//../c/" => "/a/c/"
QString normalized(const QString &path);

// Whether path lies in folder or is it, comparing whole components
// exactly. Both end in '/'. ("/home/u/", "/home/") => true,
// ("/homes/", "/home/") => false
bool isInside(QStringView path, QStringView folder);

// The place a typed text names (the drive-change field): blanks around it
// dropped, a file URL made a local path, a lone character other than '/'
// a drive letter; "" names nothing.
//   "  d " => "d:",  "file:///tmp/a%20b" => "/tmp/a b",  "/" => "/"
QString typedPlace(const QString &text);

} // namespace PlacePath

} // namespace vexo
