/*
 * Gives tests a pane with default settings and short ways to read back names, marks and the
 * cursor. The pane starts without a folder loaded: a test fills dir and changes to it first.
 */
#pragma once

#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vexo::test {

// One pane over a fresh temporary folder, reading inline.
class PaneFixture : public ::testing::Test {
protected:
    PaneFixture() : services{settings, history, driveSlots, runner, {}}, pane(0, services)
    {
        settings.read(IniFile());
    }

    QStringList names() const
    {
        QStringList list;
        for (int i = 0; i < pane.entries().size(); ++i)
            list.append(pane.entries()[i].name());
        return list;
    }
    QString cursorName() const { return pane.cursorEntry() ? pane.cursorEntry()->name() : QString(); }
    QStringList markedNames() const
    {
        QStringList list;
        for (int i = 0; i < pane.entries().size(); ++i) {
            if (pane.entries()[i].mark)
                list.append(pane.entries()[i].name());
        }
        return list;
    }
    // Sets the flag directly on the entry. A failed ASSERT leaves only this helper, so the calling
    // test runs on.
    void mark(const QString &name)
    {
        const int index = pane.entries().indexOfName(name);
        ASSERT_GE(index, 0) << name.toStdString();
        pane.entries()[index].mark = 1;
    }

    // Declaration order is initialization order: services needs the objects above it, and pane
    // needs services.
    TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView pane;
};

} // namespace vexo::test
