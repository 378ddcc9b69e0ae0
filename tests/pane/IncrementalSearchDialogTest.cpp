/*
 * Drives the incremental search dialog with synthetic key events and watches the cursor and marks
 * of the pane it searches. The fixture builds a pane on a folder of five files, and the dialog
 * works on its view and settings. A key goes first to the key lookup; if it is bound to a stepping
 * or marking function it acts on the pane, otherwise it reaches the edit box and changes the
 * search. A separate test checks the arithmetic that places the dialog beside a pane.
 */
#include "pane/IncrementalSearchDialog.h"

#include "PaneOnFolder.h"
#include "pane/CMigemoDll.h"
#include "pane/DirPaneView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace vexo;

namespace {

// sendEvent delivers the event before it returns, so the cursor can be checked straight after the
// call.
void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

void type(QWidget *target, const QString &text)
{
    // Qt's key codes for letters are the codes of the capitals, hence toUpper for the key; the
    // text argument carries the character as typed.
    for (const QChar c : text)
        press(target, c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

class IncrementalSearchDialogTest : public ::testing::Test {
protected:
    explicit IncrementalSearchDialogTest(const QList<QByteArray> &files = {"alpha.txt", "beta.txt", "better.txt",
                                                                           "gamma.txt", "検索メモ.txt"})
        : folder(files)
    {
        // Set before a dialog is created, since its check boxes start from these settings.
        folder.settings.IncrementalSearch.FromTop = 1;
        folder.settings.IncrementalSearch.UseMigemo = 0;
        view = std::make_unique<DirPaneView>(folder.pane, folder.settings, folder.history);
        view->resize(400, 300);
    }

    QString cursorName() const { return folder.nameAt(folder.pane.cursor()); }

    int argc = 1;
    char programName[16] = "vexo_pane_tests";
    char *argv[2] = {programName, nullptr};
    // Members are built in this order and destroyed in reverse: the application must exist before
    // the view and outlive it, and it refers to argc and argv, which therefore come first.
    QApplication application{argc, argv};
    test::PaneOnFolder folder;
    std::unique_ptr<DirPaneView> view;
};

} // namespace

TEST_F(IncrementalSearchDialogTest, EachCharacterMovesTheCursorAndEscapeKeepsIt)
{
    CMigemoDll migemo;
    IncrementalSearchDialog dialog(*view, folder.settings, migemo);
    QLineEdit *edit = dialog.editBox();
    const struct {
        const char *typed;
        const char *cursor;
    } steps[] = {
        {"b", "beta.txt"}, {"e", "beta.txt"}, {"t", "beta.txt"}, {"t", "better.txt"},
        {"x", "better.txt"}, // nothing matches "bettx": a beep, the cursor stays
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        type(edit, QString::fromUtf8(step.typed));
        EXPECT_EQ(cursorName(), QString::fromUtf8(step.cursor));
    }
    EXPECT_EQ(edit->text(), u"bettx"_qs);

    // The from-the-top switch searches again at once: "et" inside "beta".
    edit->setText(u"et"_qs);
    EXPECT_EQ(cursorName(), u"better.txt"_qs);
    // The index follows the order in which the dialog creates its check boxes: 0 is the
    // from-the-top switch, 1 the Migemo switch.
    dialog.findChildren<QCheckBox *>().at(0)->setChecked(false);
    EXPECT_EQ(cursorName(), u"better.txt"_qs); // the cursor entry itself contains it
    press(edit, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(cursorName(), u"better.txt"_qs);
    // The changed switch is kept in the settings even though the dialog was left with Escape.
    EXPECT_EQ(folder.settings.IncrementalSearch.FromTop, 0);
}

TEST_F(IncrementalSearchDialogTest, LineAndMarkKeysStepThroughTheMatches)
{
    CMigemoDll migemo;
    IncrementalSearchDialog dialog(*view, folder.settings, migemo);
    QLineEdit *edit = dialog.editBox();
    type(edit, u"be"_qs);
    ASSERT_EQ(cursorName(), u"beta.txt"_qs);

    press(edit, Qt::Key_Down); // LineDown: the next match
    EXPECT_EQ(cursorName(), u"better.txt"_qs);
    press(edit, Qt::Key_Down); // none after it, no wrapping: stays
    EXPECT_EQ(cursorName(), u"better.txt"_qs);
    // The mark goes to better.txt, where the cursor stands; the step down finds no further match,
    // so the cursor stays there.
    press(edit, Qt::Key_Space, Qt::NoModifier, u" "_qs); // Mark, then down
    EXPECT_TRUE(folder.pane.entries()[folder.indexOf(u"better.txt"_qs)].mark);
    EXPECT_EQ(folder.pane.markCount(), 1);
    press(edit, Qt::Key_Up); // LineUp
    EXPECT_EQ(cursorName(), u"beta.txt"_qs);
    EXPECT_EQ(edit->text(), u"be"_qs); // the keys did not reach the text

    // The pane's own key map decides: here Ctrl+X is Mark & MoveUp.
    dialog.setKeyLookup([](const QKeyEvent &key) {
        return key.key() == Qt::Key_X && key.modifiers() == Qt::ControlModifier ? 110 : 0;
    });
    press(edit, Qt::Key_Down); // no longer bound: goes to the edit box
    EXPECT_EQ(cursorName(), u"beta.txt"_qs);
    // Marks beta.txt first and then tries to step up; the mark of better.txt remains, so the count
    // becomes 2.
    press(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(folder.pane.entries()[folder.indexOf(u"beta.txt"_qs)].mark);
    EXPECT_EQ(folder.pane.markCount(), 2);
    // The search ignores case: "beT" still fits beta.txt, and "beTT" moves the cursor on to
    // better.txt.
    type(edit, u"TT"_qs); // capitals (Shift held, but no function of the four)
    EXPECT_EQ(edit->text(), u"beTT"_qs);
    EXPECT_EQ(cursorName(), u"better.txt"_qs);
}

TEST_F(IncrementalSearchDialogTest, MigemoFindsJapaneseNamesAndIsDisabledWhenMissing)
{
    folder.settings.IncrementalSearch.UseMigemo = 1;
    {
        // The library has to load here, as the check box would otherwise be cleared like in the
        // second block. The typed reading "kensaku" finds the name that begins with 検索.
        CMigemoDll migemo;
        IncrementalSearchDialog dialog(*view, folder.settings, migemo);
        QCheckBox *useMigemo = dialog.findChildren<QCheckBox *>().at(1);
        EXPECT_TRUE(useMigemo->isChecked());
        type(dialog.editBox(), u"kensaku"_qs);
        EXPECT_EQ(cursorName(), u"検索メモ.txt"_qs);
        dialog.accept();
        EXPECT_EQ(folder.settings.IncrementalSearch.UseMigemo, 1);
    }
    {
        // With a library name that cannot be loaded, the box is cleared and disabled although the
        // setting is still 1 from the block above. Accepting then stores 0.
        CMigemoDll absent("libmigemo-absent.so.9");
        IncrementalSearchDialog dialog(*view, folder.settings, absent);
        QCheckBox *useMigemo = dialog.findChildren<QCheckBox *>().at(1);
        EXPECT_FALSE(useMigemo->isChecked());
        EXPECT_FALSE(useMigemo->isEnabled());
        type(dialog.editBox(), u"gam"_qs); // plain text still works
        EXPECT_EQ(cursorName(), u"gamma.txt"_qs);
        dialog.accept();
        EXPECT_EQ(folder.settings.IncrementalSearch.UseMigemo, 0);
    }
}

TEST(IncrementalSearchDialogPlacementTest, BesideThePaneOrAgainstTheFramesRightEdge)
{
    const QRect screens(0, 0, 1600, 900);
    const QRect frame(100, 100, 1000, 600);
    const QSize dialog(300, 120);
    // Beside pane 0 the left edge is 100 + 500 + 4 = 604, beside pane 1 it is 600 - 300 - 4 = 296.
    // At 1604 the dialog would leave the screen, so it goes to the frame's right edge, 1100 - 300
    // = 800, or to leftmost if that is larger, as with 1350. Vertically it is centred on the pane,
    // 150 + (400 - 120) / 2 = 290; in the last row 820 is pulled up to 900 - 120 = 780.
    const struct {
        const char *name;
        QRect pane;
        int paneIndex;
        int leftmost;
        QPoint expected;
    } rows[] = {
        {"right-of-pane-0", QRect(100, 150, 500, 400), 0, 350, QPoint(604, 290)},
        {"left-of-pane-1", QRect(600, 150, 500, 400), 1, 850, QPoint(296, 290)},
        {"off-screen-to-frame-edge", QRect(1100, 150, 500, 400), 0, 1350, QPoint(1350, 290)},
        {"frame-edge-within-bound", QRect(1100, 150, 500, 400), 0, 700, QPoint(800, 290)},
        {"kept-on-screen-vertically", QRect(100, 780, 500, 200), 0, 350, QPoint(604, 780)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IncrementalSearchDialog::placement(row.pane, row.paneIndex, dialog, screens, frame, row.leftmost, 4),
                  row.expected);
    }
}
