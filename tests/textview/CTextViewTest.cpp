/*
 * Runs the text view as a live widget over small files in a temporary folder. The fixture wires
 * settings, document, position history and services into the view; show() writes the bytes, opens
 * them and waits for the layout. Tests then drive the view with function numbers, key events and
 * mouse events, and read results from the view, the recording host or the shared document. The
 * last test checks scroll bar scaling without a widget.
 */
#include "textview/CTextView.h"

#include "support/TempDir.h"

#include "pane/HistoryStore.h"
#include "pane/ViewerHost.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextPosHistory.h"
#include "textview/TextTranscoder.h"
#include "textview/TextViewerServices.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMap>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <limits>

namespace vexo {
namespace {

// The frame as the viewer sees it: what it was asked to show and the
// status panes.
class RecordingHost : public ViewerHost {
public:
    void showView(ViewKind kind, const QString &) override { shown.append(kind); }
    bool dismissSameFile(ViewKind, const QString &) override { return false; }
    void setTitle(const QString &text) override { title = text; }
    void setStatusPaneText(int paneId, const QString &text) override { panes[paneId - kFirstStatusPaneId] = text; }
    void setStatusPaneCount(int) override {}
    void showWorkText(int) override {}
    void createSessionControls(const QString &, std::uint16_t, bool) override {}
    void setSessionButton(const QString &, std::uint16_t) override {}
    void removeSessionControls() override {}
    std::uint16_t sessionFlags() const override { return 0; }
    void setSessionProgress(int, int) override {}
    void runFrameFunction(std::uint16_t code) override { frameFunctions.append(code); }

    QList<ViewKind> shown;
    QString title;
    QMap<int, QString> panes;
    QList<std::uint16_t> frameFunctions;
};

// Creates the application object on the first call and keeps it for the rest of the process. argc
// and argv are static because QApplication goes on referring to them.
QApplication &application()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class CTextViewTest : public ::testing::Test {
protected:
    CTextViewTest()
    {
        application();
        settings.read(IniFile());
    }

    CTextView &show(const QByteArray &bytes, int width = 0, TextCode code = TextCode::Auto)
    {
        dir.writeFile("text.txt", bytes);
        TextViewerOpening opening;
        opening.path = dir.path() + "text.txt";
        opening.request.width = width;
        opening.request.viewerMode = 1;
        opening.request.textCode = int(code);
        // present() is given just the path, so the width, mode and code of the request reach the
        // view through nextOpening, which has to be filled first.
        services.nextOpening = opening;
        view = std::make_unique<CTextView>(services, host);
        view->resize(400, 200);
        view->show();
        EXPECT_TRUE(view->present(opening.path));
        // Waiting for the largest possible target covers the whole file. The events processed
        // afterwards let the view take in the finished layout before a test reads rows or status
        // panes.
        document.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {});
        QCoreApplication::processEvents();
        return *view;
    }

    // Declaration order matters: the document is given settings and positions, services the
    // document, and the view services and host. The view comes last and so is destroyed before the
    // objects it works with. The lambda uses messages, constructed after services, so it must not
    // run during construction.
    test::TempDir dir;
    AppSettings settings;
    CTextPosHistory positions;
    CTextData document{settings, positions};
    HistoryStore historyStore;
    TextViewerServices services{settings, document, historyStore, {}, {}, {}, {}, {},
                                [this](const QString &text) { messages.append(text); }};
    QStringList messages;
    RecordingHost host;
    std::unique_ptr<CTextView> view;
};

// Numbers of logical lines: a wrapped line's continuation shows only the
// colon; the gutter holds the digits the file size needs.
TEST_F(CTextViewTest, LineNumbersAndStatus)
{
    settings.Text.DispFlag = 3 | CTextView::Display::LineNumbers;
    CTextView &v = show("abcdefghij\nxy\n", 4);
    EXPECT_EQ(host.title, dir.path() + "text.txt");
    // The 14 bytes of the file need two digits, hence the space before 1. At width 4 the first
    // line takes rows abcd, efgh and ij, so xy is row 3 counted from 0, and the four rows give the
    // 1/4 below.
    EXPECT_EQ(v.lineNumberText(0), u" 1: "_qs);
    EXPECT_EQ(v.lineNumberText(1), u"  : "_qs);
    EXPECT_EQ(v.lineNumberText(3), u" 2: "_qs);
    EXPECT_EQ(host.panes.value(1), u"LF"_qs);
    EXPECT_EQ(host.panes.value(3), u"1/4"_qs);
    v.runFunction(100); // line numbers off
    EXPECT_FALSE(v.displayFlags() & CTextView::Display::LineNumbers);
}

// Select all and copy put the text on the clipboard as Unicode; a search
// selects its match and the status counts its bytes.
TEST_F(CTextViewTest, CopyAndFind)
{
    const QString text = u"最初の行\n二番目の行 target\n"_qs;
    CTextView &v = show(encodeText(text, TextCode::ShiftJis));
    v.runFunction(78);
    v.runFunction(77);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    ASSERT_TRUE(v.find(u"TARGET"_qs, false, false, true, true));
    ASSERT_EQ(v.selection().ranges().size(), 1);
    // Shift_JIS stores target in six single bytes; a kanji in the match would count as two.
    EXPECT_EQ(v.selection().ranges().first().length(), 6u);
    EXPECT_EQ(host.panes.value(0), u"6 bytes selected"_qs);
    EXPECT_FALSE(v.find(u"TARGET"_qs, true, false, true, true)) << "the case box was checked";
    EXPECT_EQ(messages, QStringList{u"「TARGET」は見つかりませんでした。"_qs});
}

// Keys run their functions; a number the view does not run goes to the
// frame; Exit returns to the panes and remembers the line.
TEST_F(CTextViewTest, FunctionsAndExit)
{
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "line " + QByteArray::number(i) + "\n";
    // Installed before show() builds the view. End gives function 54, Down gives 3 and other keys
    // give 0.
    services.lookupKey = [](const QKeyEvent &event) -> std::uint16_t {
        return event.key() == Qt::Key_End ? 54 : event.key() == Qt::Key_Down ? 3 : 0;
    };
    CTextView &v = show(many);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &down);
    EXPECT_EQ(v.topRow(), 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &end);
    EXPECT_EQ(v.topRow(), v.scrollLimit(Qt::Vertical));
    // A limit stuck near 0 would also pass the check above, so this one makes sure that the 200
    // lines really scroll.
    EXPECT_GT(v.topRow(), 150);
    v.runFunction(135);
    EXPECT_EQ(host.frameFunctions, QList<std::uint16_t>{135});
    const std::int64_t top = v.topRow();
    v.runFunction(1);
    EXPECT_EQ(host.shown, QList<ViewKind>{ViewKind::Panes});
    ASSERT_FALSE(positions.entries().isEmpty());
    EXPECT_EQ(positions.entries().first().topLine, top);
}

