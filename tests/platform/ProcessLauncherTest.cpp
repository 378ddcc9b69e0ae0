/*
 * Starts real programs and looks them up on PATH, checking that arguments survive unchanged and
 * that failures report the right errno. For the arguments, a helper program records what it
 * received into a folder named beforehand, and the test then fetches that record and compares
 * bytes. The lookup tests swap PATH for the length of a scope.
 */
#include "platform/FileName.h"
#include "platform/ProcessLauncher.h"
#include "support/ArgvRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

using namespace vexo;
using namespace vexo::platform;

namespace {

// Sets PATH for one test and puts the old one back.
class ScopedPath {
public:
    explicit ScopedPath(const QByteArray &path)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char *old = std::getenv("PATH"))
            m_old = old;
        ::setenv("PATH", path.constData(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", m_old.constData(), 1); }

private:
    QByteArray m_old;
};

} // namespace

TEST(ProcessLauncherTest, EveryArgumentArrivesByteForByte)
{
    test::TempDir records;
    // Has to come before the start, so that the helper knows where to leave its record.
    test::recordArgumentsInto(records.path());
    test::TempDir work;
    const QList<QByteArray> arguments = {
        "plain",
        "two words",
        "\"quoted\"",
        "it's",
        "$HOME and ${PATH}",
        "`id` $(id)",
        "line\nbreak",
        "-rf",
        "--",
        "",
        "back\\slash",
        "*?[a]",
        "a;b|c&d>e",
        "caf\xE9",            // Latin-1, not UTF-8
        "\xED\xB2\x80",       // an encoded surrogate, invalid UTF-8
        "\xE6\x97\xA5\xE6\x9C\xAC", // valid UTF-8
    };
    // The launcher takes QStrings, so bytes that are not UTF-8 must survive decodeFileName here
    // and the encoding on the way out.
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded.append(decodeFileName(argument));

    ASSERT_TRUE(startDetachedProcess(test::argvRecorderPath(), decoded, work.path()).ok());
    const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingDirectory + '/', work.encodedPath());
    // One more than was passed, because argv[0] is the program itself; argument i therefore
    // arrives at i + 1.
    ASSERT_EQ(record->arguments.size(), arguments.size() + 1);
    EXPECT_EQ(record->arguments[0], encodeFileName(test::argvRecorderPath()));
    for (int i = 0; i < arguments.size(); ++i) {
        SCOPED_TRACE(arguments[i].toStdString());
        EXPECT_EQ(record->arguments[i + 1], arguments[i]);
    }
}

TEST(ProcessLauncherTest, FailuresToStartCarryTheirErrno)
{
    test::TempDir dir;
    dir.writeFile("not-executable", "#!/bin/sh\n");
    struct Row {
        const char *name;
        QString program;
        QStringList arguments;
        QString workingDirectory;
        int errorCode;
    };
    // In the third row the program exists, so ENOENT comes from the working folder, yet the error
    // still carries the program's path. The last row has a NUL inside an argument, which a C
    // string would cut to "a"; it is refused instead.
    const Row rows[] = {
        {"missing-program", dir.path() + u"absent"_qs, {}, {}, ENOENT},
        {"not-executable", dir.path() + u"not-executable"_qs, {}, {}, EACCES},
        {"missing-folder", test::argvRecorderPath(), {}, dir.path() + u"gone/"_qs, ENOENT},
        {"nul-in-argument", test::argvRecorderPath(), {u"a"_qs + QChar(0) + u"b"_qs}, {}, EINVAL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<void> started = startDetachedProcess(row.program, row.arguments, row.workingDirectory);
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error().errorCode, row.errorCode);
        EXPECT_EQ(started.error().path, row.program);
    }
}

TEST(ProcessLauncherTest, FindsProgramsOnAbsolutePathEntriesOnly)
{
    test::TempDir first;
    test::TempDir second;
    second.writeFile("tool", "#!/bin/sh\n");
    second.writeFile("plain", "data");
    ASSERT_EQ(::chmod((second.encodedPath() + "tool").constData(), 0755), 0);
    second.makeFolder("folder");
    // An entry relative to the current folder that names the folder of
    // "tool" is not searched.
    const QByteArray relative = encodeFileName(QDir::current().relativeFilePath(second.path()));
    {
        // The "::" adds an empty entry, which shells take as the current folder. The block ends
        // before the next ScopedPath is made, so the two never overlap.
        ScopedPath path(relative + "::" + first.encodedPath());
        EXPECT_EQ(findExecutableOnPath(u"tool"_qs), QString());
    }
    ScopedPath path(first.encodedPath() + ":" + second.encodedPath());
    // The first folder has no "tool", so the search has to go on to the second.
    EXPECT_EQ(findExecutableOnPath(u"tool"_qs), second.path() + u"tool"_qs);
    EXPECT_EQ(findExecutableOnPath(u"plain"_qs), QString());
    // A folder usually has execute bits as well, so the bits alone can't make something a program.
    EXPECT_EQ(findExecutableOnPath(u"folder"_qs), QString());
    EXPECT_EQ(findExecutableOnPath(u"sub/tool"_qs), QString());

    EXPECT_EQ(launchTargetOf(second.path() + u"tool"_qs), LaunchTarget::Executable);
    EXPECT_EQ(launchTargetOf(second.path() + u"plain"_qs), LaunchTarget::Other);
    EXPECT_EQ(launchTargetOf(second.path() + u"folder"_qs), LaunchTarget::Other);
    EXPECT_EQ(launchTargetOf(second.path() + u"absent"_qs), LaunchTarget::Missing);
}
