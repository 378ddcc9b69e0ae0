#pragma once

#include <QString>

namespace vexo::test {

// A second file system for tests of moves across file systems: a small
// tmpfs mounted on a fresh folder, unmounted and removed when the object
// goes. Mounting needs root (or the capability) and a kernel that lets this
// process mount; where it cannot, available() is false and whyNot() says
// why, for the skip message.
class ScratchMount {
public:
    explicit ScratchMount(int megabytes = 64);
    // Mounted on an existing folder (a mount inside a tree), which stays
    // when the object goes.
    ScratchMount(const QString &folder, int megabytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool available() const { return m_mounted; }
    const QString &whyNot() const { return m_whyNot; }
    // The mounted folder, ending in '/'.
    const QString &path() const { return m_path; }

    // Makes the mounted file system read-only; false when it cannot be.
    bool remountReadOnly();

private:
    void mount(int megabytes);

    QString m_path;
    bool m_ownsFolder = true;
    QString m_whyNot;
    bool m_mounted = false;
};

} // namespace vexo::test
