/*
 * Drives a complete main frame over two temporary folders and checks log sessions, split ratios,
 * viewers, title and status panes, and maximising. A test calls makeFrame() first, which writes
 * and loads the settings and then builds the document, the application object and the frame that
 * refers to both. Tests with a worker thread reach the frame through its OperationChannel and
 * process events until the effects show. TestViewer stands in for the viewers and records the
 * paths it is given in the fixture's list.
 */
#include "app/CDirApp.h"
#include "app/CDirDoc.h"
#include "app/CMainFrame.h"
#include "app/CStatusBarEx.h"
#include "fileops/CMessageLogView.h"
#include "fileops/LogOptions.h"
#include "pane/CDirView.h"
#include "pane/DirPaneView.h"
#include "pane/FrameViewer.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vexo;
using test::processEventsFor;
using test::processEventsUntil;

namespace {

// Qt allows one application object in a process, so the first test creates it and later ones find
// it. It is not deleted and lasts until the process ends.
void ensureApplication()
{
    // QApplication keeps referring to argc and argv, so they must live as long as it does; locals
    // without static would be gone on return.
    static int argc = 1;
    static char name[] = "vexo_app_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// A viewer as the text and image viewers plug in: it records what it was
// asked to show.
class TestViewer : public QLabel, public FrameViewer {
public:
    // The list belongs to the fixture, so what was presented can still be checked after the frame
    // has deleted the viewer.
    TestViewer(QWidget *parent, QStringList &presented, bool canShow)
        : QLabel(parent), m_presented(presented), m_canShow(canShow)
    {
        // A QLabel takes no keyboard focus by default.
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget *widget() override { return this; }
    int statusPaneCount() const override { return 2; }
    bool present(const QString &path) override
    {
        // The path is recorded even when the viewer then refuses to show it.
        m_presented.append(path);
        return m_canShow;
    }
    void runFunction(std::uint16_t) override {}

private:
    QStringList &m_presented;
    bool m_canShow;
};

void pressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent() delivers at once, so the key has been handled when this returns and the caller
    // can check the effect without processing events.
    QApplication::sendEvent(target, &press);
}

} // namespace

class CMainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets cannot be created before the application object exists.
        ensureApplication();
        dir.makeFolder("left");
        dir.makeFolder("right");
        dir.writeFile("left/a.txt");
        dir.writeFile("left/b.png");
        settings.iniPath = dir.path() + u"test.INI"_qs;
    }

    // The settings file, then the frame over the two folders, shown.
    void makeFrame(const QByteArray &ini = "[Option]\nLanguage=1\n")
    {
        // The file must be written before load(), and the settings loaded before the frame is
        // built, so that its first layout already follows them.
        dir.writeFile("test.INI", ini);
        settings.load();
        document = std::make_unique<CDirDoc>(settings, runner);
        app = std::make_unique<CDirApp>(settings, dir.path() + u"vexofiler"_qs, QStringList{});
        frame = std::make_unique<CMainFrame>(*app, *document);
        frame->resize(1000, 700);
        // Qt reports a child as visible only while its window is shown, and many checks here ask
        // isVisible().
        frame->show();
        ASSERT_TRUE(frame->paneView(0).changeDirectory(dir.path() + u"left/"_qs));
        ASSERT_TRUE(frame->paneView(1).changeDirectory(dir.path() + u"right/"_qs));
        // The left pane is the active one at the start; the title and side view tests count on it.
        frame->activatePane(0);
        processEventsFor(50);
    }

    void registerViewers(bool canShow = true)
    {
        for (ViewKind kind : {ViewKind::Text, ViewKind::Image, ViewKind::Preview}) {
            frame->setViewerFactory(kind, [this, canShow](ViewerHost &, QWidget *parent) {
                return new TestViewer(parent, presented, canShow);
            });
        }
    }

    // Viewers leave with deleteLater.
    static void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QSplitter &inner() { return *frame->findChild<QSplitter *>(u"innerSplitter"_qs); }
    bool panesEnabled() { return frame->paneView(0).isEnabled() && frame->paneView(1).isEnabled(); }
    QString iniText() const
    {
        QFile file(settings.iniPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TempDir dir;
    AppSettings settings;
    InlineReadRunner runner;
    // Members are destroyed from the last to the first, so the frame goes before the document and
    // the application object it refers to, and these go before the settings and the runner.
    std::unique_ptr<CDirApp> app;
    std::unique_ptr<CDirDoc> document;
    std::unique_ptr<CMainFrame> frame;
    QStringList presented;
};

// Plays a whole session: a worker logs two files, the first Escape asks it to cancel, and since
// the options say to wait for the result, the log stays open until a second Escape.
TEST_F(CMainFrameTest, LogSessionFromAWorkerThreadCancelsOnEscapeAndClosesOnEscape)
{
    makeFrame("[Option]\nLanguage=1\nFilerOpt=268763262\n"); // the default with 0x2: wait for the result
    ASSERT_TRUE(settings.Option.FilerOpt & LogFilerOptBit::WaitForResult);
    ASSERT_EQ(frame->messageLog(), nullptr);
    OperationChannel &channel = frame->operationChannel();
    // true starts a new line and false continues the last one, so the four appended texts make two
    // lines, "/left/a.txt  ... Copied" and "/left/b.png  ... Skipped".
    std::thread worker([&channel] {
        channel.beginLogSession();
        channel.appendLog(QStringLiteral("/left/a.txt"), true);
        channel.appendLog(QStringLiteral("  ... Copied"), false);
        channel.appendLog(QStringLiteral("/left/b.png"), true);
        channel.reportProgress(1000, 0, 0);
        // Waits for the user's cancel, as a long copy would go on until it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten-second limit ends the worker even if no cancel arrives.
        while (!channel.isCancelRequested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        channel.appendLog(QStringLiteral("  ... Skipped"), false);
        channel.endLogSession();
    });
    const bool shown = processEventsUntil([&] { return frame->messageLog() && frame->messageLog()->log().count() == 2; });
    if (!shown)
        channel.requestCancel();
    ASSERT_TRUE(shown);
    CMessageLogView *log = frame->messageLog();
    EXPECT_FALSE(panesEnabled());
    ASSERT_NE(frame->statusBarEx().sessionButton(), nullptr);
    EXPECT_EQ(frame->statusBarEx().sessionButton()->text(), uiText(196));
    EXPECT_NE(frame->statusBarEx().progressBar(), nullptr);
    // The log sits in the lowest quarter.
    EXPECT_NEAR(log->height(), frame->centralWidget()->height() / 4, 1);

    pressKey(log, Qt::Key_Escape); // cancels, does not close
    // This thread handles no events while it joins, so the worker's last calls must not wait for
    // it. What they cause shows up in the event loop below.
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return (frame->sessionFlags() & SessionFlag::WaitingForClose) != 0; }));
    ASSERT_EQ(frame->messageLog(), log);
    EXPECT_EQ(log->log().line(0), QStringLiteral("/left/a.txt  ... Copied"));
    EXPECT_EQ(log->log().line(1), QStringLiteral("/left/b.png  ... Skipped"));
    // The button has changed its text, from 196 while the work ran to 410 now that the log waits
    // to be closed.
    EXPECT_EQ(frame->statusBarEx().sessionButton()->text(), uiText(410));

    pressKey(log, Qt::Key_Escape); // closes the log that waits
    EXPECT_EQ(frame->messageLog(), nullptr);
    EXPECT_TRUE(panesEnabled());
    EXPECT_EQ(frame->statusBarEx().sessionButton(), nullptr);
    EXPECT_EQ(frame->sessionFlags(), 0);
    // Lines after the session have no log to go to.
    frame->appendLog(QStringLiteral("lost"), true);
    EXPECT_EQ(frame->messageLog(), nullptr);
}

