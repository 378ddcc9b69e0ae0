/*
 * Checks which input the external command dialog refuses and with which message, and that the
 * command it gives back keeps the parts that were not edited. accept() is called directly, and a
 * catcher closes the message box a refusal opens.
 */
#include "DialogTestSupport.h"
#include "functions/ExternalCommandDialog.h"
#include "settings/StringTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vexo;

TEST(ExternalCommandDialogTest, ChecksTheFieldsTheStoredLineNeeds)
{
    test::dialogApplication();
    const ExternalCommandClass initial{u"Edit"_qs, 0x8000 | ExternalCommandClass::kCloseViewer, u"gedit"_qs,
                                       u"-s \"$F\", more"_qs};
    struct Row {
        const char *name;
        QString commandName;
        QString program;
        // The id of the text shown on refusal; no value means that the input is accepted.
        std::optional<int> message;
    };
    const Row rows[] = {
        {"accepted", u"Edit"_qs, u"gedit"_qs, std::nullopt},
        {"no-name", QString(), u"gedit"_qs, 423},
        {"no-program", u"Edit"_qs, QString(), 424},
        {"comma-in-name", u"Edit, view"_qs, u"gedit"_qs, 61710},
        {"comma-in-program", u"Edit"_qs, u"/opt/x,y/gedit"_qs, 61710},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ExternalCommandDialog dialog(initial);
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(row.commandName);
        dialog.findChild<QLineEdit *>(QStringLiteral("programEdit"))->setText(row.program);
        // Must be set up before accept(), which does not return while a message box is open.
        test::MessageBoxCatcher catcher;
        dialog.accept();
        // A dialog that was never accepted has the result Rejected, so a refusal shows as the
        // unchanged start value.
        EXPECT_EQ(dialog.result(), row.message ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(catcher.text(), row.message ? uiText(*row.message) : QString());
    }

    ExternalCommandDialog dialog(initial);
    EXPECT_EQ(dialog.command(), initial) << "parameters may hold commas; other flag bits pass through";
    dialog.findChild<QRadioButton *>(QStringLiteral("programFolderRadio"))->setChecked(true);
    dialog.findChild<QCheckBox *>(QStringLiteral("closeViewerCheck"))->setChecked(false);
    // kCloseViewer is cleared and the folder bit set, while 0x8000 comes through from the initial
    // flags.
    EXPECT_EQ(dialog.command().flags, 0x8000 | ExternalCommandClass::kRunInProgramDirectory);
}
