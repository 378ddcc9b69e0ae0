/*
 * Drives the jump dialog with key presses and reads from jump() which place was picked and whether
 * it came from the registered list. Each case builds its own dialog from the same fixed values, so
 * no selection or open sub-list carries over. In edit mode, keys that could lead into the history
 * must leave the focus on the registered list and yield no place.
 */
#include "pane/DirJumpDialog.h"
#include "settings/IniFile.h"
#include "TestApplication.h"

#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

void press(QWidget *widget, int key)
{
    // Key codes below 0x100 equal their Latin-1 character, so Key_H carries the text "h"; keys
    // such as Key_Return lie above that and carry none.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key < 0x100 ? QString(QChar(key)).toLower() : QString());
    QApplication::sendEvent(widget, &down);
}

DirJumpDialog::Values someValues()
{
    DirJumpDialog::Values values;
    // The final 1 puts dir2 into the Work sub-list that dir1 opens. The top list is therefore
    // Home, Work, Env, and digit 2 picks Env rather than Build.
    values.registered.load(IniFile::parse("[RegisteredDir]\n"
                                          "dir0=\\!Home\\t/home/u/\n"
                                          "dir1=\\!Work\\t<Work>\n"
                                          "dir2=\\!Build\\t/srv/build/\\t1\n"
                                          "dir3=\\!Env\\t%HOME%/x\n"));
    values.directoryHistory = {u"/recent/"_qs, u"/older/"_qs};
    values.workHistory = {u"/worked/"_qs};
    return values;
}

struct JumpDialogFixture : ::testing::Test {
    // Qt needs its application object before the first widget is built.
    JumpDialogFixture() { test::ensureApplication(); }
    QListWidget *list(QDialog &dialog, int which) { return dialog.findChildren<QListWidget *>().at(which); }
};

} // namespace

TEST_F(JumpDialogFixture, KeysPickEntriesAndSubListsOpenInPlace)
{
    struct Row {
        const char *name;
        std::vector<int> keys; // sent to the registered list
        QString place;
        bool fromRegistered;
    };
    // H goes straight from the registered list to the second history entry, and Down on the last
    // registered entry goes to the first one. The place is returned as stored, with %HOME% not
    // expanded.
    const Row rows[] = {
        {"history-letter", {Qt::Key_H, Qt::Key_Return}, u"/older/"_qs, false},
        {"registered-digit", {Qt::Key_2, Qt::Key_Return}, u"%HOME%/x"_qs, true},
        {"into-a-sub-list", {Qt::Key_1, Qt::Key_Return, Qt::Key_0, Qt::Key_Return}, u"/srv/build/"_qs, true},
        {"and-out-again", {Qt::Key_1, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_0, Qt::Key_Return}, u"/home/u/"_qs,
         true},
        {"down-into-the-history", {Qt::Key_2, Qt::Key_Down, Qt::Key_Return}, u"/recent/"_qs, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DirJumpDialog dialog(someValues(), false);
        dialog.show();
        for (int key : row.keys)
            press(dialog.focusWidget() ? dialog.focusWidget() : list(dialog, 0), key);
        EXPECT_EQ(dialog.jump().place, row.place);
        EXPECT_EQ(dialog.jump().fromRegistered, row.fromRegistered);
        EXPECT_FALSE(dialog.registeredChanged());
    }
}

TEST_F(JumpDialogFixture, EditModeHasNoHistoryAndNoJump)
{
    DirJumpDialog dialog(someValues(), true);
    dialog.show();
    QListWidget *registered = list(dialog, 0);
    press(registered, Qt::Key_G);
    EXPECT_EQ(dialog.focusWidget(), registered);
    press(registered, Qt::Key_0);
    press(registered, Qt::Key_Down); // the last item is no way into the history here
    EXPECT_EQ(dialog.focusWidget(), registered);
    EXPECT_TRUE(dialog.jump().place.isEmpty());
}
