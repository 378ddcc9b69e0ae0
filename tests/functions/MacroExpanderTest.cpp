/*
 * Checks how $ macros and %variables% become a text, a list of arguments or a whole command,
 * depending on the entries, marks and cursors of two panes. The fixture creates the files first,
 * reads the panes and then sets the cursors; expander() builds a new expander on the left pane
 * with a callback that plays the name dialog. Most tests walk a table of rows, set the marks or
 * panes for each and compare the expansion. The editor arguments at the end need no pane, only a
 * line number and a path.
 */
#include "functions/MacroExpander.h"
#include "PaneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vexo;

namespace {

class MacroExpanderTest : public test::PaneFixture {
protected:
    void SetUp() override
    {
        // The names carry the hard cases: a leading dash, a blank together with two dots, and a
        // folder that sorts before the files.
        dir.makeFolder("left/sub");
        dir.writeFile("left/a.txt");
        dir.writeFile("left/b.txt");
        dir.writeFile("left/-dash");
        dir.writeFile("left/with space.tar.gz");
        dir.writeFile("right/other.c");
        dir.makeFolder("empty");
        readPanes();
        cursorTo(left, u"a.txt"_qs);
        cursorTo(right, u"other.c"_qs);
        ::setenv("VEXO_MACRO_TEST", "from env", 1);
        ::unsetenv("VEXO_MACRO_UNDEFINED");
    }

    // The callback reads answer when $N is expanded, not when the expander is built, so a test can
    // change it beforehand. It captures this, so the expander must not outlive the fixture.
    MacroExpander expander()
    {
        return MacroExpander(left, u"/opt/vexo/"_qs, [this](const QString &caption, const QStringList &folders) {
            askedCaption = caption;
            askedFolders = folders;
            return answer;
        });
    }

    // Without a value the dialog counts as cancelled, and the expansion of $N fails.
    std::optional<QString> answer = u"/chosen/new file.txt"_qs;
    QString askedCaption;
    QStringList askedFolders;
};

} // namespace

