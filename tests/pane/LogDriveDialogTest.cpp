/*
 * Drives the dialog with key events to check how focus and text pass between the path field and
 * the drive list, and how the typed text becomes a place.
 */
#include "pane/LogDriveDialog.h"
#include "TestApplication.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// sendEvent delivers at once and does not take ownership, so the event can live on the stack and
// its effect is visible on return.
void press(QWidget *widget, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

} // namespace

TEST(LogDriveDialogTest, TheDriveListFillsThePathFieldAndGivesItsPlace)
{
    test::ensureApplication();
    LogDriveDialog dialog({{u"C: HDD\t/"_qs, u"C:"_qs}, {u":: Entire Network"_qs, u"::/"_qs}});
    dialog.show();
    auto *field = dialog.findChild<QLineEdit *>();
    auto *rows = dialog.findChild<QListWidget *>();
    field->setFocus();
    press(field, Qt::Key_Down);
    EXPECT_EQ(dialog.focusWidget(), rows);
    EXPECT_EQ(field->text(), u"C:");
    rows->setCurrentRow(1);
    EXPECT_EQ(dialog.place(), u"::/");
    rows->setCurrentRow(0);
    press(rows, Qt::Key_Up); // from the first row back to the field, all selected
    EXPECT_EQ(dialog.focusWidget(), field);
    EXPECT_EQ(field->selectedText(), u"C:");
    // Surrounding blanks go, and the file URL is decoded, %20 becoming a space.
    field->setText(u" file:///tmp/a%20b "_qs);
    EXPECT_EQ(dialog.place(), u"/tmp/a b");
}
