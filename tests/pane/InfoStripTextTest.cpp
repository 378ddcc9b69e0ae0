/*
 * Tests the texts shown about a pane: the strip with path, marks and free space, and the status
 * line for the entry under the cursor. Both are computed on request from the pane's current state,
 * so each test first changes folder, marks or cursor and then asks again. The header part of the
 * status line comes through a callback, which lets the test record when it is consulted.
 */
#include "pane/InfoStripText.h"

#include "pane/CDirView.h"
#include "pane/CursorStatusText.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

class InfoStripTextTest : public ::testing::Test {
protected:
    InfoStripTextTest() : services{settings, history, driveSlots, runner, {}}, pane(0, services)
    {
        settings.read(IniFile());
        // 1536 bytes are one and a half times 1024, which gives the "1.50 KB" expected once this
        // file is marked.
        dir.writeFile("a.txt", QByteArray(1536, 'a'));
        dir.writeFile("b.txt", "HEAD-b");
        dir.writeFile(".hidden");
        dir.makeFifo("pipe");
        dir.makeFolder("sub");
    }

    // Members are initialized in this order: services is built from the four objects above it, and
    // pane from services, so neither can move up.
    test::TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices services;
    CDirView pane;
};

} // namespace

TEST_F(InfoStripTextTest, PathMaskCountsAndFreeSpace)
{
    // The option has to be set before the folder is read; .hidden then drops out of the total of 4
    // and appears as "(1Hidden)".
    settings.Option.FilerOpt |= FilerOptBit::HideHiddenFiles;
    ASSERT_TRUE(pane.changeDirectory(dir.path(), u"*.*"_qs).changed);
    InfoStripText text = InfoStripText::of(pane);
    EXPECT_EQ(text.path, dir.path() + u"*.*"_qs);
    EXPECT_EQ(text.marked, u"Marked 0/4 (1Hidden)  0 Bytes"_qs); // a.txt b.txt pipe sub, not ".."
    EXPECT_TRUE(text.right.endsWith(u" Free"_qs)) << text.right.toStdString();

    pane.markEntry(pane.entries().indexOfName(u"a.txt"_qs), CDirView::MarkMode::Set);
    EXPECT_EQ(InfoStripText::of(pane).marked, u"Marked 1/4 (1Hidden)  1.50 KB"_qs);
    // With no hidden entries the bracketed part is left out altogether.
    EXPECT_EQ(InfoStripText::markedLine(2, 10, 0, 1024), u"Marked 2/10  1.00 KB"_qs);

    // An empty path leads to the drive list, where there is no free space to show.
    ASSERT_TRUE(pane.changeDirectory(QString()).changed);
    EXPECT_EQ(InfoStripText::of(pane).right, u"[DRV]"_qs);
}

TEST_F(InfoStripTextTest, StatusTextAsksForHeadersOfPlainFilesOnly)
{
    ASSERT_TRUE(pane.changeDirectory(dir.path()).changed);
    QStringList asked;
    // As the file-type table will: the head through the safe read.
    const HeaderTextSource header = [&](const QString &path, const CFileInfo &) {
        asked.append(path);
        // Four bytes of "HEAD-b" give "HEAD". A failed read gives an empty text, and the status
        // line then drops the " - " as well, which is why the pipe shows its name alone although
        // it was asked.
        Result<QByteArray> head = platform::fileSystem().readFileHead(path, 4);
        return head ? QString::fromLatin1(*head) : QString();
    };
    struct Row {
        const char *name;
        QString cursor;
        std::uint16_t flag;
        std::uint32_t titleNotDispDrv;
        QString expected;
        bool headerAsked;
    };
    // Bit 0x1 asks for the name and 0x2 for the header. The excluded drives are a bit mask: the
    // call below passes drive 2, so 1 << 2 suppresses the header and the callback is not even
    // called.
    const Row rows[] = {
        {"name-alone", u"b.txt"_qs, 0x1, 0, u"b.txt"_qs, false},
        {"header-alone", u"b.txt"_qs, 0x2, 0, u"HEAD"_qs, true},
        {"both", u"b.txt"_qs, 0x3, 0, u"b.txt - HEAD"_qs, true},
        {"fifo-has-no-header-and-never-blocks", u"pipe"_qs, 0x3, 0, u"pipe"_qs, true},
        {"folder-not-asked", u"sub"_qs, 0x3, 0, u"sub"_qs, false},
        {"drive-excluded", u"b.txt"_qs, 0x3, 1u << 2, u"b.txt"_qs, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        ASSERT_TRUE(pane.setCursorToName(row.cursor));
        EXPECT_EQ(cursorStatusText(pane, row.flag, row.titleNotDispDrv, 2, header), row.expected);
        EXPECT_EQ(!asked.isEmpty(), row.headerAsked);
    }
}
