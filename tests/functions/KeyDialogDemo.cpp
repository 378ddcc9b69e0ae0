// Shows the key dialog with the built-in maps (or, with --mouse, the mouse
// dialog with the default settings), for looking at them.
#include "functions/ConfigKeyDialog.h"
#include "functions/ConfigMouseDialog.h"
#include "functions/KeyMaps.h"
#include "functions/KeyTranslator.h"

#include <QApplication>
#include <QTreeWidget>

using namespace vexo;

// The exit status is 0 if the dialog was accepted and 1 otherwise. The QApplication has to exist
// before any widget is created.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (application.arguments().contains(QStringLiteral("--mouse"))) {
        ConfigMouseDialog dialog(MouseSettings{}, [](int) {});
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }
    KeyMaps maps;
    KeyDialogOptions options;
    // One sample command and one sample directory stand in for the user's own settings.
    options.sources.externalCommands = {{QStringLiteral("Terminal"), QStringLiteral("/usr/bin/x-terminal-emulator")}};
    options.sources.registeredDirectories = {{0, QStringLiteral("/home/"), QStringLiteral("/home/"), -1}};
    // An empty function rather than none, so that a call to it does nothing.
    options.showHelp = [](int) {};
    ConfigKeyDialog dialog(maps, KeyTranslator::instance(), options);
    if (auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("functionTree"))) {
        // Selects the first item that carries code 15. Items without data convert to 0 and are
        // passed over, and the dialog still opens if nothing matches.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == 15) {
                tree->setCurrentItem(*it);
                break;
            }
        }
    }
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
