// Shows one of the dialogs of external commands and file types with sample
// values, for looking at them: --commands, --command, --types, --type,
// --file-name.
#include "functions/ConfigExternalCommandDialog.h"
#include "functions/ConfigFileTypeDiag.h"
#include "functions/ExternalCommandDialog.h"
#include "functions/FileTypeDialog.h"
#include "functions/GetFileNameDiag.h"

#include <QApplication>
#include <QTabWidget>

using namespace vexo;

// Runs a single dialog chosen by the command line and returns its exec() result as the exit code.
// The switches are tested from top to bottom and the first match wins, so --commands beats --type
// when both are given. Without any of them the file name dialog opens.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    ExternalCommandSet commands;
    commands.setCommand(0, {QStringLiteral("新規テキスト"), 0, QStringLiteral("/usr/bin/gedit"), QStringLiteral("\"$N\"")});
    commands.setCommand(3, {QStringLiteral("Archive"), 2, QStringLiteral("tar"), QStringLiteral("-czf \"$N\" $MC")});
    if (arguments.contains(QStringLiteral("--commands")))
        return ConfigExternalCommandDialog(commands).exec();
    // QStringList::contains compares whole strings, so --commands does not count as --command.
    // Slot 3 must be filled above, because the result of commandAt is dereferenced unchecked.
    if (arguments.contains(QStringLiteral("--command")))
        return ExternalCommandDialog(*commands.commandAt(3)).exec();
    FileTypeTable types;
    if (arguments.contains(QStringLiteral("--types")))
        return ConfigFileTypeDiag(types).exec();
    if (arguments.contains(QStringLiteral("--type"))) {
        // The header is taken from the freshly built table, which must therefore hold an entry for
        // *.MID.
        FileTypeEdit edit{QStringLiteral("*.MID"), types.entry(QStringLiteral("*.MID"))->header,
                          {{FileTypeKind::Command, 0, QStringLiteral("timidity"), QStringLiteral("\"$F\"")},
                           {FileTypeKind::TextViewer, 0x0024 | 0x0500, QStringLiteral("80"), QStringLiteral("4")}}};
        FileTypeDialog dialog(edit);
        if (arguments.contains(QStringLiteral("--header")))
            dialog.findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(0);
        // Tested after --header, so tab 2 is shown when both are given.
        if (arguments.contains(QStringLiteral("--viewer")))
            dialog.findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(2);
        return dialog.exec();
    }
    return GetFileNameDiag(QStringLiteral("新規テキスト"), QStringLiteral("ファイル名(&F)"), {},
                           {QStringLiteral("/home/user/docs/"), QStringLiteral("/tmp/")})
        .exec();
}
