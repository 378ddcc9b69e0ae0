/*
 * Tests renaming, directory creation and the dialogs behind them. The driver tests work on real
 * files and queue the user's answers in the fixture's ui, then compare the recorded requests and
 * messages with the result on disk. A file system that fails on demand stands in for a disk error.
 * The dialog tests need no fixture: one checks how much of a name is selected first, the other
 * that a very long name does not widen the dialogs past the screen.
 */
#include "fileops/AttributeDialog.h"
#include "fileops/DirectoryMaker.h"
#include "fileops/NewName.h"
#include "fileops/RenameDialog.h"
#include "fileops/RenameDriver.h"
#include "platform/FileName.h"
#include "platform/PosixFileSystem.h"
#include "settings/StringTable.h"

#include "support/OperationFixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <sys/stat.h>

using namespace vexo;

namespace {

// Renames fail with EIO while failures last.
class FailingRename : public platform::PosixFileSystem {
public:
    // Number of renames still to fail. Each failing call uses one up, so a test can have one
    // attempt fail and the next succeed.
    int failures = 0;
    Result<void> renameItem(const QString &source, const QString &target) override
    {
        if (failures > 0) {
            --failures;
            // Returns before the base class is called, so a failed rename leaves the disk as it
            // was.
            return Error::fromErrno(EIO, source);
        }
        return PosixFileSystem::renameItem(source, target);
    }
};

// Names the three ways a rename question can end: a name to use, Cancel, which passes over this
// entry only, and StopAll, which ends the whole run over the marks.
class RenameDriverTest : public test::OperationFixture {
protected:
    static NameAnswer ok(const QString &name) { return {NameAnswer::Choice::Ok, name}; }
    static NameAnswer skip() { return {NameAnswer::Choice::Cancel, {}}; }
    static NameAnswer stop() { return {NameAnswer::Choice::StopAll, {}}; }
};

} // namespace

// A name the dialog gets is checked, refused with a message, and asked
// again with what was typed; what finally goes through never replaces
// anything.
TEST_F(RenameDriverTest, RefusedNamesAskAgainAndNothingIsReplaced)
{
    dir.writeFile("left/readme.TXT", "readme");
    dir.writeFile("left/other", "other");
    readPanes();
    cursorTo(left, QStringLiteral("readme.TXT"));
    FailingRename failing;
    failing.failures = 1;
    // Declared after failing, so it is destroyed first and the override never outlives the object
    // it refers to.
    const platform::ScopedFileSystemOverride seam(failing);
    // One answer per round: a separator, a dot name, a name already taken, a good name that meets
    // the one scripted EIO, and finally a change of case. The first four each add a message, so
    // five requests go with four messages.
    ui.renameAnswers = {ok("a/b"), ok(".."), ok("other"), ok("renamed"), ok("README.txt")};

    EXPECT_EQ(RenameDriver::RenameEntry(services, left, false), RenameDriver::Outcome::Renamed);
    EXPECT_EQ(ui.messageTexts(), QStringList({uiText(NewNameMessage::WithSeparator), uiText(NewNameMessage::DotName),
                                              uiText(213),
                                              QStringLiteral("Failed to rename\n") + Error::fromErrno(EIO).systemText()}));
    ASSERT_EQ(ui.nameRequests.size(), 5);
    EXPECT_EQ(ui.nameRequests[0].caption, uiText(420));
    EXPECT_EQ(ui.nameRequests[0].currentName, "readme.TXT");
    // The fourth request follows the refusal of "other" and proposes that text again, while the
    // first request's current name was the entry's own.
    EXPECT_EQ(ui.nameRequests[3].proposedName, "other");
    // The failed rename to "renamed" was shown; the case change then went.
    EXPECT_EQ(contentOf(inLeft("README.txt")), "readme");
    EXPECT_EQ(contentOf(inLeft("other")), "other");
    EXPECT_FALSE(exists(inLeft("readme.TXT")));
    EXPECT_FALSE(exists(inLeft("renamed")));
    // The entry has its new name before the pane is read again.
    EXPECT_EQ(left.cursorEntry()->name(), "README.txt");
    // The extension must follow the new name; keeping the old value would leave "TXT" here.
    EXPECT_EQ(left.cursorEntry()->extension(), u"txt");

    // The same name, or Cancel: nothing.
    ui.renameAnswers = {ok("README.txt")};
    // One answer is queued for two calls: the first gives the name the entry already has, the
    // second has no name to use. Neither counts as a rename.
    EXPECT_EQ(RenameDriver::RenameEntry(services, left, false), RenameDriver::Outcome::Unchanged);
    EXPECT_EQ(RenameDriver::RenameEntry(services, left, false), RenameDriver::Outcome::Unchanged);
    cursorTo(left, QStringLiteral(".."));
    // Cleared so that the empty list below proves the parent entry is turned away before any
    // dialog opens.
    ui.nameRequests.clear();
    EXPECT_EQ(RenameDriver::RenameEntry(services, left, false), RenameDriver::Outcome::Unchanged);
    EXPECT_TRUE(ui.nameRequests.isEmpty());
}

