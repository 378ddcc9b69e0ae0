/*
 * Starts the program: checks for a display, sets up Qt, collects the arguments, then runs the
 * application object around the event loop.
 */
#include "app/CDirApp.h"
#include "platform/FileName.h"
#include "platform/Environment.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    using namespace vexo;
    // Tested before QApplication is made, because Qt ends the process itself when it cannot reach
    // a display. Only presence counts: a variable set to an empty text passes.
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!hasDisplay) {
        const QString program = platform::programFilePath(QString::fromLocal8Bit(argv[0]));
        std::fprintf(stderr, "%s\n", qPrintable(uiText(TextId::NoDisplay).arg(program)));
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexofiler"));
    QApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_TEXT));

    // The words after the program, byte-exact (Qt has taken its own options
    // out of argv by now).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::decodeFileName(argv[i], qsizetype(std::strlen(argv[i]))));

    // Declared before app, which uses it, and therefore destroyed after it.
    AppSettings settings;
    CDirApp app(settings, platform::programFilePath(QString::fromLocal8Bit(argv[0])), arguments);
    // A false result skips both the event loop and exitInstance(), and still exits with 0.
    if (!app.initInstance())
        return 0;
    const int result = application.exec();
    app.exitInstance();
    return result;
}
