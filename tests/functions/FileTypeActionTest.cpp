/*
 * Opens the file under the cursor and checks what happens: the type table picks a command by name
 * or content, the runner starts it, and hooks take over what is shown or played inside the
 * program. Launches are checked through the arguments recorded for them, compared as raw bytes.
 * The fixture holds the table, runner and settings, and a new FileTypeAction is built on them for
 * each call, so a registration or option changed midway counts for the next call. Cursor movement
 * after a launch is checked on the left pane.
 */
#include "functions/ExternalCommandRunner.h"
#include "functions/ExternalCommandSet.h"
#include "functions/FileTypeAction.h"
#include "functions/FileTypeTable.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

class FileTypeActionTest : public test::LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        dir.writeFile("left/a.rec");
        dir.writeFile("left/b.txt");
        dir.writeFile("left/picture.dat", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\0'));
        dir.writeFile("left/song.wav");
        dir.writeFile("left/z.last");
        // Comes after the files are written, because the tests look their entries up in the pane
        // by name.
        readPanes();
        // $F gives the full path and the quotes keep it one argument; they do not reach the
        // program. $C below gives the bare name.
        types.registerType(u"*.rec"_qs, {FileTypeKind::Command, 0, test::argvRecorderPath(), u"-v \"$F\""_qs},
                           std::nullopt, false);
        // By content, whatever the name.
        types.registerType(u"*"_qs, {FileTypeKind::Command, 0, test::argvRecorderPath(), u"png $C"_qs},
                           *HeaderRule::make(HeaderRule::None, 0, 16, 0, HeaderRule::kRecognisesFiles,
                                             u"s(0x89,0x50,0x4e,0x47)"_qs),
                           false);
    }

    // Without hooks nothing inside the program can show a file, which is what sends b.txt to the
    // desktop's association.
    FileTypeAction action(FileActionHooks hooks = {})
    {
        return FileTypeAction(types, runner, settings, std::move(hooks));
    }

    // The pane's path ends in a slash, so a file name can be appended directly.
    QByteArray leftBytes() const { return platform::encodeFileName(leftPath()); }

    ExternalCommandSet commands;
    // Members are initialised in the order they are declared, so commands has to stay above the
    // runner that takes it.
    ExternalCommandRunner runner{commands, {}, {}};
    FileTypeTable types;
};

} // namespace

TEST_F(FileTypeActionTest, ReturnRunsWhatTheTypeSelects)
{
    // With this value the cursor steps on after a Command or Association launch. The fallback in
    // the third row leaves it on b.txt.
    settings.Option.AutoMoveFlag = 0x4;
    struct Row {
        const char *name;
        QString file;
        QList<QByteArray> arguments;
        QString cursorAfter;
    };
    // No name pattern fits picture.dat, so the "*" type takes it because its header rule finds the
    // four bytes at the start of the content. The cursor then goes to song.wav, the next entry.
    const Row rows[] = {
        {"command-by-name", u"a.rec"_qs, {recorder(), "-v", leftBytes() + "a.rec"}, u"b.txt"_qs},
        {"command-by-header", u"picture.dat"_qs, {recorder(), "png", "picture.dat"}, u"song.wav"_qs},
        // No text viewer yet: the desktop's association opens it instead.
        {"fallback-without-viewer", u"b.txt"_qs, {xdgOpen(), leftBytes() + "b.txt"}, u"b.txt"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cursorTo(left, row.file);
        ASSERT_TRUE(action().openCursorFile(left, 0).ok());
        const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->arguments, row.arguments);
        EXPECT_EQ(left.cursorEntry()->name(), row.cursorAfter);
    }

    // The last entry stays put without wrapping and wraps with it.
    cursorTo(left, u"z.last"_qs);
    // Registered as an Association of its own, z.last is a launch that does move the cursor, so
    // staying put below comes from the end of the list and not from the kind.
    types.registerType(u"*.last"_qs, {FileTypeKind::Association, 0, {}, {}}, std::nullopt, false);
    ASSERT_TRUE(action().openCursorFile(left, 0).ok());
    ASSERT_TRUE(test::takeArgvRecord(records.path()));
    EXPECT_EQ(left.cursorEntry()->name(), u"z.last"_qs);
    settings.Option.FilerOpt |= 0x800000;
    ASSERT_TRUE(action().openCursorFile(left, 0).ok());
    ASSERT_TRUE(test::takeArgvRecord(records.path()));
    EXPECT_EQ(left.cursor(), 0);
}

