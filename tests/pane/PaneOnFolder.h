#pragma once

#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <QStringList>

namespace vexo::test {

// A pane with default settings, showing a temporary folder that holds the
// given files (their names as UTF-8 bytes).
struct PaneOnFolder {
    explicit PaneOnFolder(const QList<QByteArray> &files) : services{settings, history, driveSlots, runner, {}}
    {
        settings.read(IniFile());
        for (const QByteArray &file : files)
            folder.writeFile(file);
        reread();
    }

    // Reads the folder again (a new list of new entries).
    bool reread() { return pane.changeDirectory(folder.path(), QStringLiteral("*.*"), {.force = true}).changed; }

    int indexOf(const QString &name) const { return pane.entries().indexOfName(name); }
    QString nameAt(int index) const { return index < 0 ? QStringLiteral("(none)") : pane.entries()[index].name(); }

    TempDir folder;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView pane{0, services};
};

} // namespace vexo::test
