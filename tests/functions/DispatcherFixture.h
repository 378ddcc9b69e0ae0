/*
 * Gives dispatcher tests two panes over a real temporary folder and a UI that records calls
 * instead of showing anything. A test opens a folder in a pane, runs a function code through the
 * dispatcher and reads the effect from the pane or from the recorder. Settings, history, drive
 * slots and the read runner reach both panes through one PaneServices object.
 */
#pragma once

#include "functions/PaneDispatcher.h"
#include "functions/PaneUi.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "platform/Result.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vexo::test {

// A PaneUi that keeps what the dispatcher asked of the windows.
class RecordingPaneUi : public PaneUi {
public:
    // Change bits add up until takeChanges() collects them, so several reports merge into one
    // mask. The index must be 0 or 1, as the array access is unchecked.
    void paneChanged(int paneIndex, unsigned changes) override { m_changes[size_t(paneIndex)] |= changes; }
    void showError(int, const Error &error) override { errors.append(error); }
    void showStatusText(const QString &text) override { statusTexts.append(text); }
    void beep() override { ++beeps; }
    void activatePane(int paneIndex) override { activated.push_back(paneIndex); }
    void scrollHorizontally(int, int characters) override { scrolledCharacters += characters; }
    void setJumpTimer(int paneIndex, bool running) override
    {
        // Starts are counted apart from the state, so a restart of a timer that is already running
        // can be seen too.
        jumpTimerRunning[size_t(paneIndex)] = running;
        if (running)
            ++jumpTimerStarts;
    }
    void zoomFont(int steps) override { fontSteps += steps; }
    void runFrameFunction(FunctionCode code) override { frameCodes.push_back(code); }

    // The changes reported for a pane since the last call.
    unsigned takeChanges(int paneIndex)
    {
        const unsigned changes = m_changes[size_t(paneIndex)];
        m_changes[size_t(paneIndex)] = 0;
        return changes;
    }

    QList<Error> errors;
    QStringList statusTexts;
    int beeps = 0;
    std::vector<int> activated;
    int scrolledCharacters = 0;
    std::array<bool, 2> jumpTimerRunning{};
    int jumpTimerStarts = 0;
    int fontSteps = 0;
    std::vector<FunctionCode> frameCodes;

private:
    std::array<unsigned, 2> m_changes{};
};

// Two panes on the real file system, their dispatcher and a recording UI;
// "marks/" holds "..", "d1", "d2", "a", "b", "c" in this order.
class DispatcherFixture : public ::testing::Test {
protected:
    DispatcherFixture()
        : services{settings, history, driveSlots, runner, {}},
          left(0, services),
          right(1, services),
          dispatcher(left, right, settings, ui)
    {
        // Reads from an empty IniFile, so a test starts without stored values unless it calls
        // loadSettings().
        settings.read(IniFile());
        // The panes can be linked only once both exist, so this is done here and not in the
        // initializer list.
        left.setOtherPane(&right);
        right.setOtherPane(&left);
        dir.makeFolder("marks/d1");
        dir.makeFolder("marks/d2");
        dir.writeFile("marks/a", "1");
        dir.writeFile("marks/b", "22");
        dir.writeFile("marks/c", "333");
    }

    void open(CDirView &pane, const QString &path)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(pane.changeDirectory(path, u"*.*"_qs, {.rememberCursor = false}).changed) << path.toStdString();
    }
    static QString cursorName(const CDirView &pane)
    {
        return pane.cursorEntry() ? pane.cursorEntry()->name() : QString();
    }
    void run(FunctionCode code, int paneIndex = 0) { dispatcher.runFunction(paneIndex, code); }
    void loadSettings(const QByteArray &ini)
    {
        // load() reads from iniPath, so the text has to be on disk before the call.
        dir.writeFile("test.INI", ini);
        settings.iniPath = dir.path() + u"test.INI"_qs;
        settings.load();
    }

    // The order of these members matters. They are built from top to bottom, and each takes what
    // stands above it: the services need the stores, the panes the services, the dispatcher the
    // panes and the UI. Destruction runs the other way, with the temporary folder last.
    TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView left;
    CDirView right;
    RecordingPaneUi ui;
    PaneDispatcher dispatcher;
};

} // namespace vexo::test
