/*
 * Tests the user's list of registered folders: reading it from the settings, editing it, saving it
 * and turning it into a popup menu. Entries lie in one flat list and point to their sub-list by
 * number, so loading and editing both have to keep those links free of cycles and dangling
 * parents. Numbers identify entries in the settings keys, in the parent links and in the menu's
 * function codes. An empty section brings back the built-in entries.
 */
#include "pane/RegisteredDirectoryList.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

RegisteredDirectoryList loaded(const QByteArray &text)
{
    RegisteredDirectoryList list;
    list.load(IniFile::parse(text));
    return list;
}

// Walks a popup; fails the test when it is deeper than any list can be.
int countItems(const QList<PopupMenuItem> &items, int depth = 0)
{
    // EXPECT_LT does not stop the function, so the return below is what ends a runaway recursion.
    // Numbers stay below 255, so a proper chain of entries cannot reach a depth of 300.
    EXPECT_LT(depth, 300);
    if (depth >= 300)
        return 0;
    int count = 0;
    for (const PopupMenuItem &item : items)
        count += 1 + countItems(item.children, depth + 1);
    return count;
}

} // namespace

TEST(RegisteredDirectoryListTest, ReadsTheSectionLineByLine)
{
    // Numbers in keys and parent fields are hexadecimal: dir1f is 31 and dir20 is 32. A value
    // starting with \! separates its fields by a written-out \t, any other by commas. A place in
    // angle brackets makes a sub-list.
    const RegisteredDirectoryList list = loaded("[RegisteredDir]\n"
                                                "mode=0\n"
                                                "dir1f=\\!Docs\\t<Docs>\n"
                                                "dir20=\\!Work\\t/srv/work\\t1f\n"
                                                "DIR21=Comma,/srv/comma,1f\n"
                                                "dir1f=\\!Again\\t/dup\n"   // a used number
                                                "dirff=\\!Too\\tbig\n"      // 255 and above
                                                "dirz=\\!No\\tnumber\n"
                                                "other=\\!Not\\tone\n"
                                                "dir5=\\!Orphan\\t/o\\t20\n"); // the parent is no sub-list
    EXPECT_EQ(list.displayMode(), RegisteredDirectoryList::ShowPlace);
    // Kept are 31, 32, 33 and 5. The orphan stays in the list but moves to the top level, since
    // its parent 0x20 is the plain entry 32.
    ASSERT_EQ(list.entries().size(), 4);
    const CRegisteredDir *docs = list.find(31);
    ASSERT_TRUE(docs);
    EXPECT_TRUE(docs->isGroup());
    EXPECT_EQ(list.find(32)->parent, 31);
    EXPECT_EQ(list.find(32)->place, u"/srv/work");
    EXPECT_EQ(list.find(33)->name, u"Comma");
    EXPECT_EQ(list.find(33)->parent, 31);
    EXPECT_EQ(list.find(5)->parent, RegisteredDirectoryList::kNoParent);
    // Sub-lists are found without regard to case, and an empty name finds none.
    EXPECT_EQ(list.findGroup(u"docs"_qs), docs);
    EXPECT_EQ(list.findGroup(QString()), nullptr);
    EXPECT_EQ(list.level(31).size(), 2);
}

