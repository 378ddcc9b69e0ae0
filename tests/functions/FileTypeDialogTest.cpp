/*
 * Drives the file type dialog through its child widgets, found by object name, and reads the
 * outcome from edit(), result() and the message shown. One test expects an edit back unchanged and
 * then adds and removes command tabs; the other spoils one field at a time and expects accept() to
 * refuse. Both start from sample(), and both call dialogApplication() first because Qt widgets
 * need an application object.
 */
#include "DialogTestSupport.h"
#include "functions/FileTypeDialog.h"
#include "settings/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

FileTypeEdit sample()
{
    FileTypeEdit edit;
    edit.pattern = u"*.MID"_qs;
    // The result of make is used without a check, so this macro must stay one that it accepts.
    edit.rule = *HeaderRule::make(HeaderRule::PascalString, 0, 256, 0, 0x1 | 0x40 | 0x100, u"s(0xff,0x3)+2"_qs);
    edit.commands = {{FileTypeKind::TextViewer, 0x0001 | 0x0004 | 0x0030 | 0x0500, u"80"_qs, u"unused"_qs},
                     {FileTypeKind::Command, 0x0002, u"timidity"_qs, u"-ig \"$F\""_qs},
                     {FileTypeKind::VirtualFolder, 0, u"7-zip64.dll;WinShell"_qs, {}}};
    return edit;
}

} // namespace

TEST(FileTypeDialogTest, GivesBackWhatItWasGiven)
{
    test::dialogApplication();
    FileTypeDialog dialog(sample());
    const FileTypeEdit edit = dialog.edit();
    EXPECT_EQ(edit.pattern, sample().pattern);
    EXPECT_EQ(edit.rule, sample().rule) << "including rule flags it has no control for";
    EXPECT_EQ(edit.commands, sample().commands);

    // + adds a command tab, - removes it but never the type's own.
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabs"));
    // The new tab counts at once, though nothing is filled in: 3 commands become 4.
    dialog.findChild<QPushButton *>(QStringLiteral("addTabButton"))->click();
    EXPECT_EQ(dialog.edit().commands.size(), 4);
    auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("removeTabButton"));
    remove->click();
    EXPECT_EQ(dialog.edit().commands.size(), 3);
    // Tab 1 holds the type's own command, the first in the list, so the click changes nothing.
    tabs->setCurrentIndex(1);
    remove->click();
    EXPECT_EQ(dialog.edit().commands.size(), 3);
}

TEST(FileTypeDialogTest, RefusesWhatCannotBeStored)
{
    test::dialogApplication();
    struct Row {
        const char *name;
        QString pattern;
        QString macro;
        QString firstParameter;
        std::optional<int> message; // none: accepted
    };
    // Each refused row differs from the accepted one in a single field, so the message can only
    // come from that field.
    const Row rows[] = {
        {"accepted", u"*.mid"_qs, u"8"_qs, u"timidity"_qs, std::nullopt},
        {"no-pattern", u"  "_qs, u"8"_qs, u"timidity"_qs, 61714},
        {"malformed-macro", u"*.mid"_qs, u"s(1"_qs, u"timidity"_qs, 425},
        {"comma-in-program", u"*.mid"_qs, u"8"_qs, u"/opt/a,b/run"_qs, 61711},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FileTypeEdit initial = sample();
        // Makes the first parameter a program name, which the comma row depends on.
        initial.commands[0] = {FileTypeKind::Command, 0, {}, {}};
        FileTypeDialog dialog(initial);
        dialog.findChild<QLineEdit *>(QStringLiteral("patternEdit"))->setText(row.pattern);
        dialog.findChild<QLineEdit *>(QStringLiteral("macroEdit"))->setText(row.macro);
        // Searching from the page of tab 1 makes sure that the field belongs to commands[0].
        dialog.findChild<QTabWidget *>(QStringLiteral("tabs"))
            ->widget(1)
            ->findChild<QLineEdit *>(QStringLiteral("parameter1Edit"))
            ->setText(row.firstParameter);
        // Has to exist before accept(), which may open a message box.
        test::MessageBoxCatcher catcher;
        dialog.accept();
        // A new QDialog already reports Rejected, so a refusal shows as an unchanged result. The
        // text below tells the refusals apart.
        EXPECT_EQ(dialog.result(), row.message ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(catcher.text(), row.message ? uiText(*row.message) : QString());
    }
}