TEST_F(FileTypeActionTest, AdditionalCommandsComeAsAPopup)
{
    // Both spellings add to the type of *.rec, so with its own command the popup has three items.
    // From flags 0x0324 the checks below expect the width in use, the tab size left out, display
    // mode 1 and text code 2.
    types.addCommand(u"*.REC"_qs, {FileTypeKind::TextViewer, 0x0024 | 0x0300, u"72"_qs, u"3"_qs});
    types.addCommand(u"*.rec"_qs, {FileTypeKind::Nothing, 0, {}, {}});
    QStringList shown;
    // The popup's answer counts from 0: 1 picks the text viewer, and an empty value means the user
    // chose nothing. The hook captures it by reference, so later changes take effect.
    std::optional<int> pick = 1;
    QString viewed;
    TextViewerOptions options;
    FileActionHooks hooks;
    hooks.choosePopup = [&](const QStringList &items) {
        shown = items;
        return pick;
    };
    hooks.openTextViewer = [&](const QString &path, const TextViewerOptions &given) {
        viewed = path;
        options = given;
    };
    cursorTo(left, u"a.rec"_qs);

    ASSERT_TRUE(action(hooks).openCursorFile(left, 0).ok());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith(u"&0 "_qs + FileTypeTable::kindName(0)));
    EXPECT_EQ(shown[1], u"&1 "_qs + FileTypeTable::kindName(4) + u" - 72 3"_qs);
    EXPECT_EQ(viewed, leftPath() + u"a.rec"_qs);
    EXPECT_EQ(options.width, 72);
    EXPECT_EQ(options.tabSize, std::nullopt) << "its flag is not set";
    EXPECT_EQ(options.displayMode, 1);
    EXPECT_EQ(options.textCode, 2);

    // A popup closed without a choice is reported as cancelled, not as a failure to open.
    pick.reset();
    EXPECT_TRUE(action(hooks).openCursorFile(left, 0).error().isCancelled());
    // A double-click (1) runs the type's own command without asking.
    shown.clear();
    ASSERT_TRUE(action(hooks).openCursorFile(left, 1).ok());
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(test::takeArgvRecord(records.path()));
    // Numbers from 1 name a command directly, one above its place in the popup: 3 is the item &2,
    // and 4 lies past the three commands there are.
    EXPECT_TRUE(action(hooks).openCursorFile(left, 3).error().isCancelled()) << "kind Nothing";
    EXPECT_TRUE(action(hooks).openCursorFile(left, 4).error().isCancelled()) << "no such command";

    cursorTo(left, u".."_qs);
    EXPECT_TRUE(action(hooks).openCursorFile(left, 0).error().isCancelled());
}

TEST_F(FileTypeActionTest, HooksGetTheFileAndSoundsMoveTheCursor)
{
    // For sounds the cursor moves on under 0x8, where the launches above used 0x4.
    settings.Option.AutoMoveFlag = 0x8;
    QString played;
    FileActionHooks hooks;
    hooks.playSound = [&](const QString &path, int) { played = path; };
    cursorTo(left, u"song.wav"_qs);
    ASSERT_TRUE(action(hooks).openCursorFile(left, 0).ok());
    EXPECT_EQ(played, leftPath() + u"song.wav"_qs);
    EXPECT_EQ(left.cursorEntry()->name(), u"z.last"_qs);

    // Shell Execute goes to the association whatever the type says.
    cursorTo(left, u"a.rec"_qs);
    // The type's own command would record the argument -v, so the association's arguments prove
    // that the type was passed over.
    ASSERT_TRUE(action(hooks).shellExecute(left).ok());
    const std::optional<test::ArgvRecord> record = test::takeArgvRecord(records.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (QList<QByteArray>{xdgOpen(), leftBytes() + "a.rec"}));
    // The recorded directory has no slash at its end while the pane's path has one.
    EXPECT_EQ(record->workingDirectory + '/', leftBytes());
}