TEST(RegisteredDirectoryListTest, SubListsThatHoldEachOtherDoNotLoop)
{
    const RegisteredDirectoryList list = loaded("[RegisteredDir]\n"
                                                "dir1=\\!A\\t<A>\\t2\n"
                                                "dir2=\\!B\\t<B>\\t1\n"
                                                "dir3=\\!Self\\t<Self>\\t3\n"
                                                "dir4=\\!InB\\t/x\\t2\n");
    // Every entry is reachable from the top, exactly once.
    EXPECT_EQ(countItems(list.menuItems()), 4);
    EXPECT_EQ(list.find(3)->parent, RegisteredDirectoryList::kNoParent);
    // Exactly one of the two links is cut; which one is left open, so the rest of the test works
    // out outer and inner from the result.
    EXPECT_NE(list.find(1)->parent == RegisteredDirectoryList::kNoParent,
              list.find(2)->parent == RegisteredDirectoryList::kNoParent);

    // Editing cannot make a new cycle either.
    RegisteredDirectoryList edited = list;
    const int outer = list.find(1)->parent == RegisteredDirectoryList::kNoParent ? 1 : 2;
    // The pair is 1 and 2, so subtracting from 3 gives the other one.
    const int inner = 3 - outer;
    // Asks to put outer inside its own child. The edit succeeds, but the impossible parent is
    // replaced by none, and the sub-list keeps its bracketed place although an empty one was
    // passed.
    EXPECT_TRUE(edited.edit(outer, u"A"_qs, {}, inner));
    EXPECT_EQ(edited.find(outer)->parent, RegisteredDirectoryList::kNoParent);
    EXPECT_EQ(edited.find(outer)->place, outer == 1 ? u"<A>" : u"<B>");
    QList<int> candidates;
    for (const CRegisteredDir &group : edited.parentCandidates(outer))
        candidates.append(group.number);
    // Outer itself and inner, which lies inside it, are not offered, and 4 is no sub-list; that
    // leaves 3.
    EXPECT_EQ(candidates, QList<int>{3});
    EXPECT_EQ(edited.groupChain(inner), outer == 1 ? u"<A><B>" : u"<B><A>");
}

TEST(RegisteredDirectoryListTest, EditingKeepsNumbersAndLevels)
{
    RegisteredDirectoryList list = loaded("[RegisteredDir]\ndir1=\\!One\\t/one\n");
    // The lowest free number is taken each time: 0, then 2 because 1 is in use, then 3 and 4.
    EXPECT_EQ(list.add(u"Zero"_qs, u"/zero"_qs, -1, false), 0); // 0 first when free
    EXPECT_EQ(list.add(u"Group"_qs, u"ignored"_qs, -1, true), 2);
    // The place of a sub-list is made from its name, and the one passed in is ignored.
    EXPECT_EQ(list.find(2)->place, u"<Group>");
    EXPECT_EQ(list.add(u"In"_qs, u"/in"_qs, 2, false), 3);
    EXPECT_EQ(list.add(u"Top"_qs, u"/top"_qs, 1, false), 4); // 1 is no sub-list: top level
    EXPECT_EQ(list.find(4)->parent, RegisteredDirectoryList::kNoParent);

    // Moving swaps within the level the entry is shown in.
    EXPECT_TRUE(list.move(4, -1));
    QList<int> top;
    for (const CRegisteredDir &entry : list.level(RegisteredDirectoryList::kNoParent))
        top.append(entry.number);
    // The top level was 1, 0, 2, 4. Entry 3 lies between 2 and 4 in the flat list but belongs to
    // the sub-list, so 4 swaps with 2.
    EXPECT_EQ(top, (QList<int>{1, 0, 4, 2}));
    // 3 is alone in its level and has no neighbour to swap with.
    EXPECT_FALSE(list.move(3, +1));

    // Removing a sub-list keeps what it held, one level up.
    EXPECT_TRUE(list.remove(2));
    EXPECT_EQ(list.find(3)->parent, RegisteredDirectoryList::kNoParent);
    EXPECT_FALSE(list.remove(2));

    for (int i = 0; list.entries().size() < RegisteredDirectoryList::kMaximumNumber + 1; ++i)
        ASSERT_TRUE(list.add(QString::number(i), u"/p"_qs, -1, false));
    const QList<CRegisteredDir> full = list.entries();
    EXPECT_EQ(list.add(u"One more"_qs, u"/p"_qs, -1, false), std::nullopt);
    // A refused add must leave the full list exactly as it was.
    EXPECT_EQ(list.entries(), full);
}

