/*
 * Makes a uniquely named folder, fills it on request and removes the whole tree at destruction.
 * The helpers that create items append the raw relative name to the encoded folder path and make
 * missing parents before the system call. Failing to create a file, link or FIFO is reported as a
 * test failure, not returned.
 */
#include "support/TempDir.h"

#include "platform/FileName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::test {

namespace {

// remove() takes files and empty folders alike. A nonzero result ends the walk.
int removeOne(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

void makeParents(const std::string &path)
{
    // Starting at 1 skips the root slash. For /a/b/c this makes /a and then /a/b, leaving the last
    // part to the caller. Results are ignored because folders that exist already are expected.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

} // namespace

TempDir::TempDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexo-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a temporary folder";
    m_path = platform::decodeFileName(QByteArray::fromStdString(pattern)) + u'/';
}

// FTW_DEPTH visits a folder after its contents, so it can be empty when its turn comes. FTW_PHYS
// does not follow links, which keeps their targets from being removed.
TempDir::~TempDir()
{
    ::nftw(encodedPath().constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

QByteArray TempDir::encodedPath() const
{
    return platform::encodeFileName(m_path);
}

void TempDir::writeFile(const QByteArray &relativeName, const QByteArray &content) const
{
    const std::string path = (encodedPath() + relativeName).toStdString();
    makeParents(path);
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!content.isEmpty())
        std::fwrite(content.constData(), 1, size_t(content.size()), file);
    std::fclose(file);
}

void TempDir::makeFolder(const QByteArray &relativeName) const
{
    const std::string path = (encodedPath() + relativeName).toStdString();
    // The added slash makes the last part count as a parent, so it is created too.
    makeParents(path + "/");
}

void TempDir::makeSymlink(const QByteArray &target, const QByteArray &relativeName) const
{
    const std::string path = (encodedPath() + relativeName).toStdString();
    makeParents(path);
    ASSERT_EQ(::symlink(target.constData(), path.c_str()), 0) << path;
}

void TempDir::makeFifo(const QByteArray &relativeName) const
{
    const std::string path = (encodedPath() + relativeName).toStdString();
    makeParents(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void TempDir::setWriteTime(const QByteArray &relativeName, std::int64_t seconds) const
{
    const std::string path = (encodedPath() + relativeName).toStdString();
    // UTIME_OMIT leaves the access time alone, and the NOFOLLOW flag below sets the time of a link
    // itself, not of its target.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

} // namespace vexo::test
