/*
 * Starts external commands for real and checks what the started program receives. Mostly this is a
 * recorder program, whose arguments and working folder takeArgvRecord() fetches after each launch.
 * The tests cover how macros become arguments, which program and working folder are chosen, how
 * failures are told apart from quiet refusals, and the start of an editor at a given line.
 */
#include "functions/ExternalCommandRunner.h"
#include "functions/ExternalCommandSet.h"
#include "functions/ProgramLauncher.h"
#include "platform/FileName.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vexo;

namespace {

class ExternalCommandRunnerTest : public test::LaunchFixture {
protected:
    // Makes a new runner on each call, so it is built from the commands as the test has set them
    // by then.
    ExternalCommandRunner runner() { return ExternalCommandRunner(commands, u"/opt/vexo/"_qs, {}); }

    ExternalCommandSet commands;
};

} // namespace

TEST_F(ExternalCommandRunnerTest, MarkedNamesArriveAsOneArgumentEach)
{
    // Names that a shell would split or expand, or that a program would take for an option.
    // "caf\xE9" is not valid UTF-8, so the names are kept as bytes and go through decodeFileName()
    // for the pane.
    const QList<QByteArray> names = {
        "it's \"quoted\".txt", "two  blanks", "$HOME", "`id` $(id)", "line\nbreak", "-rf", "caf\xE9", "back\\slash",
    };
    for (const QByteArray &name : names)
        dir.writeFile("left/" + name);
    // Marks are set on entries the pane has read, so the files must be written before this.
    readPanes();
    for (const QByteArray &name : names)
        mark(left, platform::decodeFileName(name));

    // $MC gives the bare names of the marked entries and $MF their full paths; the plain --
    // between them separates the two lists in the record.
    commands.setCommand(7, {u"record"_qs, 0, test::argvRecorderPath(), u"$MC -- $MF"_qs});
    ASSERT_TRUE(runner().runExternalCommand(left, 7).ok());
    const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
    ASSERT_TRUE(record);
    // The recorded folder has no trailing slash, while leftPath() ends with one.
    EXPECT_EQ(record->workingDirectory + '/', platform::encodeFileName(leftPath()));

    // Directories first, then files, in list order: the pane's order.
    QList<QByteArray> inPaneOrder;
    for (int i = 0; i < left.entries().size(); ++i) {
        if (left.entries()[i].mark)
            inPaneOrder.append(platform::encodeFileName(left.entries()[i].name()));
    }
    // The first recorded argument is the program itself.
    QList<QByteArray> expected{platform::encodeFileName(test::argvRecorderPath())};
    // A bare -rf would read as an option, so it arrives as ./-rf. In the second list the name
    // follows a folder path and needs no prefix.
    for (const QByteArray &name : inPaneOrder)
        expected.append(name == "-rf" ? QByteArray("./-rf") : name);
    expected.append("--");
    for (const QByteArray &name : inPaneOrder)
        expected.append(platform::encodeFileName(leftPath()) + name);
    // Stops on a different count, so the loop below cannot index past the end of the record.
    ASSERT_EQ(record->arguments.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        EXPECT_EQ(record->arguments[i], expected[i]);
    }
}

TEST_F(ExternalCommandRunnerTest, WorkingFolderAndProgramResolution)
{
    dir.writeFile("left/notes.txt");
    dir.writeFile("left/caf\xE9.txt");
    // A file of the pane named like a system program.
    dir.makeSymlink(platform::encodeFileName(test::argvRecorderPath()), "left/ls");
    readPanes();
    const QString recorderFolder = ProgramLauncher::directoryOf(test::argvRecorderPath());
    struct Row {
        const char *name;
        QString program;
        QString parameters;
        std::uint16_t flags;
        QByteArray cursor;
        QByteArray workingDirectory;
        QList<QByteArray> arguments;
    };
    const QByteArray l = platform::encodeFileName(leftPath());
    // $C becomes the bare name at the cursor and $F its full path. Used as the program, though, $C
    // is completed with the pane's folder, so ls starts as left/ls. In the last row the working
    // folder comes from where xdg-open was found on the path, not from the program text, which
    // names no folder.
    const Row rows[] = {
        {"pane-folder", test::argvRecorderPath(), u"$C"_qs, 0, "notes.txt", l,
         {platform::encodeFileName(test::argvRecorderPath()), "notes.txt"}},
        {"program-folder", test::argvRecorderPath(), {}, ExternalCommandClass::kRunInProgramDirectory, "notes.txt",
         platform::encodeFileName(recorderFolder), {platform::encodeFileName(test::argvRecorderPath())}},
        {"pane-name-is-not-looked-up-on-path", u"$C"_qs, u"-l"_qs, 0, "ls", l, {l + "ls", "-l"}},
        // Not a program: the association opens it, by its full path.
        {"document-through-association", u"$F"_qs, u"ignored"_qs, 0, "caf\xE9.txt", l,
         {xdgOpen(), l + "caf\xE9.txt"}},
        {"program-found-on-path", u"xdg-open"_qs, u"$F"_qs, ExternalCommandClass::kRunInProgramDirectory,
         "notes.txt", tools.encodedPath(), {xdgOpen(), l + "notes.txt"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The cursor has to be placed before the run, since $C and $F are taken from the entry
        // under it.
        cursorTo(left, platform::decodeFileName(row.cursor));
        ASSERT_TRUE(runner().runCommand(left, row.program, row.parameters, row.flags, {}).ok());
        const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->workingDirectory + '/', row.workingDirectory);
        EXPECT_EQ(record->arguments, row.arguments);
    }
}

TEST_F(ExternalCommandRunnerTest, FailuresAreReportedAndRefusalsAreQuiet)
{
    dir.makeFolder("empty");
    dir.writeFile("left/a.txt");
    readPanes();

    // No such command, and a macro without entries: nothing runs, nothing
    // to show.
    EXPECT_TRUE(runner().runExternalCommand(left, 9).error().isCancelled());
    // A separate pane on an empty folder, so $F finds no entry to name.
    CDirView empty(2, services);
    ASSERT_TRUE(empty.changeDirectory(dir.path() + u"empty/"_qs).changed);
    EXPECT_TRUE(runner().runCommand(empty, test::argvRecorderPath(), u"$F"_qs, 0, {}).error().isCancelled());

    // Unlike the two cases above, a program that cannot be found is a real error and carries a
    // code the caller can show.
    const Result<void> missing = runner().runCommand(left, u"vexo-no-such-program"_qs, {}, 0, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().errorCode, ENOENT);
    // A program field holding only $OZ ends in the same ENOENT, not in a quiet cancel like the $F
    // above.
    const Result<void> emptyProgram = runner().runCommand(left, u"$OZ"_qs, {}, 0, {});
    ASSERT_FALSE(emptyProgram.ok());
    EXPECT_EQ(emptyProgram.error().errorCode, ENOENT);
}

TEST_F(ExternalCommandRunnerTest, EditorGetsLineAndPath)
{
    // $L is replaced right after the plus sign, giving +42. The quotes around $P keep the blank in
    // the path within one argument and do not reach the program themselves.
    ASSERT_TRUE(ExternalCommandRunner::launchEditor(test::argvRecorderPath(), u"+$L \"$P\""_qs, 42,
                                                    u"/d/a b.txt"_qs)
                    .ok());
    const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (QList<QByteArray>{recorder(), "+42", "/d/a b.txt"}));
}