TEST(RegisteredDirectoryListTest, SavesEveryTextAndComesBackWithBuiltInsWhenEmpty)
{
    RegisteredDirectoryList list = loaded({});
    ASSERT_EQ(list.entries().size(), 3); // the built-in entries
    EXPECT_EQ(list.find(0)->place, u"%HOME%");

    const int group = *list.add(u"Tab\tand, comma"_qs, {}, -1, true);
    // These texts hold the characters that the two field formats and the file itself use: tab,
    // comma, backslash, equals sign, quotes and a line break.
    list.add(u"back\\slash = \"x\""_qs, u"/a\tb/c,d\\e\n/"_qs, group, false);
    list.setDisplayMode(RegisteredDirectoryList::ShowPlace);
    IniFile file;
    list.save(file);
    RegisteredDirectoryList reread;
    // Going through serialize and parse puts the escaping to the test, which handing over the
    // IniFile object would not.
    reread.load(IniFile::parse(file.serialize()));
    EXPECT_EQ(reread.entries(), list.entries());
    EXPECT_EQ(reread.displayMode(), RegisteredDirectoryList::ShowPlace);

    // Deleting everything leaves only the mode; the next start has the
    // built-in entries again.
    while (!list.entries().isEmpty())
        list.remove(list.entries().first().number);
    IniFile emptied;
    list.save(emptied);
    const QList<IniFile::Entry> lines = emptied.section(RegisteredDirectoryList::kSection);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().first, u"mode");
    // The same object is loaded a second time, so loading has to replace the earlier entries and
    // not add to them.
    reread.load(IniFile::parse(emptied.serialize()));
    EXPECT_EQ(reread.entries(), RegisteredDirectoryList::builtIns());
}

TEST(RegisteredDirectoryListTest, ThePopupLabelsEveryEntryOfALevel)
{
    RegisteredDirectoryList list = loaded({});
    while (!list.entries().isEmpty())
        list.remove(list.entries().first().number);
    // On the emptied list, numbers run from 0: Sub is 0, Inner 1, Empty 2, and E0 to E35 get 3 to
    // 38.
    const int group = *list.add(u"Sub"_qs, {}, -1, true);
    list.add(u"Inner"_qs, u"/inner"_qs, group, false);
    list.add(u"Empty"_qs, QString(), -1, false);
    for (int i = 0; i < 36; ++i)
        list.add(QStringLiteral("E%1").arg(i), QStringLiteral("/e%1").arg(i), -1, false);

    const QList<PopupMenuItem> items = list.menuItems();
    ASSERT_EQ(items.size(), 37); // the empty place is left out...
    EXPECT_EQ(items.at(0).text, u"&0 <Sub>");
    ASSERT_EQ(items.at(0).children.size(), 1);
    EXPECT_EQ(items.at(0).children.at(0).text, u"&0 Inner");
    // The function code carries the entry's number above the low eight bits: Inner is 1, giving
    // 256 + 29 = 285.
    EXPECT_EQ(items.at(0).children.at(0).functionCode, (1 << 8) | 29);
    EXPECT_EQ(items.at(1).text, u"&2 E0"); // ...but uses its label
    // Labels count positions in the level from 0 to 9 and then a to z. Empty takes position 1
    // without being shown, so E33 is item 34 but position 35, which is z; E34 starts over at 0.
    EXPECT_EQ(items.at(34).text, u"&z E33");
    EXPECT_EQ(items.at(35).text, u"&0 E34"); // wraps after 35
    EXPECT_EQ(items.at(35).functionCode, (list.find(37)->number << 8) | 29);

    list.setDisplayMode(RegisteredDirectoryList::ShowPlace);
    // The display mode changes only the text after the label, and it takes effect the next time
    // the menu is built.
    EXPECT_EQ(list.menuItems().at(1).text, u"&2 /e0");
}
