#pragma once

#include "platform/FileSystem.h"
#include "platform/Result.h"

#include <QMutex>
#include <QString>

#include <memory>

namespace vexo {

namespace platform {
class FolderLock;
}

// The program's private temporary area: "VEXTEMP$.~~~" below the user's
// runtime folder (mode 0700), holding one folder per running instance,
// locked while the instance lives. Opening it removes the folders of
// instances that ended without cleaning up (their lock is free); closing
// removes this instance's folder. Work folders inside it hold extracted
// members. Safe to call from any thread.
class WorkArea {
public:
    WorkArea() = default;
    ~WorkArea();
    WorkArea(const WorkArea &) = delete;
    WorkArea &operator=(const WorkArea &) = delete;

    static constexpr QStringView kAreaName = u"VEXTEMP$.~~~";

    // runtimeFolder ends in '/'.
    Result<void> open(const QString &runtimeFolder);
    void close();
    bool isOpen() const;
    // This instance's folder, ending in '/' ("" before open()).
    QString folder() const;

    // A new empty folder "VEXnnnn.TMP/" inside this instance's folder, the
    // number counting on from the tick count until one is free.
    Result<QString> CreateWorkFolder();
    // Deletes a work folder with its content, silently; only a folder
    // inside this instance's folder is touched.
    void RemoveWorkFolder(const QString &path);

private:
    mutable QMutex m_mutex;
    QString m_instanceFolder;
    std::unique_ptr<platform::FolderLock> m_lock;
    unsigned m_next = 0;
};

} // namespace vexo