// With a permanent row the log exists before any session and outlives it: the session returns to
// the panes without a key, and the lines stay until they are cleared.
TEST_F(CMainFrameTest, PermanentLogRowKeepsItsLinesAndTheSessionReturnsByItself)
{
    // 0x800 | 0x4000 with the defaults; no waiting for the result.
    makeFrame("[Option]\nLanguage=1\nFilerOpt=268781692\n[Layout]\nVRatio=2\nVRatioMax=3\n");
    CMessageLogView *log = frame->messageLog();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(frame->hasPermanentLog());
    ASSERT_EQ(log->log().count(), 1); // the prompt
    QList<int> rows = frame->rowHeights();
    ASSERT_EQ(rows.size(), 2);
    // Two thirds checked without a division: rows of 400 and 200 give 400 * 3 = 600 * 2 = 1200.
    // The tolerance of 3 amounts to one pixel of the upper row.
    EXPECT_NEAR(rows[0] * 3, (rows[0] + rows[1]) * 2, 3);

    OperationChannel &channel = frame->operationChannel();
    std::thread worker([&channel] {
        channel.beginLogSession();
        // 5000 lines are queued while this thread sits in join(), so appending must not wait for
        // the frame to take each line.
        for (int i = 0; i < 5000; ++i)
            channel.appendLog(QString::number(i), true);
        channel.endLogSession();
        channel.showPrompt();
    });
    worker.join();
    // The log already held the prompt, so a count above 1 shows that session lines have arrived,
    // and the missing button shows that the session is over.
    ASSERT_TRUE(processEventsUntil([&] { return log->log().count() > 1 && !frame->statusBarEx().sessionButton(); }));
    EXPECT_EQ(frame->messageLog(), log);
    EXPECT_TRUE(panesEnabled());
    // The ring kept the newest BufferSize lines, the prompt last.
    ASSERT_EQ(log->log().count(), settings.Msg.BufferSize);
    EXPECT_EQ(log->log().line(log->log().count() - 1), settings.Msg.Prompt);
    EXPECT_EQ(log->log().line(log->log().count() - 2), QStringLiteral("4999"));

    frame->clearLog(); // Message Clear: only the prompt
    ASSERT_EQ(log->log().count(), 1);

    // The row ratio follows the window; 88 gives the panes three quarters.
    frame->resize(1000, 900);
    processEventsFor(20);
    rows = frame->rowHeights();
    EXPECT_NEAR(rows[0] * 3, (rows[0] + rows[1]) * 2, 3);
    frame->defaultBottomSplitBar();
    rows = frame->rowHeights();
    // Of 640 pixels in all, the panes would get 480.
    EXPECT_NEAR(rows[0], (rows[0] + rows[1]) * 3 / 4, 1);
}

