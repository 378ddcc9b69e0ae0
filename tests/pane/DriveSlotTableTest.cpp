/*
 * Builds the drive letter table from fixed mount text and pinned letters, then looks slots up by
 * path and by letter and formats their rows. Working from text keeps the result independent of the
 * machine's own mounts.
 */
#include "pane/DriveSlotTable.h"
#include "pane/DirectoryReader.h"
#include "platform/MountTable.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(DriveSlotTableTest, LettersComeFromTheMountsAndThePins)
{
    const QList<platform::MountPoint> mounts = platform::parseMountInfo(
        "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "2 1 0:5 / /proc rw - proc proc rw\n"
        "3 1 0:45 / /mnt/nas rw - nfs4 nas:/export rw\n"
        "4 1 8:3 / /home rw - ext4 /dev/sda3 rw\n"
        "5 1 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n");
    // Only two pins count: ZZ is not a single letter and Q's folder is relative. D is taken by its
    // pin, so /home moves on to E; the stick and then the network mount follow, and /proc gets no
    // letter.
    const IniFile ini = IniFile::parse("[DriveLetters]\nh=/home/u/projects\nZZ=/x\nQ=relative\nD=/srv\n");
    const DriveSlotTable table = DriveSlotTable::build(mounts, DriveSlotTable::readPins(ini));

    QStringList rows;
    for (const DriveSlot &slot : table.all())
        rows.append(QString(slot.letter) + u'=' + slot.folder);
    EXPECT_EQ(rows, (QStringList{u"C=/"_qs, u"D=/srv/"_qs, u"E=/home/"_qs, u"F=/media/u/STICK/"_qs,
                                 u"G=/mnt/nas/"_qs, u"H=/home/u/projects/"_qs}));

    EXPECT_EQ(table.slotForPath(u"/home/u/file/")->letter, u'E');
    // The deepest folder holding the path wins, so H beats E. Whole components are compared:
    // "/homes/" is not under "/home/" and falls to C.
    EXPECT_EQ(table.slotForPath(u"/home/u/projects/src/")->letter, u'H');
    EXPECT_EQ(table.slotForPath(u"/homes/")->letter, u'C');
    EXPECT_EQ(table.letterIndexOf(u"/mnt/nas/a/"), u'G' - u'A');
    EXPECT_EQ(table.letterIndexOf(u"ftp://host/"), -1);
    EXPECT_EQ(table.slotForLetter(u'f')->folder, u"/media/u/STICK/");
    EXPECT_EQ(table.slotForLetter(u'Y'), nullptr);

    EXPECT_EQ(DirectoryReader::driveRowText(*table.slotForLetter(u'C'), true), u"C: HDD\t/");
    EXPECT_EQ(DirectoryReader::driveRowText(*table.slotForLetter(u'F'), true), u"F: Removable Disk\t/media/u/STICK");
    EXPECT_EQ(DirectoryReader::driveRowText(*table.slotForLetter(u'G'), true), u"G: nas:/export\t/mnt/nas");
    EXPECT_EQ(DirectoryReader::driveRowText(*table.slotForLetter(u'G'), false), u"G: nas:/export");
}