// Tab size steps 2, 4, 8 and anything else to 2, relaying out each time.
TEST_F(CTextViewTest, ToggleTabSize)
{
    CTextView &v = show("\tx\n");
    // The first step gives 2, so the view starts from a size other than 2 or 4. The later steps go
    // from 2 to 4, 4 to 8 and 8 back to 2.
    for (int expected : {2, 4, 8, 2}) {
        v.runFunction(69);
        EXPECT_EQ(document.tabSize(), expected);
    }
    document.setTabSize(3);
    v.runFunction(69);
    EXPECT_EQ(document.tabSize(), 2);
}

// A press and a drag select from the anchor; the hit offset follows the
// cells of wide characters.
TEST_F(CTextViewTest, MouseSelection)
{
    // Each kanji takes three bytes and two columns, so the press at column 2 is offset 3. The
    // first line is 9 + 3 + 1 = 13 bytes long, which puts column 4 of the second line at offset
    // 17.
    CTextView &v = show(u"日本語abc\nline two\n"_qs.toUtf8(), 0, TextCode::Utf8);
    const int cell = v.cellWidth();
    const int y = v.lineHeight() / 2;
    EXPECT_EQ(v.offsetAt(QPoint(0, y)), 0u);
    EXPECT_EQ(v.offsetAt(QPoint(2 * cell + 1, y)), 3u) << "after the first two-column character";
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2 * cell + 1, y), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(v.viewport(), &press);
    // A move has no button of its own but reports the left one as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(4 * cell + 1, y + v.lineHeight()), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4 * cell + 1, y + v.lineHeight()), QPointF(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.viewport(), &release);
    ASSERT_EQ(v.selection().ranges().size(), 1);
    EXPECT_EQ(v.selection().ranges().first(), (MarkOffset_t{3, 17}));
}

// Positions beyond what an int holds map to the bar and back within one
// bar step, clamped at both ends.
TEST(CUnitScrollViewTest, ScaledBar)
{
    const std::int64_t limit = std::int64_t(5) << 32;
    EXPECT_EQ(CUnitScrollView::barValueOf(0, limit), 0);
    EXPECT_EQ(CUnitScrollView::barValueOf(limit, limit), CUnitScrollView::kBarRange);
    EXPECT_EQ(CUnitScrollView::positionOfBarValue(CUnitScrollView::kBarRange, limit), limit);
    const std::int64_t position = limit / 3;
    const std::int64_t back = CUnitScrollView::positionOfBarValue(CUnitScrollView::barValueOf(position, limit), limit);
    // One bar step covers about limit / kBarRange positions, so the way back may fall short by
    // that much, but it must not overshoot the start.
    EXPECT_LE(position - back, limit / CUnitScrollView::kBarRange + 1);
    EXPECT_GE(position - back, 0);
    EXPECT_EQ(CUnitScrollView::barValueOf(1000, 5000), 1000) << "small ranges are not scaled";
}

} // namespace
} // namespace vexo
