#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vexo::test {

// What the test program vexo_argv_recorder saw when it ran: the folder it
// started in and its argument vector, as bytes.
struct ArgvRecord {
    QByteArray workingDirectory;
    QList<QByteArray> arguments; // argv[0] first
};

// The recorder's full path.
QString argvRecorderPath();

// Sets VEXO_ARGV_RECORD_DIR to folder so that recorders started from now on
// write there.
void recordArgumentsInto(const QString &folder);

// Waits up to ten seconds for the next record in folder that has not been
// taken yet, takes it (removes the file) and returns it; none when no
// program wrote one in time.
std::optional<ArgvRecord> takeArgvRecord(const QString &folder);

} // namespace vexo::test
