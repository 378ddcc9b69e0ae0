#pragma once

#include <QApplication>

namespace vexo::test {

// The widgets, timers and socket notifiers of the pane need an application;
// one is made on first use and kept for the whole test program.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vexo_pane_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

} // namespace vexo::test
