#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vexo::test {

// A fresh folder below the system's temporary folder, removed with all it
// holds when the object goes. path() ends in '/'. Files are made from raw
// byte names so that tests can hold names that are not UTF-8.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const QString &path() const { return m_path; }
    QByteArray encodedPath() const;

    // Creates a file (and its missing folders) relative to the folder.
    void writeFile(const QByteArray &relativeName, const QByteArray &content = {}) const;
    void makeFolder(const QByteArray &relativeName) const;
    void makeSymlink(const QByteArray &target, const QByteArray &relativeName) const;
    void makeFifo(const QByteArray &relativeName) const;
    // Sets the last-write time of an item (seconds since 1970 UTC).
    void setWriteTime(const QByteArray &relativeName, std::int64_t seconds) const;

private:
    QString m_path;
};

} // namespace vexo::test
