/*
 * Mounts a small tmpfs on a fresh folder or on a given one and undoes it at destruction. Both
 * constructors set the path and then call mount(); a failure is kept as text in m_whyNot, with
 * m_mounted left false.
 */
#include "support/ScratchMount.h"

#include "platform/FileName.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo::test {

ScratchMount::ScratchMount(int megabytes)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexo-mount-XXXXXX";
    // mkdtemp() replaces the X's in the buffer itself, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        m_whyNot = QStringLiteral("cannot make a folder to mount on: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_path = platform::decodeFileName(QByteArray::fromStdString(pattern)) + u'/';
    mount(megabytes);
}

ScratchMount::ScratchMount(const QString &folder, int megabytes)
    : m_path(folder.endsWith(u'/') ? folder : folder + u'/'), m_ownsFolder(false)
{
    mount(megabytes);
}

void ScratchMount::mount(int megabytes)
{
    const QByteArray target = platform::encodeFileName(m_path);
    const std::string options = "size=" + std::to_string(megabytes) + "m";
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, options.c_str()) != 0) {
        m_whyNot = QStringLiteral("no second file system: mounting tmpfs failed (%1); run as root to test moves "
                                  "across file systems")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

bool ScratchMount::remountReadOnly()
{
    // MS_REMOUNT changes the mount that is already there, so its files stay.
    return m_mounted
        && ::mount("tmpfs", platform::encodeFileName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr)
        == 0;
}

ScratchMount::~ScratchMount()
{
    const QByteArray path = platform::encodeFileName(m_path);
    // The mount has to come off first, as rmdir() fails on a mount point. MNT_DETACH takes it out
    // of the tree even while files on it are open.
    if (m_mounted)
        ::umount2(path.constData(), MNT_DETACH);
    // The path is empty when mkdtemp() failed, and then there is no folder to remove.
    if (!m_path.isEmpty() && m_ownsFolder)
        ::rmdir(path.constData());
}

} // namespace vexo::test
