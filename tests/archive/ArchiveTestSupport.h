#pragma once

#include "support/TempDir.h"

#include <QString>
#include <QStringList>

namespace vexo::test {

// Runs a real archiver in folder (no shell); true when it exits with 0.
bool runTool(const QString &folder, const QString &program, const QStringList &arguments);
// The 7-Zip command of this machine ("7zz" or "7z"), "" when none.
QString sevenZipCommand();
// A checked-in fixture (made by scripts/make-archive-fixtures.py).
QString fixturePath(const QString &name);

} // namespace vexo::test
