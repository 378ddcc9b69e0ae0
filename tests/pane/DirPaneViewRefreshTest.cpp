#include "pane/DirPaneView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "TestApplication.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Two pane views side by side on the same folder, watching it.
class DirPaneViewRefreshTest : public ::testing::Test {
protected:
    DirPaneViewRefreshTest()
        : services{settings, history, driveSlots, runner, {}}, left(0, services),
          right(1, services), leftView(left, settings, history), rightView(right, settings, history)
    {
        settings.read(IniFile());
        left.setOtherPane(&right);
        right.setOtherPane(&left);
        leftView.setOtherView(&rightView);
        rightView.setOtherView(&leftView);
        dir.writeFile("shown/a");
        dir.writeFile("shown/b");
        folder = dir.path() + u"shown/"_qs;
        // Message boxes are counted and closed, as a user would close them.
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++messages;
                box->close();
            }
        });
        boxCloser.start(20);
    }
    bool shows(const CDirView &pane, const char *name) const
    {
        return pane.entries().indexOfName(QString::fromLatin1(name)) >= 0;
    }

    struct ApplicationFirst {
        ApplicationFirst() { test::ensureApplication(); }
    } application;
    test::TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView left;
    CDirView right;
    DirPaneView leftView;
    DirPaneView rightView;
    QString folder;
    QTimer boxCloser;
    int messages = 0;
};

} // namespace

TEST_F(DirPaneViewRefreshTest, BothPanesFollowTheirFolderAndLeaveItWhenItGoes)
{
    ASSERT_TRUE(leftView.changeDirectory(folder));
    ASSERT_TRUE(rightView.changeDirectory(folder));
    left.markEntry(left.entries().indexOfName(u"b"_qs), CDirView::MarkMode::Set);
    ASSERT_TRUE(left.setCursorToName(u"b"_qs));

    dir.writeFile("shown/0new"); // made by another process, as far as the panes know
    ASSERT_TRUE(test::processEventsUntil([&] { return shows(left, "0new") && shows(right, "0new"); }));
    EXPECT_EQ(left.cursorEntry()->name(), u"b");
    EXPECT_EQ(left.markCount(), 1);

    // The folder goes: both panes move to its parent, with one message.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(test::processEventsUntil([&] { return left.path() == dir.path() && right.path() == dir.path(); }));
    test::processEventsFor(300);
    EXPECT_EQ(messages, 1);

    // An explicit refresh of a folder both show reads both (before any
    // notice of the change is taken from the event queue).
    dir.writeFile("later");
    leftView.refresh();
    EXPECT_TRUE(shows(left, "later"));
    EXPECT_TRUE(shows(right, "later"));
}
