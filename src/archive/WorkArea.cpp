/*
 * Gives the running instance a locked folder of its own and hands out numbered work folders inside
 * it. open() clears abandoned folders, then builds, locks and renames the new one;
 * CreateWorkFolder() and RemoveWorkFolder() work only between open() and close(). A non-empty
 * m_instanceFolder is what marks the area as open, and one mutex guards it together with the lock
 * and the counter.
 */
#include "archive/WorkArea.h"

#include "pane/PlacePath.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFolders.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>

namespace vexo {

namespace {

constexpr QStringView kLockName = u".lock";
constexpr int kTextTemporaryFile = 436;

// Collects the subfolders of the area. "." and ".." have to be left out, because open() may remove
// the tree of each name collected here.
class Names : public platform::DirectoryVisitor {
public:
    QStringList folders;
    void onItem(const platform::DirectoryItem &item) override
    {
        if (item.name != u"." && item.name != u".." && item.status.type == platform::FileType::Directory)
            folders.append(item.name);
    }
};

} // namespace

WorkArea::~WorkArea()
{
    close();
}

// Returns at the first step that fails, leaving the members as they were. Errors of the platform
// calls keep their cause but get the message about temporary files.
Result<void> WorkArea::open(const QString &runtimeFolder)
{
    QMutexLocker lock(&m_mutex);
    if (runtimeFolder.isEmpty())
        return Error::fromErrno(ENOENT, runtimeFolder, kTextTemporaryFile);
    const QString area = PlacePath::withTrailingSeparator(runtimeFolder) + kAreaName.toString() + u'/';
    if (Result<bool> made = platform::PrivateFolders::create(area); !made) {
        Error error = made.error();
        error.messageId = kTextTemporaryFile;
        return error;
    }
    // Leftovers of instances that are gone: their lock can be taken.
    Names names;
    (void)platform::fileSystem().listDirectory(area, names, nullptr);
    // A folder whose lock cannot be taken is skipped, which is what keeps the folders of running
    // instances. The names are gathered first, so nothing is removed while the directory is being
    // read.
    for (const QString &name : names.folders) {
        const QString folder = area + name + u'/';
        Result<std::unique_ptr<platform::FolderLock>> stale = platform::PrivateFolders::tryLock(folder + kLockName.toString());
        if (stale) {
            // The lock is given up before its folder is removed, since the lock file lies inside.
            stale->reset();
            (void)platform::PrivateFolders::removeTree(folder);
        }
    }
    // Made under a temporary name and locked before it gets its own, so
    // that no other instance ever sees it unlocked.
    const QString own = QStringLiteral("I%1").arg(QCoreApplication::applicationPid());
    // Process 1234 builds in "I1234.new/" and ends with "I1234/". Process numbers are reused, so
    // leftovers under both names are removed first.
    const QString building = area + own + QStringLiteral(".new/");
    (void)platform::PrivateFolders::removeTree(building);
    if (Result<bool> made = platform::PrivateFolders::create(building); !made) {
        Error error = made.error();
        error.messageId = kTextTemporaryFile;
        return error;
    }
    Result<std::unique_ptr<platform::FolderLock>> held = platform::PrivateFolders::tryLock(building + kLockName.toString());
    if (!held) {
        Error error = held.error();
        error.messageId = kTextTemporaryFile;
        return error;
    }
    const QString folder = area + own + u'/';
    (void)platform::PrivateFolders::removeTree(folder);
    if (Result<void> renamed = platform::PrivateFolders::rename(building, folder); !renamed) {
        Error error = renamed.error();
        error.messageId = kTextTemporaryFile;
        return error;
    }
    // Set only after the rename has succeeded. The lock taken under the temporary name is kept for
    // the life of the instance.
    m_lock = std::move(*held);
    m_instanceFolder = folder;
    // Only the low bits of the clock are kept; they merely vary the first number tried.
    m_next = unsigned(QDateTime::currentMSecsSinceEpoch());
    return {};
}

// The lock is released after the tree is removed, so another instance cannot claim the folder
// halfway. A second call, such as the destructor's after an explicit close(), does nothing.
void WorkArea::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_instanceFolder.isEmpty())
        return;
    (void)platform::PrivateFolders::removeTree(m_instanceFolder);
    m_lock.reset();
    m_instanceFolder.clear();
}

bool WorkArea::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return !m_instanceFolder.isEmpty();
}

QString WorkArea::folder() const
{
    QMutexLocker lock(&m_mutex);
    return m_instanceFolder;
}

Result<QString> WorkArea::CreateWorkFolder()
{
    QMutexLocker lock(&m_mutex);
    if (m_instanceFolder.isEmpty())
        return Error::fromErrno(ENOENT, QString(), kTextTemporaryFile);
    // There are 65535 possible numbers, so 65536 tries reach each of them before giving up with
    // EEXIST. With m_next at 65534 the number is 65535, "FFFF"; the next one is 1, "0001".
    for (unsigned tries = 0; tries < 0x10000; ++tries) {
        // Four hexadecimal digits, never 0: from the largest back to 1.
        const unsigned number = (m_next++ % 0xFFFF) + 1;
        const QString digits = QStringLiteral("%1").arg(number, 4, 16, QChar(u'0')).toUpper();
        const QString folder = m_instanceFolder + QStringLiteral("VEX") + digits + QStringLiteral(".TMP/");
        Result<bool> made = platform::PrivateFolders::create(folder);
        if (!made) {
            Error error = made.error();
            error.messageId = kTextTemporaryFile;
            return error;
        }
        // False without an error moves on to the next number; only a folder made by this call is
        // returned.
        if (*made)
            return folder;
    }
    return Error::fromErrno(EEXIST, m_instanceFolder, kTextTemporaryFile);
}

void WorkArea::RemoveWorkFolder(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    // The length test protects the instance folder itself, given with or without its final '/'.
    // The separator is added for the comparison only, so that both spellings of a work folder are
    // accepted.
    if (m_instanceFolder.isEmpty() || path.size() <= m_instanceFolder.size()
        || !PlacePath::isInside(PlacePath::withTrailingSeparator(path), m_instanceFolder) || path.contains(u"/../"))
        return;
    (void)platform::PrivateFolders::removeTree(path);
}

} // namespace vexo
