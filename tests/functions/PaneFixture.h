#pragma once

#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vexo::test {

// Two panes over real folders, read inline: pane 0 on left/, pane 1 on
// right/, each other's other pane.
class PaneFixture : public ::testing::Test {
protected:
    PaneFixture() : services{settings, history, driveSlots, runner, {}}, left(0, services), right(1, services)
    {
        settings.read(IniFile());
        left.setOtherPane(&right);
        right.setOtherPane(&left);
        dir.makeFolder("left");
        dir.makeFolder("right");
    }

    QString leftPath() const { return dir.path() + u"left/"_qs; }
    QString rightPath() const { return dir.path() + u"right/"_qs; }

    // Rereads both panes (after files were made).
    void readPanes()
    {
        ASSERT_TRUE(left.changeDirectory(leftPath()).changed);
        ASSERT_TRUE(right.changeDirectory(rightPath()).changed);
    }

    static void mark(CDirView &pane, const QString &name)
    {
        const int index = pane.entries().indexOfName(name);
        ASSERT_GE(index, 0) << name.toStdString();
        pane.entries()[index].mark = 1;
    }
    // Clears every mark of the pane, then marks names.
    static void markOnly(CDirView &pane, const QStringList &names)
    {
        for (int i = 0; i < pane.entries().size(); ++i)
            pane.entries()[i].mark = 0;
        for (const QString &name : names)
            mark(pane, name);
    }
    static void cursorTo(CDirView &pane, const QString &name) { ASSERT_TRUE(pane.setCursorToName(name)) << name.toStdString(); }

    TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView left;
    CDirView right;
};

} // namespace vexo::test
