/*
 * Tests finding pane entries by typed text, from bare lists up to a real folder. searchNames gets
 * text, direction and start explicitly, so its table pins down clamping, wrapping and folding.
 * searchFromCursor and search use the text and switches set on the object beforehand, and the
 * later tests check that this kept state follows each change of text, list or option. Every form
 * answers an index into the entries, or -1 when nothing matches.
 */
#include "pane/IncrementalSearch.h"

#include "PaneOnFolder.h"
#include "pane/CFileInfoArray.h"
#include "pane/CMigemoDll.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vexo;

namespace {

// Builds the list in memory, so an index in a test is simply the position of the name in the
// argument, with no folder read or sorting in between.
CFileInfoArray entriesNamed(const QStringList &names)
{
    CFileInfoArray entries;
    for (const QString &name : names) {
        auto entry = std::make_unique<CFileInfo>();
        entry->setName(name, false, false);
        entries.append(std::move(entry));
    }
    return entries;
}

} // namespace

TEST(IncrementalSearchTest, PlainSearchWalksAsTheCursorMoves)
{
    // 0 readme.txt, 1 Makefile, 2 main.c, 3 ＭＡＩＬ.txt, 4 notes.md
    const CFileInfoArray entries =
        entriesNamed({u"readme.txt"_qs, u"Makefile"_qs, u"main.c"_qs, u"ＭＡＩＬ.txt"_qs, u"notes.md"_qs});
    // The start index is itself looked at first. In "backward", 4 does not match and 3 is passed
    // over, because full-width letters fold in case but do not become ASCII ones; 2 (main.c) is
    // the answer. A start outside the list is clamped to the nearest end, so 5 begins at 4, and
    // wrapping then carries "read" on to 0.
    const struct {
        const char *name;
        const char *text;
        int direction;
        int start;
        bool fromTop;
        bool wrap;
        int expected;
    } rows[] = {
        {"contains-ignoring-case", "AKE", 1, 0, false, false, 1},
        {"from-top-needs-the-start", "ake", 1, 0, true, false, -1},
        {"from-top", "ma", 1, 0, true, false, 1},
        {"from-the-start-index-itself", "ma", 1, 2, true, false, 2},
        {"full-width-letters-fold", "ｍａｉｌ", 1, 0, true, false, 3},
        {"forward-stops-at-the-end", "read", 1, 1, false, false, -1},
        {"forward-wraps", "read", 1, 1, false, true, 0},
        {"backward", "ma", -1, 4, true, false, 2},
        {"backward-stops-at-the-start", "notes", -1, 3, false, false, -1},
        {"backward-wraps", "notes", -1, 3, false, true, 4},
        {"past-the-end-clamps-to-the-last", "notes", 1, 5, false, false, 4},
        {"past-the-end-clamped-last-only", "read", 1, 5, false, false, -1},
        {"past-the-end-wraps-to-the-first", "read", 1, 5, false, true, 0},
        {"before-the-start-wraps-to-the-last", ".md", -1, -1, false, true, 4},
        {"before-the-start-clamps-to-the-first", "read", -1, -1, false, false, 0},
        {"empty-text-matches-the-first-looked-at", "", 1, 3, false, false, 3},
        {"nothing", "zz", 1, 0, false, true, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row keeps the wrap switch and any kept names of one row out of the
        // next.
        IncrementalSearch search;
        search.setWrap(row.wrap);
        EXPECT_EQ(search.searchNames(entries, QString::fromUtf8(row.text), row.direction, row.start, row.fromTop),
                  row.expected);
    }

    // An empty list has no index to clamp to, so the start 0 must still give -1.
    IncrementalSearch search;
    EXPECT_EQ(search.searchNames(CFileInfoArray(), u"a"_qs, 1, 0, false), -1);
}

TEST(IncrementalSearchTest, TextChangeSearchesFromTheCursorThenFromTheFirst)
{
    const CFileInfoArray entries = entriesNamed({u"alpha"_qs, u"beta"_qs, u"alphabet"_qs, u"gamma"_qs});
    IncrementalSearch search;
    search.setFromTop(true);
    search.setText(u"alp"_qs);
    EXPECT_EQ(search.searchFromCursor(entries, 0), 0); // the cursor entry itself
    EXPECT_EQ(search.searchFromCursor(entries, 1), 2);
    // The wrap switch is not set here: a changed text goes back to the first entry by itself.
    // Index 3 (gamma) fails, then the look from 0 finds alpha.
    EXPECT_EQ(search.searchFromCursor(entries, 3), 0); // nothing after: from the first
    search.setText(u"delta"_qs);
    EXPECT_EQ(search.searchFromCursor(entries, 1), -1);
}

// The searches keep a folded copy of the names; a re-read list (new entries,
// same count) must be searched as it is now.
TEST(IncrementalSearchTest, ReReadListIsSearchedAfresh)
{
    test::PaneOnFolder folder({"one.txt", "two.txt"});
    IncrementalSearch search;
    search.setFromTop(false);
    search.setText(u"two"_qs);
    // search takes the start before the direction, the reverse of searchNames; swapping the two
    // compiles without complaint.
    EXPECT_EQ(folder.nameAt(search.search(folder.pane.entries(), 0, 1)), u"two.txt"_qs);
    QFile::rename(folder.folder.path() + u"two.txt"_qs, folder.folder.path() + u"three.txt"_qs);
    ASSERT_TRUE(folder.reread());
    // The text is deliberately still "two" here. Setting it again first could hide names left over
    // from the old list.
    EXPECT_EQ(search.search(folder.pane.entries(), 0, 1), -1);
    search.setText(u"three"_qs);
    EXPECT_EQ(folder.nameAt(search.search(folder.pane.entries(), 0, 1)), u"three.txt"_qs);
}

TEST(IncrementalSearchTest, MigemoTakesOverAtTheLeastNumberOfCharacters)
{
    // The library and its dictionary have to load on the machine running the test, or it stops
    // here. The search gets a pointer to this object, which is declared first and so outlives it.
    CMigemoDll migemo;
    ASSERT_TRUE(migemo.loadLibrary() && migemo.loadDictionary(CMigemoDll::defaultDictionaryPath()));
    test::PaneOnFolder folder({"かき氷.txt", "kakiko.txt", "柿の種.txt", "abc柿.txt", "sakana.txt"});
    IncrementalSearch search;
    search.setMigemo(&migemo);
    search.setUseMigemo(true);
    search.setMigemoMinChars(3);
    // The names the current search finds: those it stops at when it starts
    // on them.
    auto matching = [&] {
        QStringList names;
        for (int i = 0; i < folder.pane.entries().size(); ++i) {
            if (search.search(folder.pane.entries(), i, 1) == i)
                names.append(folder.nameAt(i));
        }
        // Sorting makes the result independent of the pane's own order. QString compares code
        // units, so ASCII names come first, then kana, then kanji, and the expected lists are
        // written that way.
        names.sort();
        return names;
    };
    const struct {
        const char *name;
        const char *text;
        bool fromTop;
        bool throughMigemo;
        QStringList expected;
    } rows[] = {
        {"two-characters-plain", "ka", true, false, {u"kakiko.txt"_qs}},
        {"third-character-migemo", "kak", true, true, {u"kakiko.txt"_qs, u"かき氷.txt"_qs, u"柿の種.txt"_qs}},
        {"anywhere", "kaki", false, true, {u"abc柿.txt"_qs, u"kakiko.txt"_qs, u"かき氷.txt"_qs, u"柿の種.txt"_qs}},
        // Only the switch changes: the expression is built again at once.
        {"from-top-switched-on", "kaki", true, true, {u"kakiko.txt"_qs, u"かき氷.txt"_qs, u"柿の種.txt"_qs}},
        // A leading '^' anchors what Migemo makes of the rest.
        {"caret-anchors", "^^kaki", false, true, {u"kakiko.txt"_qs, u"かき氷.txt"_qs, u"柿の種.txt"_qs}},
        {"caret-alone-is-plain-text", "^", false, false, {}},
    };
    // One search object serves all rows, so their order matters: "from-top-switched-on" repeats
    // the text of the row before it, and only then does it show that the switch alone rebuilds the
    // expression.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        search.setText(QString::fromUtf8(row.text));
        search.setFromTop(row.fromTop);
        EXPECT_EQ(search.usesExpression(), row.throughMigemo);
        // The pattern is cut to 300 characters because an expression made by Migemo can be very
        // long.
        EXPECT_EQ(matching(), row.expected) << search.expression().pattern().left(300).toStdString();
    }
}
