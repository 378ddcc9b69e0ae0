/*
 * Tests the pure text rules for places: stepping to the parent, normalizing, recognizing drives
 * and containment, and reading what was typed. The functions take strings and return strings or
 * flags, so tables of input and expected output suffice.
 */
#include "pane/PlacePath.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(PlacePathTest, ParentStepsAndNormalForms)
{
    struct Row {
        const char16_t *path;
        bool applies;
        const char16_t *result;
        const char16_t *leftName;
    };
    // A step applies only when the last part is exactly "..", so "..b" is an ordinary name. Above
    // "/" the result is empty, while an FTP place stops at its host. The doubled backslash
    // separates an archive from the path inside it: stepping up from the archive's top leaves
    // x.zip behind in "/a/".
    const Row rows[] = {
        {u"/a/b/../", true, u"/a/", u"b"},
        {u"/a/../", true, u"/", u"a"},
        {u"/../", true, u"", u""},
        {u"/a/b/", false, u"", u""},
        {u"/a/..b/", false, u"", u""},
        {u"ftp://host/pub/../", true, u"ftp://host/", u"pub"},
        {u"ftp://host/../", true, u"ftp://host/", u""},
        {u"ftp://../", true, u"", u""},
        {u"/a/x.zip\\\\../", true, u"/a/", u"x.zip"},
        {u"/a/x.zip\\\\docs/../", true, u"/a/x.zip\\\\", u"docs"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.path).toStdString());
        const PlacePath::ParentStep step = PlacePath::parentStep(QString::fromUtf16(row.path));
        EXPECT_EQ(step.applies, row.applies);
        if (row.applies) {
            EXPECT_EQ(step.path, QString::fromUtf16(row.result));
            EXPECT_EQ(step.leftName, QString::fromUtf16(row.leftName));
        }
    }

    struct Normal {
        const char16_t *path;
        const char16_t *expected;
    };
    // In the first row "." and the empty part vanish and ".." cancels b, leaving "/a/c/". Text
    // after the archive separator stays as it is, and so does a relative path.
    const Normal normals[] = {
        {u"/a/./b//../c/", u"/a/c/"},
        {u"/../../x/", u"/x/"},
        {u"/", u"/"},
        {u"ftp://h/a/../b/", u"ftp://h/b/"},
        {u"/a/../x.zip\\\\in/../", u"/x.zip\\\\in/../"},
        {u"relative/", u"relative/"},
    };
    for (const Normal &row : normals) {
        SCOPED_TRACE(QString::fromUtf16(row.path).toStdString());
        EXPECT_EQ(PlacePath::normalized(QString::fromUtf16(row.path)), QString::fromUtf16(row.expected));
    }

    EXPECT_TRUE(PlacePath::isDriveForm(u"c:"));
    EXPECT_TRUE(PlacePath::isDriveForm(u"D:"));
    EXPECT_FALSE(PlacePath::isDriveForm(u"notes:"));
    EXPECT_FALSE(PlacePath::isDriveForm(u"1:"));
    EXPECT_FALSE(PlacePath::isDriveForm(u"C:/"));
    EXPECT_TRUE(PlacePath::isInside(u"/home/u/", u"/home/"));
    // The trailing slash keeps "/homes/" from counting as inside "/home/".
    EXPECT_FALSE(PlacePath::isInside(u"/homes/", u"/home/"));
}

TEST(PlacePathTest, TypedPlaces)
{
    struct Row {
        const char16_t *typed;
        const char16_t *place;
    };
    // A lone letter becomes a drive. The file scheme counts in either case but only at the start,
    // so "file:x" inside a path is left alone.
    const Row rows[] = {
        {u"  d ", u"d:"},
        {u"/", u"/"},
        {u"", u""},
        {u"   ", u""},
        {u"file:///tmp/a%20b/", u"/tmp/a b/"},
        {u"FILE:///C:/Temp", u"/C:/Temp"},
        {u"file:///tmp/100%25", u"/tmp/100%"},
        {u"/home/u/file:x", u"/home/u/file:x"},
        {u"%HOME%", u"%HOME%"}, // expanded by the caller
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.typed).toStdString());
        EXPECT_EQ(PlacePath::typedPlace(QString::fromUtf16(row.typed)), QString::fromUtf16(row.place));
    }
}
