/*
 * Tests how a path is split into the outer archive or device and the path inside it, using a
 * temporary folder that holds one file and one oddly named folder.
 */
#include "archive/SplitVirtualPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(SplitVirtualPathTest, SplitsAtTheSeparatorAfterARealFile)
{
    test::TempDir dir;
    dir.writeFile("a.zip", "PK");
    // A folder name that itself contains the two backslashes used as separator. Since no file lies
    // before them, the path must stay whole.
    dir.makeFolder("odd\\\\name");
    const QString d = dir.path();
    struct Row {
        const char *name;
        QString path;
        QString outer;
        QString inner;
        VirtualPathParts::Result result;
    };
    // A real path has an empty outer part and comes back whole as inner. In the nested row the
    // split is at the last separator: outer keeps a.zip\\b/c.lzh and inner is d/, although only
    // a.zip exists on disk.
    const Row rows[] = {
        {"real-folder", d, QString(), d, VirtualPathParts::Real},
        {"archive-root", d + "a.zip\\\\", d + "a.zip", "", VirtualPathParts::Archive},
        {"archive-folder", d + "a.zip\\\\docs/x/", d + "a.zip", "docs/x/", VirtualPathParts::Archive},
        {"nested", d + "a.zip\\\\b/c.lzh\\\\d/", d + "a.zip\\\\b/c.lzh", "d/", VirtualPathParts::Nested},
        {"backslashes-in-a-folder-name", d + "odd\\\\name/", QString(), d + "odd\\\\name/", VirtualPathParts::Real},
        {"missing-file", d + "none.zip\\\\x/", QString(), d + "none.zip\\\\x/", VirtualPathParts::Real},
        {"ftp", "ftp://host/pub/", "ftp://host/", "pub/", VirtualPathParts::Ftp},
        {"mtp", "mtp://phone/DCIM/", "mtp://phone/", "DCIM/", VirtualPathParts::Mtp},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const VirtualPathParts parts = SplitVirtualPath(row.path);
        EXPECT_EQ(parts.result, row.result);
        EXPECT_EQ(parts.outer, row.outer);
        EXPECT_EQ(parts.inner, row.inner);
    }
}

} // namespace
} // namespace vexo
