/*
 * Drives the same-name dialog without a user. Questions built by a rule with tolerance 0 go in,
 * widgets are found by object name, and either their enabled, checked and hidden states or the
 * resulting answer are compared. Where a dialog has to be closed by a key, it runs its own event
 * loop in exec(), and the key press is queued beforehand.
 */
#include "fileops/SameNameDialog.h"

#include "support/OperationFixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace vexo;

namespace {

// The source has time 200 and size 10, the destination time 100 and size 20. The source is
// therefore the newer side and the destination the larger one, which the marker checks below rely
// on.
SameNameQuestion conflict(bool sameFile, bool renameAllowed)
{
    SameNameRule rule(0);
    return rule.question(u"/s/a.txt"_qs, 200, 10, u"/d/a.txt"_qs, 100, 20, renameAllowed, sameFile);
}

} // namespace

TEST(SameNameDialogTest, OneFileOnBothSidesOffersOnlyRenameAndSkip)
{
    test::ensureApplication();
    for (const bool renameAllowed : {true, false}) {
        SCOPED_TRACE(renameAllowed ? "rename-allowed" : "no-rename");
        SameNameDialog dialog(conflict(true, renameAllowed), false);
        EXPECT_FALSE(dialog.findChild<QRadioButton *>(u"newerOnly"_qs)->isEnabled());
        EXPECT_FALSE(dialog.findChild<QRadioButton *>(u"overwrite"_qs)->isEnabled());
        EXPECT_EQ(dialog.findChild<QRadioButton *>(u"rename"_qs)->isEnabled(), renameAllowed);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"newName"_qs)->isEnabled(), renameAllowed);
        // Overwriting is disabled for one file on both sides, so when renaming is barred too the
        // preselection falls to skip.
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(renameAllowed ? u"rename"_qs : u"skip"_qs)->isChecked());
    }
}

TEST(SameNameDialogTest, ShiftEnterAnswersForAllAndTheMarkersShowTheNewerAndLargerSide)
{
    test::ensureApplication();
    SameNameDialog dialog(conflict(false, true), false);
    EXPECT_FALSE(dialog.findChild<QWidget *>(u"sourceNew"_qs)->isHidden());
    EXPECT_TRUE(dialog.findChild<QWidget *>(u"destinationNew"_qs)->isHidden());
    EXPECT_FALSE(dialog.findChild<QWidget *>(u"destinationLarge"_qs)->isHidden());
    EXPECT_TRUE(dialog.findChild<QWidget *>(u"sourceLarge"_qs)->isHidden());
    dialog.findChild<QRadioButton *>(u"overwrite"_qs)->setChecked(true);
    // exec() blocks until the dialog closes, so the press has to be queued first and is delivered
    // by the dialog's own loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&dialog, &press);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.answer().choice, SameNameChoice::Overwrite);
    EXPECT_TRUE(dialog.answer().applyToAll);

    SameNameDialog renaming(conflict(false, true), false);
    renaming.findChild<QRadioButton *>(u"rename"_qs)->setChecked(true);
    renaming.findChild<QLineEdit *>(u"newName"_qs)->setText(u"b.txt"_qs);
    QTimer::singleShot(0, &renaming, [&renaming] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return goes to the focused widget, as a real key would, and must still end the dialog
        // from there.
        QCoreApplication::sendEvent(renaming.focusWidget() ? renaming.focusWidget() : &renaming, &press);
    });
    ASSERT_EQ(renaming.exec(), QDialog::Accepted);
    EXPECT_EQ(renaming.answer().choice, SameNameChoice::Rename);
    EXPECT_EQ(renaming.answer().newName, u"b.txt"_qs);
    EXPECT_FALSE(renaming.answer().applyToAll);
}