TEST_F(CMainFrameTest, ColumnRatioSurvivesResizingAndIsStoredAtExit)
{
    // The columns start at one third. 0x4000 is clear in this FilerOpt, which the checks of the
    // stored row ratio at the end depend on.
    makeFrame("[Option]\nLanguage=1\nFilerOpt=268771452\n[Layout]\nHRatio=1\nHRatioMax=3\nVRatio=1\nVRatioMax=9\n");
    auto expectThird = [this](const char *when) {
        // Names the stage in a failure message, as the same checks run several times.
        SCOPED_TRACE(when);
        const QList<int> widths = frame->columnWidths();
        ASSERT_EQ(widths.size(), 2);
        EXPECT_NEAR(widths[0] * 3, widths[0] + widths[1], 3);
    };
    expectThird("at start");
    // The window grows, shrinks and takes an odd size that does not divide evenly. The ratio must
    // still be exactly 1 to 3 afterwards, so rounding in one resize may not feed into the next.
    for (const QSize &size : {QSize(1400, 700), QSize(700, 500), QSize(1001, 701)}) {
        frame->resize(size);
        processEventsFor(20);
        expectThird("after resizing");
    }
    EXPECT_EQ(frame->columnRatio().ratio(), 1);
    EXPECT_EQ(frame->columnRatio().ratioMax(), 3);

    // The user drags the bar to the middle; the next resize keeps that.
    const int room = frame->columnWidths()[0] + frame->columnWidths()[1];
    // setSizes() does not emit splitterMoved, so the frame has to pick up the new position from
    // the sizes themselves.
    inner().setSizes({room / 2, room - room / 2});
    frame->resize(1200, 700);
    processEventsFor(20);
    const QList<int> widths = frame->columnWidths();
    EXPECT_NEAR(widths[0], widths[1], 2);

    frame->storeStateAtExit();
    const AppSettings::Layout layout = settings.readLayout();
    // Compared as a product because any pair that means one half will do, such as 1 of 2 or 400 of
    // 800.
    EXPECT_EQ(layout.HRatio * 2, layout.HRatioMax);
    // The row ratio is not kept between runs (0x4000 clear): the stored one
    // stays; nor is the window (both start modes 0).
    EXPECT_EQ(layout.VRatio, 1);
    // 1 and 9 are the values makeFrame() wrote, so storing left them alone.
    EXPECT_EQ(layout.VRatioMax, 9);
    EXPECT_FALSE(iniText().contains(u"StartSizeX"_qs));
}

