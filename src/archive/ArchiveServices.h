#pragma once

#include "archive/ArchiveContext.h"
#include "archive/CVirtualArchiveControl.h"
#include "archive/WorkArea.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace vexo {

// What outlives single archive operations, one per process: the context
// of the modules, the private work area, the stack of extracted inner
// archives and the archive each pane entered last with the kind chosen for
// it. Safe to call from any thread.
class ArchiveServices {
public:
    ArchiveServices();
    ~ArchiveServices();
    ArchiveServices(const ArchiveServices &) = delete;
    ArchiveServices &operator=(const ArchiveServices &) = delete;

    ArchiveContext &context() { return m_context; }
    WorkArea &workArea() { return m_workArea; }
    CVirtualArchiveControl &nested() { return m_nested; }

    // The archivers the file-type table names for a file, in order (a
    // "virtual directory" type; an empty list: try every one), or nothing
    // when no such type matches. Plugged in by the program.
    using ArchiverKindsLookup = std::function<std::optional<QList<int>>(const QString &path)>;
    void setArchiverKindsLookup(ArchiverKindsLookup lookup);

    // The kind of module for path, 0 when none. mode 0 trusts the file
    // types; 1 also wants the module to open the file and to be able to
    // pack; 2 wants the module to recognise the content.
    int DetectKind(const QString &path, int mode);

    // The kind a pane entered an archive with (explicitly chosen, or
    // detected); a path that is no archive clears the pane's slot.
    void RememberPaneArchive(int paneIndex, const QString &archivePath, int kind);

private:
    bool accepts(int kind, const QString &path, int mode);

    ArchiveContext m_context;
    WorkArea m_workArea;
    CVirtualArchiveControl m_nested;
    QMutex m_mutex;
    ArchiverKindsLookup m_kindsLookup;
    struct PaneChoice {
        QString archivePath;
        int kind = 0;
    };
    std::array<PaneChoice, 2> m_paneChoices;
};

} // namespace vexo
