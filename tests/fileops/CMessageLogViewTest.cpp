/*
 * Checks the log view from outside through its log, its scroll position and its signal. One test
 * runs a table of option sets through append, reset and prompt and compares line counts after each
 * step. The other fills a view four lines high past its capacity, scrolls it and sends it keys.
 * Both call ensureApplication first, because a widget cannot be built before the QApplication
 * exists.
 */
#include "fileops/CMessageLogView.h"

#include "fileops/LogOptions.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    // The application itself is never deleted; later tests find it through instance().
    static int argc = 1;
    static char name[] = "vexo_fileops_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

TEST(CMessageLogViewTest, PromptFollowsTheLogOptionsAndMessageClearLeavesOnlyIt)
{
    ensureApplication();
    struct Row {
        const char *name;
        std::uint32_t filerOpt;
        bool suppress;
        int linesAfterClear; // the prompt, or nothing
        int linesAfterPrompt;
    };
    const Row rows[] = {
        {"permanent-log-shows-prompt", LogFilerOptBit::AlwaysShown, false, 1, 2},
        {"prompt-switched-off", LogFilerOptBit::AlwaysShown | LogFilerOptBit::NoPrompt, false, 0, 0},
        {"temporary-log-has-no-prompt", 0, false, 0, 0},
        {"suppressed-by-the-caller", LogFilerOptBit::AlwaysShown, true, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings settings;
        settings.Option.FilerOpt = row.filerOpt;
        settings.Msg.Prompt = QStringLiteral("Ready");
        // Zero is not taken as a capacity: the log falls back to 100 lines.
        settings.Msg.BufferSize = 0;
        CMessageLogView view(settings);
        EXPECT_EQ(view.log().capacity(), 100);
        view.appendLog(QStringLiteral("/tmp/a.txt"), true);
        view.appendLog(QStringLiteral("  ... Copied"), false);
        view.resetLog(settings.Msg.BufferSize);
        ASSERT_EQ(view.log().count(), row.linesAfterClear);
        if (row.linesAfterClear == 1)
            EXPECT_EQ(view.log().line(0), QStringLiteral("Ready"));
        // Suppressing concerns this call only. With the permanent log, the reset has already left
        // one prompt, so a suppressed call stays at 1 and a plain one reaches 2.
        view.showPrompt(row.suppress);
        EXPECT_EQ(view.log().count(), row.linesAfterPrompt);
    }
}

TEST(CMessageLogViewTest, StaysAtTheEndAndAsksToCloseOnEnterOrEscape)
{
    ensureApplication();
    AppSettings settings;
    settings.Msg.BufferSize = 50;
    CMessageLogView view(settings);
    view.resize(400, view.heightForLines(4));
    view.show();
    for (int i = 0; i < 200; ++i)
        view.appendLog(QString::number(i), true);
    // The ring keeps 50 lines; four show, the last four.
    ASSERT_EQ(view.log().count(), 50);
    EXPECT_EQ(view.firstVisibleLine(), 46);
    view.scrollLines(-1);
    EXPECT_EQ(view.firstVisibleLine(), 45);
    view.appendLog(QStringLiteral("new"), true);
    // The full ring stays at 50 lines, so a return to the end from 45 is 46 again.
    EXPECT_EQ(view.firstVisibleLine(), 46);

    int closeRequests = 0;
    QObject::connect(&view, &CMessageLogView::closeKeyPressed, [&] { ++closeRequests; });
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_A)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
    }
    EXPECT_EQ(closeRequests, 2);
}
