/*
 * Checks the numbered set of external commands: reading and writing its ini section, handing out
 * indexes and listing the commands for the function tree. A stored line is split at its first
 * three commas into name, flags, program and parameters, so only the parameters can hold commas.
 * Commands are found by index, and the indexes may have gaps.
 */
#include "functions/ExternalCommandSet.h"
#include "settings/IniFile.h"
#include "settings/StringTable.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(ExternalCommandSetTest, SectionLinesReadAndWriteBack)
{
    // Only 3, 0 and 5 survive. The first of the two lines for 0 wins, 256 and -1 lie outside the
    // range, and "seven" is no number. The line for 5 has a name alone, so its flags become 0 and
    // the other fields stay empty.
    const IniFile file = IniFile::parse("[ExternalCommand]\n"
                                        "3=Pack,2,/usr/bin/tar,-czf \"$N\" a,b\n"
                                        "0=Edit,0,gedit,\"$F\"\n"
                                        "0=Shadowed,0,x,y\n"
                                        "256=Too far,0,x,y\n"
                                        "-1=Negative,0,x,y\n"
                                        "seven=Not a number,0,x,y\n"
                                        "5=Bare\n");
    ExternalCommandSet commands;
    commands.load(file);
    // The indexes come in ascending order, although 3 stands before 0 in the text.
    EXPECT_EQ(commands.indexes(), (QList<int>{0, 3, 5}));
    ASSERT_TRUE(commands.commandAt(3));
    EXPECT_EQ(*commands.commandAt(3), (ExternalCommandClass{u"Pack"_qs, 2, u"/usr/bin/tar"_qs, u"-czf \"$N\" a,b"_qs}));
    EXPECT_EQ(commands.commandAt(0)->name, u"Edit"_qs);
    EXPECT_EQ(*commands.commandAt(5), (ExternalCommandClass{u"Bare"_qs, 0, {}, {}}));
    EXPECT_EQ(commands.commandFlags(3), 2);
    // -1 marks an index without a command, since 0 is a valid set of flags.
    EXPECT_EQ(commands.commandFlags(4), -1);
    EXPECT_EQ(commands.commandAt(256), nullptr);

    IniFile written;
    commands.writeTo(written);
    EXPECT_EQ(written.section(ExternalCommandSet::kSection),
              (QList<IniFile::Entry>{{u"0"_qs, u"Edit,0,gedit,\"$F\""_qs},
                                     {u"3"_qs, u"Pack,2,/usr/bin/tar,-czf \"$N\" a,b"_qs},
                                     {u"5"_qs, u"Bare,0,,"_qs}}));

    // A line that begins and ends with a quote, or with blanks, reads back
    // as written.
    commands.setCommand(9, {u"\"Quoted\""_qs, 0, u"prog"_qs, u"\"$F\" "_qs});
    commands.setCommand(10, {u" padded"_qs, 0, u"prog"_qs, u"x"_qs});
    commands.writeTo(written);
    ExternalCommandSet reread;
    // The set goes through text here, because a quote or blank at the edge of a value could get
    // lost in serialize() or parse().
    reread.load(IniFile::parse(written.serialize()));
    EXPECT_EQ(reread.indexes(), commands.indexes());
    for (int index : commands.indexes())
        EXPECT_EQ(*reread.commandAt(index), *commands.commandAt(index)) << index;

    // What the stored line cannot hold: a comma in the name shifts the rest
    // into the flags; the dialogs refuse it for that reason.
    EXPECT_EQ(ExternalCommandClass::fromIniValue(u"a,b,0,prog,p"_qs),
              (ExternalCommandClass{u"a"_qs, 0, u"0"_qs, u"prog,p"_qs}));
    // In the value just parsed, b landed in the flags and read as 0, the real flags became the
    // program, and prog,p the parameters.
    EXPECT_FALSE(ExternalCommandClass::fitsStoredLine(u"a,b"_qs, u"prog"_qs));
    EXPECT_FALSE(ExternalCommandClass::fitsStoredLine(u"a"_qs, u"/opt/x,y/prog"_qs));
    EXPECT_TRUE(ExternalCommandClass::fitsStoredLine(u"a"_qs, u"prog"_qs));
}

TEST(ExternalCommandSetTest, NewCommandsTakeTheLowestFreeIndexUntilFull)
{
    ExternalCommandSet commands;
    EXPECT_EQ(commands.setCommand(1, {u"one"_qs, 0, u"p"_qs, {}}), 1);
    // -1 asks for the lowest free index: with 1 taken that is 0, and on the next call 2.
    EXPECT_EQ(commands.setCommand(-1, {u"zero"_qs, 0, u"p"_qs, {}}), 0);
    EXPECT_EQ(commands.setCommand(-1, {u"two"_qs, 0, u"p"_qs, {}}), 2);
    commands.removeCommand(0);
    // Removing 0 has freed it, so the new command goes there and not to 3.
    EXPECT_EQ(commands.addFirstRunCommand(u"/usr/bin/gedit"_qs), 0);
    EXPECT_EQ(*commands.commandAt(0), (ExternalCommandClass{uiText(179), 0, u"/usr/bin/gedit"_qs, u"\"$N\""_qs}));

    // Indexes 0 to 2 are in use, so each new command lands on i, up to 255.
    for (int i = 3; i < ExternalCommandSet::kCapacity; ++i)
        ASSERT_EQ(commands.setCommand(-1, {QString::number(i), 0, u"p"_qs, {}}), i);
    // Full: the 257th is refused and nothing defined is touched.
    EXPECT_EQ(commands.setCommand(-1, {u"one more"_qs, 0, u"p"_qs, {}}), -1);
    // An explicit index past the last one is refused in the same way.
    EXPECT_EQ(commands.setCommand(256, {u"out of range"_qs, 0, u"p"_qs, {}}), -1);
    EXPECT_EQ(commands.size(), ExternalCommandSet::kCapacity);
    EXPECT_EQ(commands.commandAt(255)->name, u"255"_qs);

    // The function tree numbers each command by its index, not by its place.
    commands.removeCommand(1);
    const QList<ExternalCommandItem> items = commands.treeItems();
    // With 1 removed the list runs 0, 2, 3, so position 1 holds the command with index 2.
    EXPECT_EQ(items[1].number, 2);
    EXPECT_EQ(items[1].name, u"two"_qs);
}
