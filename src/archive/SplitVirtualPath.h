#pragma once

#include <QString>

namespace vexo {

// A place split into the outer file (or site) and the inner path.
struct VirtualPathParts {
    enum Result { Real = 0, Archive = 1, Ftp = 11, Mtp = 12, Nested = 13 };
    QString outer; // "" for a real path
    QString inner; // '/' separated, no leading '/'; a folder's ends in '/'
    Result result = Real;
};

// Splits a place at its archive separator (PlacePath::kArchiveSeparator,
// written literally below as \\).
// A backslash is legal in a Linux name, so a separator counts only after a
// part that names an existing regular file; every separator after that one
// is an archive inside the archive, and the split is at the last:
//   "/d/a.zip\\docs/"            => "/d/a.zip", "docs/", Archive
//   "/d/a.zip\\b/c.lzh\\d/"      => "/d/a.zip\\b/c.lzh", "d/", Nested
//   "/d/odd\\name/" (a folder)   => "", "/d/odd\\name/", Real
//   "ftp://host/pub/"            => "ftp://host/", "pub/", Ftp
// Looks at the file system (the platform seam) for the outer file only.
VirtualPathParts SplitVirtualPath(const QString &path);

} // namespace vexo