TEST_F(RenameDriverTest, RenameMarksSkipsAndStops)
{
    for (const char *name : {"one", "two", "three", "four"})
        dir.writeFile(QByteArray("left/") + name);
    readPanes();
    cursorTo(left, QStringLiteral("two"));
    // The cursor starts on an entry the run never reaches, and must be back at this position
    // afterwards although the run visits other entries.
    const int start = left.cursor();
    markOnly(left, {"four", "one", "three", "two"});
    // List order: four, one, three, two. Skip one, stop at three.
    ui.renameAnswers = {ok("4"), skip(), stop()};
    RenameDriver::RenameMarks(services, left);
    // Four entries are marked but only three are asked about: the stop at "three" means "two" is
    // never offered. The rename of "four" made before the stop is kept.
    ASSERT_EQ(ui.nameRequests.size(), 3);
    for (const NameRequest &request : ui.nameRequests)
        EXPECT_TRUE(request.marksMode);
    EXPECT_EQ(ui.nameRequests[1].currentName, "one");
    EXPECT_TRUE(exists(inLeft("4")));
    for (const char *name : {"one", "three", "two"})
        EXPECT_TRUE(exists(inLeft(QString::fromLatin1(name))));
    EXPECT_EQ(left.cursor(), start);

    // Without marks it is Rename.
    left.clearMarks();
    cursorTo(left, QStringLiteral("one"));
    ui.nameRequests.clear();
    ui.renameAnswers = {ok("1")};
    RenameDriver::RenameMarks(services, left);
    EXPECT_FALSE(ui.nameRequests[0].marksMode);
    EXPECT_TRUE(exists(inLeft("1")));
    // The pane lists the new name without the test reading it again.
    EXPECT_GE(left.entries().indexOfName(QStringLiteral("1")), 0);
}

TEST_F(RenameDriverTest, MakeDirectoryMakesOneLevel)
{
    dir.writeFile("left/taken");
    readPanes();
    // The first name is refused with a message and asked again; the second is made. Nothing of
    // "a/b" may be created, not even "a". The path returned ends in a slash.
    ui.directoryNames = {QStringLiteral("a/b"), QStringLiteral("new")};
    EXPECT_EQ(DirectoryMaker::MakeDirectory(services, left), inLeft("new/"));
    EXPECT_EQ(ui.messageTexts(), QStringList{uiText(NewNameMessage::WithSeparator)});
    EXPECT_TRUE(exists(inLeft("new")));
    EXPECT_FALSE(exists(inLeft("a")));

    // A name that is taken shows the creation error box.
    ui.messages.clear();
    // Here "taken" is a file, and it blocks a directory of the same name just the same. The result
    // is an empty string, as it is when the user gives no name at all.
    ui.directoryNames = {QStringLiteral("taken")};
    EXPECT_EQ(DirectoryMaker::MakeDirectory(services, left), QString());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, uiText(402));
    ui.directoryNames = {std::nullopt};
    EXPECT_EQ(DirectoryMaker::MakeDirectory(services, left), QString());

    // Bit 0x10 alone is enough for the new directory to be entered.
    settings.Option.AutoMoveFlag = 0x10;
    EXPECT_TRUE(DirectoryMaker::entersNewDirectory(services));
}

TEST(RenameDialogTest, TheFirstSelectionIsTheBaseName)
{
    // Stands in for the registered extensions. The suffix arrives with its leading dot, and only
    // ".tar.gz" is compared without regard to case.
    const RenameDialog::ExtensionLookup registered = [](QStringView suffix) {
        return suffix.compare(u".tar.gz", Qt::CaseInsensitive) == 0 || suffix == u".txt";
    };
    struct Row {
        const char *name;
        QString input;
        bool isDirectory;
        bool selectBaseName;
        int expected;
    };
    // The expected value is the count of characters selected from the start. For "a.tar.gz" the
    // registered ".tar.gz" leaves 1; "a.b.c" has no registered suffix, so the last dot, at index
    // 3, decides. "a.b.txt" also gives 3, since ".txt" is registered but ".b.txt" is not. Folders,
    // names whose only dot comes first, and a switched-off option select the full length.
    const Row rows[] = {
        {"registered-double-extension", "a.tar.gz", false, true, 1},
        {"registered-ignores-case", "a.TAR.GZ", false, true, 1},
        {"last-dot-otherwise", "a.b.c", false, true, 3},
        {"registered-single", "a.b.txt", false, true, 3},
        {"leading-dot-is-no-extension", ".profile", false, true, 8},
        {"folder-whole", "d.tar.gz", true, true, 8},
        {"option-off-whole", "a.txt", false, false, 5},
        {"no-dot", "README", false, true, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RenameDialog::baseNameLength(row.input, row.isDirectory, row.selectBaseName, registered), row.expected);
    }
}

// The longest name a folder can hold still leaves the buttons on the
// screen: it scrolls in its boxes instead of widening the dialogs.
TEST(NameDialogsTest, TheLongestNameKeepsTheDialogsOnTheScreen)
{
    test::ensureApplication();
    // 250 letters and ".txt" make 254 characters with no space at which a label could wrap.
    const QString name = QString(250, u'x') + QStringLiteral(".txt");
    const int screenWidth = QGuiApplication::primaryScreen()->availableVirtualGeometry().width();

    RenameDialog rename(QStringLiteral("rename"), name, false, true, true);
    EXPECT_LE(rename.minimumSizeHint().width(), screenWidth);

    AttributeRequest request;
    request.changeAttributes = true;
    request.singleName = name;
    AttributeDialog attributes(request);
    // Ticked before measuring, so that the text of the note counts towards the width checked
    // below.
    attributes.findChild<QCheckBox *>(QStringLiteral("hidden"))->setCheckState(Qt::Checked);
    EXPECT_TRUE(attributes.findChild<QLabel *>(QStringLiteral("hiddenNote"))->text().contains(u'.'));
    EXPECT_LE(attributes.minimumSizeHint().width(), screenWidth);
}