TEST_F(MacroExpanderTest, TextFormOfEveryMacro)
{
    const QString l = leftPath();
    const QString r = rightPath();
    struct Row {
        const char *name;
        QString text;
        QStringList marked;
        QString expected;
    };
    // Lists follow the order of the pane, not of marking: b.txt, sub, a.txt come out as sub,
    // a.txt, b.txt. $M and $Q quote each name, $P and $R do not. In "50% of %VEXO_MACRO_TEST%" the
    // first two percents pair around " of ", which is no variable and stays as written; the third
    // is left alone and dropped.
    const Row rows[] = {
        {"cursor-entry", u"$C|$X|$F|$D"_qs, {}, u"a.txt|a|"_qs + l + u"a.txt|"_qs + l},
        {"letters-ignore-case", u"$c$x"_qs, {}, u"a.txta"_qs},
        {"base-name-cuts-last-dot", u"$X"_qs, {}, u"a"_qs},
        {"dollar-then-letter", u"$$D"_qs, {}, u"$D"_qs},
        {"other-pane", u"$OC $OD $OF $OX"_qs, {}, u"other.c "_qs + r + u" "_qs + r + u"other.c other"_qs},
        {"other-pane-unknown-letter", u"[$OZ][$O"_qs, {}, u"[]["_qs},
        {"marked-directories-first-quoted", u"$MF"_qs, {u"b.txt"_qs, u"sub"_qs, u"a.txt"_qs},
         u"\""_qs + l + u"sub\" \""_qs + l + u"a.txt\" \""_qs + l + u"b.txt\""_qs},
        {"marked-names-unquoted", u"$PC;"_qs, {u"a.txt"_qs, u"sub"_qs}, u"sub a.txt;"_qs},
        {"marked-base-names", u"$MX"_qs, {u"with space.tar.gz"_qs}, u"\"with space.tar\""_qs},
        {"nothing-marked-is-cursor", u"$PC"_qs, {}, u"a.txt"_qs},
        {"list-then-text", u"$PC end"_qs, {u"a.txt"_qs, u"b.txt"_qs}, u"a.txt b.txt end"_qs},
        {"unknown-list-letter-trims-spaces", u"x   $PZ|"_qs, {}, u"x|"_qs},
        {"other-pane-lists", u"$QC $RF"_qs, {}, u"\"other.c\" "_qs + r + u"other.c"_qs},
        {"program-folder", u"$~tools"_qs, {}, u"/opt/vexo/tools"_qs},
        {"unknown-and-final-dollar", u"a$Zb$"_qs, {}, u"ab"_qs},
        {"environment", u"<%VEXO_MACRO_TEST%>"_qs, {}, u"<from env>"_qs},
        {"undefined-variable-stays", u"%VEXO_MACRO_UNDEFINED%"_qs, {}, u"%VEXO_MACRO_UNDEFINED%"_qs},
        {"lone-percent-dropped", u"100%"_qs, {}, u"100"_qs},
        {"percents-pair-left-to-right", u"50% of %VEXO_MACRO_TEST%"_qs, {}, u"50% of %VEXO_MACRO_TEST"_qs},
        {"asked-name", u"[$N]"_qs, {}, u"[/chosen/new file.txt]"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty list also has to clear the marks of the row before, or the rows that expect the
        // cursor entry would get the old marks.
        markOnly(left, row.marked);
        const std::optional<QString> expanded = expander().expandText(row.text, u"caption"_qs);
        ASSERT_TRUE(expanded);
        EXPECT_EQ(*expanded, row.expected);
    }
    // The last row alone contains $N, so these values come from its call: the caption passed
    // through, and the folders with the pane's own first.
    EXPECT_EQ(askedCaption, u"caption"_qs);
    EXPECT_EQ(askedFolders, (QStringList{l, r}));
}

TEST_F(MacroExpanderTest, MacrosWithoutTheirEntriesStopTheCommand)
{
    CDirView empty(2, services);
    ASSERT_TRUE(empty.changeDirectory(dir.path() + u"empty/"_qs).changed);
    ASSERT_EQ(empty.entries().size(), 1); // the parent entry alone
    struct Row {
        const char *name;
        CDirView *pane;
        const CDirView *other;
        QString text;
        bool expands;
    };
    // Entry macros fail without an entry, while $D and $OD need just the folder. $QC fails in the
    // first group although the right pane has other.c under its cursor: the pane's own lack of
    // entries is enough.
    const Row rows[] = {
        {"full-path-in-empty-folder", &empty, &right, u"$F"_qs, false},
        {"name-in-empty-folder", &empty, &right, u"x$C"_qs, false},
        {"list-in-empty-folder", &empty, &right, u"$MF"_qs, false},
        {"other-list-decided-by-this-pane", &empty, &right, u"$QC"_qs, false},
        {"folder-in-empty-folder", &empty, &right, u"$D"_qs, true},
        {"other-entry-of-empty-pane", &left, &empty, u"$OF"_qs, false},
        {"other-folder-of-empty-pane", &left, &empty, u"$OD"_qs, true},
        // Not in the list of refusals, but would run without the files.
        {"other-list-of-empty-pane", &left, &empty, u"$RC"_qs, false},
        {"unknown-letter-needs-nothing", &empty, &empty, u"$Z$OZ"_qs, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.pane->setOtherPane(row.other);
        const MacroExpander expander(*row.pane, {}, {});
        EXPECT_EQ(expander.expandText(row.text, {}).has_value(), row.expands);
    }
    // The rows left this pane pointing at the local empty pane, which is destroyed when the test
    // ends, before the fixture's panes.
    left.setOtherPane(&right);

    answer.reset();
    EXPECT_FALSE(expander().expandText(u"$N"_qs, {}));
    EXPECT_FALSE(MacroExpander(left, {}, {}).expandText(u"$N"_qs, {})) << "no dialog to ask";
}

TEST_F(MacroExpanderTest, WordsSplitBeforeExpansionKeepNamesWhole)
{
    const QString l = leftPath();
    struct Row {
        const char *name;
        QString text;
        QStringList marked;
        QString cursor;
        QStringList expected;
    };
    // Splitting comes before expansion, so blanks in a name never cut an argument. A list that is
    // a whole word gives one argument for each file; within a word it joins, as in "--files=a.txt
    // b.txt". A name with a leading dash gets "./" where it starts the word, so that a program
    // does not take it for an option; "x$C" gives x-dash unchanged. A word that expands to nothing
    // is dropped unless it was quoted.
    const Row rows[] = {
        {"blanks-separate", u"a  b\tc"_qs, {}, {}, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"quotes-group", u"a \"b  c\" d\"e f\"g"_qs, {}, {}, {u"a"_qs, u"b  c"_qs, u"de fg"_qs}},
        {"quoted-empty-stays", u"\"\" x"_qs, {}, {}, {QString(), u"x"_qs}},
        {"unclosed-quote-runs-to-end", u"a \"b c"_qs, {}, {}, {u"a"_qs, u"b c"_qs}},
        {"name-with-blank-is-one-argument", u"$C"_qs, {}, u"with space.tar.gz"_qs, {u"with space.tar.gz"_qs}},
        {"asked-name-in-quotes", u"\"$N\""_qs, {}, {}, {u"/chosen/new file.txt"_qs}},
        {"list-alone-one-argument-each", u"$MF"_qs, {u"a.txt"_qs, u"with space.tar.gz"_qs}, {},
         {l + u"a.txt"_qs, l + u"with space.tar.gz"_qs}},
        {"unquoted-list-alone-too", u"$PC"_qs, {u"a.txt"_qs, u"with space.tar.gz"_qs}, {},
         {u"a.txt"_qs, u"with space.tar.gz"_qs}},
        {"list-inside-a-word-joins", u"--files=$MC"_qs, {u"a.txt"_qs, u"b.txt"_qs}, {}, {u"--files=a.txt b.txt"_qs}},
        {"dash-name-is-no-option", u"$C $PC"_qs, {}, u"-dash"_qs, {u"./-dash"_qs, u"./-dash"_qs}},
        {"dash-name-after-text-stays", u"x$C"_qs, {}, u"-dash"_qs, {u"x-dash"_qs}},
        {"dash-full-path-stays", u"$F"_qs, {}, u"-dash"_qs, {l + u"-dash"_qs}},
        {"empty-expansion-dropped", u"a $OZ b"_qs, {}, {}, {u"a"_qs, u"b"_qs}},
        {"quoted-empty-expansion-kept", u"a \"$OZ\" b"_qs, {}, {}, {u"a"_qs, QString(), u"b"_qs}},
        {"folder-and-name-join", u"$D$C"_qs, {}, {}, {l + u"a.txt"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        markOnly(left, row.marked);
        // Rows without a cursor name go back to a.txt, since earlier rows move the cursor.
        cursorTo(left, row.cursor.isEmpty() ? u"a.txt"_qs : row.cursor);
        const std::optional<QStringList> arguments = expander().expandArguments(row.text, {});
        ASSERT_TRUE(arguments);
        EXPECT_EQ(*arguments, row.expected);
    }
}

TEST_F(MacroExpanderTest, ProgramTemplateNamesAFileOfThePaneOrAProgram)
{
    cursorTo(left, u"-dash"_qs);
    std::optional<ExpandedCommand> command = expander().expandCommand(u"$C"_qs, u"$C"_qs, {});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, u"./-dash"_qs);
    EXPECT_EQ(command->arguments, QStringList{u"./-dash"_qs});

    // The program template is split like the arguments. Its first word is the program, and the
    // others go ahead of the words from the second template: --new and ./-dash, then the full path
    // from $F.
    command = expander().expandCommand(u"\"/opt/my tools/run\" --new $C"_qs, u"$F"_qs, {});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, u"/opt/my tools/run"_qs);
    EXPECT_EQ(command->arguments, (QStringList{u"--new"_qs, u"./-dash"_qs, leftPath() + u"-dash"_qs}));
}

TEST(EditorCommandLineTest, LineAndPathFillTheirWords)
{
    struct Row {
        const char *name;
        QString text;
        QStringList expected;
    };
    const Row rows[] = {
        {"default", u"+$L \"$P\""_qs, {u"+12"_qs, u"/d/a b.txt"_qs}},
        {"path-unquoted-stays-one", u"/j$L $P"_qs, {u"/j12"_qs, u"/d/a b.txt"_qs}},
        {"unknown-and-final-dollar", u"$Q$p x$"_qs, {u"/d/a b.txt"_qs, u"x"_qs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MacroExpander::expandEditorArguments(row.text, 12, u"/d/a b.txt"_qs), row.expected);
    }
}