// Takes one frame through the places a viewer can have, over the whole pane area or in the other
// pane's column, and through the ways back to the panes. The steps build on each other, so their
// order matters.
TEST_F(CMainFrameTest, ViewersOpenFullOrBesideThePaneAndGoWhenThePanesReturn)
{
    makeFrame();
    registerViewers();
    CDirView &pane = document->pane(0);
    ASSERT_EQ(pane.cursor(), 0);

    // Side view off: the image covers the pane area.
    frame->showView(ViewKind::Image, dir.path() + u"left/b.png"_qs);
    // A QPointer becomes null when its widget is destroyed, which lets the test tell a deleted
    // viewer from a hidden one.
    QPointer<QWidget> image = frame->viewer(ViewKind::Image)->widget();
    EXPECT_EQ(presented, QStringList{dir.path() + u"left/b.png"_qs});
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(inner().isVisible());
    EXPECT_FALSE(panesEnabled());
    EXPECT_EQ(frame->sideViewer(), nullptr);
    // geometry() is in the parent's coordinates, so equality with rect() means that the viewer
    // fills the central widget from its corner.
    EXPECT_EQ(image->geometry(), frame->centralWidget()->rect());
    EXPECT_EQ(frame->menuKind(), std::optional(WindowKind::Graph));
    // The count comes from TestViewer::statusPaneCount().
    EXPECT_EQ(frame->statusBarEx().paneCount(), 2);

    // Back to the panes: the viewer goes, the cursor moves on (AutoMoveFlag
    // 0x1 is in the default 9).
    frame->showView(ViewKind::Panes);
    deliverDeletes();
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(panesEnabled());
    EXPECT_TRUE(inner().isVisible());
    EXPECT_EQ(pane.cursor(), 1);
    EXPECT_EQ(frame->menuKind(), std::optional(WindowKind::Dir));

    // Side view on: the image takes the other column; the title names it.
    frame->toggleSideView();
    frame->showView(ViewKind::Image, dir.path() + u"left/b.png"_qs);
    FrameViewer *side = frame->sideViewer();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side, frame->viewer(ViewKind::Image));
    // Pane 0 is active, so the viewer takes the column of pane 1, which is disabled and hidden
    // while pane 0 stays usable.
    EXPECT_TRUE(frame->findChild<QWidget *>(u"column1"_qs)->isAncestorOf(side->widget()));
    EXPECT_TRUE(frame->paneView(0).isEnabled());
    EXPECT_FALSE(frame->paneView(1).isEnabled());
    EXPECT_FALSE(frame->paneView(1).isVisible());
    EXPECT_TRUE(frame->windowTitle().endsWith(u"left/b.png]"_qs));

    // Another file replaces the shown one; the same file again closes it.
    EXPECT_FALSE(frame->dismissSameFile(ViewKind::Image, dir.path() + u"left/a.txt"_qs));
    // Kind and path must both match. The call before has the right kind with another path, this
    // one the right path with another kind; neither closes the viewer.
    EXPECT_FALSE(frame->dismissSameFile(ViewKind::Text, dir.path() + u"left/b.png"_qs));
    EXPECT_TRUE(frame->dismissSameFile(ViewKind::Image, dir.path() + u"left/b.png"_qs));
    EXPECT_EQ(frame->sideViewer(), nullptr);
    EXPECT_TRUE(frame->paneView(1).isVisible());

    // With SideViewOpt 0x8 the text viewer still covers the pane area.
    settings.Option.SideViewOpt |= 0x8;
    frame->showView(ViewKind::Text, dir.path() + u"left/a.txt"_qs);
    EXPECT_EQ(frame->sideViewer(), nullptr);
    EXPECT_FALSE(inner().isVisible());
    // Toggling the side view shows the present viewer again in its place.
    settings.Option.SideViewOpt &= ~0x8u;
    frame->toggleSideView();
    frame->toggleSideView();
    EXPECT_EQ(frame->sideViewer(), frame->viewer(ViewKind::Text));
    // The viewer was asked to show an empty path, not its file again.
    EXPECT_EQ(presented.last(), QString());

    // A log session over a viewer returns to it.
    frame->showView(ViewKind::MessageLog);
    ASSERT_NE(frame->messageLog(), nullptr);
    // StillPresent goes back to whatever is left under the log: here the text viewer, and at the
    // end of the test, with no viewer left, the panes.
    frame->showView(ViewKind::StillPresent);
    EXPECT_EQ(frame->messageLog(), nullptr);
    EXPECT_EQ(frame->sideViewer(), frame->viewer(ViewKind::Text));

    frame->exitFunction(); // Exit from the pane closes the side view
    deliverDeletes();
    EXPECT_EQ(frame->viewer(ViewKind::Text), nullptr);
    frame->showView(ViewKind::StillPresent);
    EXPECT_TRUE(panesEnabled());
    EXPECT_TRUE(frame->isVisible());
}

