/*
 * Hands a folder to recorder programs through the environment and collects the records they leave
 * there. recordArgumentsInto() must run before the recorder starts, since a child gets its
 * environment at that moment; takeArgvRecord() then polls the folder.
 */
#include "support/ArgvRecord.h"

#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdlib>

namespace vexo::test {

QString argvRecorderPath()
{
    return QString::fromUtf8(VEXO_ARGV_RECORDER);
}

void recordArgumentsInto(const QString &folder)
{
    ::setenv("VEXO_ARGV_RECORD_DIR", platform::encodeFileName(folder).constData(), 1);
}

std::optional<ArgvRecord> takeArgvRecord(const QString &folder)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        // The filter skips .tmp files that are still being written. Of several records the first
        // by name is taken, which need not be the oldest.
        const QStringList records = QDir(folder).entryList({QStringLiteral("*.argv")}, QDir::Files, QDir::Name);
        if (!records.isEmpty()) {
            QFile file(QDir(folder).filePath(records.first()));
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            QByteArray data = file.readAll();
            file.close();
            file.remove();
            // Each field ends in NUL, so without this split() would add an empty argument at the
            // end.
            if (data.endsWith('\0'))
                data.chop(1);
            QList<QByteArray> fields = data.split('\0');
            ArgvRecord record;
            record.workingDirectory = fields.takeFirst();
            record.arguments = fields;
            return record;
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

} // namespace vexo::test
