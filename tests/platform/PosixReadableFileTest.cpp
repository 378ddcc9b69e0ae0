/*
 * Opens paths of many kinds as readable files and checks which are refused, with what errno, and
 * how positioned reads behave at the end of the data. Links are followed here, so it is the target
 * that decides: a link to a FIFO fails like the FIFO itself, and a link to a regular file opens.
 */
#include "platform/PosixReadableFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <vector>

#include <unistd.h>

using namespace vexo;
using namespace vexo::platform;

TEST(PosixReadableFileTest, RefusesWhatIsNoRegularFileWithoutBlocking)
{
    test::TempDir dir;
    dir.makeFifo("pipe");
    dir.makeFolder("folder");
    dir.makeSymlink("nowhere", "dangling");
    dir.makeSymlink("pipe", "link-to-pipe");
    struct Case {
        const char *name;
        QString path;
        int error;
    };
    const Case cases[] = {
        // Opening a FIFO without a writer would wait for one.
        {"fifo", dir.path() + "pipe", EINVAL},
        {"link-to-fifo", dir.path() + "link-to-pipe", EINVAL},
        {"char-device", QStringLiteral("/dev/null"), EINVAL},
        {"folder", dir.path() + "folder", EISDIR},
        {"dangling-link", dir.path() + "dangling", ENOENT},
        {"missing", dir.path() + "missing", ENOENT},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Result<std::unique_ptr<ReadableFile>> file = PosixReadableFile::open(row.path);
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error().errorCode, row.error);
        // The error names the path as the caller gave it, not the target of a link.
        EXPECT_EQ(file.error().path, row.path);
    }
}

TEST(PosixReadableFileTest, ReadsAtOffsetsThroughALinkAndAfterTheNameIsGone)
{
    test::TempDir dir;
    dir.writeFile("data", "0123456789");
    dir.makeSymlink("data", "link");
    Result<std::unique_ptr<ReadableFile>> file = PosixReadableFile::open(dir.path() + "link");
    ASSERT_TRUE(file.ok());
    // Only the name goes. The open descriptor keeps the data alive, so the reads and size() below
    // must work on it and not look up the path again.
    ASSERT_EQ(::unlink((dir.encodedPath() + "data").constData()), 0);

    std::vector<std::uint8_t> buffer(16, 0);
    // Ten bytes less offset 7 leaves 3, though 16 were asked for.
    Result<std::size_t> got = (*file)->readAt(7, buffer.data(), buffer.size());
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 3u); // short only at the end
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 3), "789");
    // Reading exactly at the end succeeds with 0 bytes; it is not an error.
    got = (*file)->readAt(10, buffer.data(), buffer.size());
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 0u);
    Result<std::uint64_t> size = (*file)->size();
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(*size, 10u);
}