// When present() returns false the frame drops the viewer it has just created and gives the pane
// area back, so a file that cannot be shown does not leave the panes disabled.
TEST_F(CMainFrameTest, AViewerThatCannotShowReturnsToThePanes)
{
    makeFrame();
    registerViewers(false);
    frame->showView(ViewKind::Preview, dir.path() + u"left/a.txt"_qs);
    deliverDeletes();
    EXPECT_EQ(frame->viewer(ViewKind::Preview), nullptr);
    EXPECT_TRUE(panesEnabled());
    EXPECT_TRUE(inner().isVisible());
}

TEST_F(CMainFrameTest, TitleAndStatusPanes)
{
    makeFrame();
    EXPECT_EQ(frame->windowTitle(), u"VEXO - ["_qs + dir.path() + u"left/]"_qs);
    frame->activatePane(1);
    EXPECT_EQ(frame->windowTitle(), u"VEXO - ["_qs + dir.path() + u"right/]"_qs);
    // An empty title leaves the bare program name, without the dash and brackets.
    frame->setTitle({});
    EXPECT_EQ(frame->windowTitle(), u"VEXO"_qs);

    frame->setStatusPaneCount(2);
    // Two panes exist at this point; setting the text of 57347 adds the third.
    frame->setStatusPaneText(57347, u"third"_qs);
    EXPECT_EQ(frame->statusBarEx().paneCount(), 3);
    EXPECT_EQ(frame->statusPaneText(57347), u"third"_qs);
    const QString count = u"21565549/24000000"_qs;
    frame->setStatusPaneText(57347, count);
    for (const QLabel *label : frame->statusBarEx().findChildren<QLabel *>()) {
        // The label is found by its text. contentsRect() leaves out frame and margins, so the
        // width compared is what the text really has.
        if (label->text() == count)
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(count)) << "the count is cut";
    }
    const QString longText(300, u'x');
    frame->setStatusPaneText(57345, longText);
    // The pane hands back all 300 characters, however few of them fit on the bar.
    EXPECT_EQ(frame->statusPaneText(57345), longText);
    frame->showWorkText(1);
    EXPECT_EQ(frame->statusPaneText(57345), uiText(243));
}

// Function 71 climbs one step at a time, from normal to maximised to extra maximised, and 123
// returns from the last to the normal window at once, without stopping at maximised.
TEST_F(CMainFrameTest, ExtraMaximizeGoesByTheWindowStateNotItsGeometry)
{
    makeFrame();
    frame->runFrameFunction(71); // a normal window is maximised
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_FALSE(frame->isExtraMaximized());
    frame->runFrameFunction(71); // a maximised one loses caption, menu and status bar
    EXPECT_TRUE(frame->isExtraMaximized());
    EXPECT_FALSE(frame->menuBar()->isVisible());
    EXPECT_FALSE(frame->statusBarEx().isVisible());
    frame->runFrameFunction(123); // back to the normal window
    EXPECT_FALSE(frame->isExtraMaximized());
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(frame->menuBar()->isVisible());
    EXPECT_TRUE(frame->statusBarEx().isVisible());
}
