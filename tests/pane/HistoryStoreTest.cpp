/*
 * Checks the lists of recently used folders and texts: their order, their limits, their form in
 * the settings file and the popup menu built from them. Entries go in through the record and add
 * calls, which put the newest in front. Saving writes the oldest first, so that reading the lines
 * in turn and adding them again restores the same order. Folders and work folders share a limit
 * that can be changed, while the text lists hold ten.
 */
#include "pane/HistoryStore.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QStringList pathsOf(const HistoryStore &store)
{
    return store.directoryPaths();
}

// Saves, writes the file out as text, reads it back into a fresh store.
HistoryStore roundTrip(const HistoryStore &store, QByteArray *text = nullptr)
{
    // Going through bytes rather than handing the IniFile over directly puts the escaping of the
    // written text under test as well.
    IniFile file;
    store.save(file);
    const QByteArray bytes = file.serialize();
    if (text)
        *text = bytes;
    HistoryStore loaded;
    // The limit is passed on because it is an argument of load and does not come from the file.
    loaded.load(IniFile::parse(bytes), store.directoryLimit());
    return loaded;
}

} // namespace

TEST(HistoryStoreTest, ListsKeepTheMostRecentFirstWithinTheirLimits)
{
    HistoryStore store;
    store.recordDirectory(u"/a/"_qs, u"x"_qs, 1);
    store.recordDirectory(u"/b/"_qs, u"y"_qs, 2);
    store.recordDirectory(u"/a/"_qs, u"z"_qs, 3); // again: one entry, at the front, newer cursor
    EXPECT_EQ(pathsOf(store), (QStringList{u"/a/"_qs, u"/b/"_qs}));
    // directoryAt counts from 1, whereas workAt below counts from 0.
    EXPECT_EQ(store.directoryAt(1)->cursorName, u"z");
    EXPECT_EQ(store.directoryAt(1)->sort, 3);
    EXPECT_EQ(store.directoryAt(0), store.directoryAt(1)); // 0 and below mean entry 1
    EXPECT_EQ(store.directoryAt(-5), store.directoryAt(1));
    EXPECT_EQ(store.directoryAt(3), nullptr);

    // Paths compare exactly: two spellings are two folders.
    store.recordDirectory(u"/a/Docs/"_qs, {}, -1);
    store.recordDirectory(u"/a/docs/"_qs, {}, -1);
    // The lookup must find the older spelling although "/a/docs/" is now in front of it; a
    // comparison ignoring case would return the wrong folder.
    EXPECT_EQ(store.lookupDirectory(u"/a/Docs/"_qs)->path, u"/a/Docs/");
    EXPECT_EQ(store.directories().size(), 4);

    // Updating in place does not reorder.
    EXPECT_TRUE(store.updateDirectory(u"/b/"_qs, u"w"_qs, 5));
    // Four folders are held, newest first: /a/docs/, /a/Docs/, /a/, /b/. Index 3 means /b/ is
    // still last after its update.
    EXPECT_EQ(pathsOf(store).indexOf(u"/b/"_qs), 3);
    EXPECT_EQ(store.lookupDirectory(u"/b/"_qs)->cursorName, u"w");
    EXPECT_FALSE(store.updateDirectory(u"/none/"_qs, {}, -1));

    // With DirHistoryMax 16 the 17th new folder drops the oldest; lowering
    // the limit trims both directory lists at once.
    HistoryStore limited;
    // No limit has been set yet, so this runs with the default of 16: of /d0/ to /d16/ the first
    // is dropped, and entry 16 is /d1/.
    for (int i = 0; i < 17; ++i) {
        limited.recordDirectory(QStringLiteral("/d%1/").arg(i), {}, -1);
        limited.addWork(QStringLiteral("/w%1/").arg(i));
    }
    EXPECT_EQ(limited.directories().size(), 16);
    EXPECT_EQ(limited.directoryAt(16)->path, u"/d1/");
    EXPECT_EQ(limited.texts(HistoryList::Work).size(), 16);
    EXPECT_EQ(limited.workAt(0), u"/w16/");
    // An index past the end gives an empty string, where directoryAt gives a null pointer.
    EXPECT_EQ(limited.workAt(99), QString());
    limited.setDirectoryLimit(3);
    EXPECT_EQ(pathsOf(limited), (QStringList{u"/d16/"_qs, u"/d15/"_qs, u"/d14/"_qs}));
    EXPECT_EQ(limited.texts(HistoryList::Work).size(), 3);
    // A limit of 0 empties the list and turns recording off.
    limited.setDirectoryLimit(0);
    limited.recordDirectory(u"/x/"_qs, {}, -1);
    EXPECT_TRUE(limited.directories().isEmpty());

    // Text lists: ten entries, an equal text moves to the front, empty
    // texts are not kept; the file-mask list starts with "*.*".
    EXPECT_EQ(store.texts(HistoryList::FindFile), QStringList{u"*.*"_qs});
    for (int i = 0; i < 12; ++i)
        store.addText(HistoryList::Command, QStringLiteral("cmd %1").arg(i));
    // The list holds "cmd 11" down to "cmd 2" at this point. Moving "cmd 5" to the front pushes
    // nothing out, so "cmd 2" has to remain the last; a plain insert would have dropped it.
    store.addText(HistoryList::Command, u"cmd 5"_qs);
    store.addText(HistoryList::Command, QString());
    const QStringList commands = store.texts(HistoryList::Command);
    EXPECT_EQ(commands.size(), 10);
    EXPECT_EQ(commands.first(), u"cmd 5");
    EXPECT_EQ(commands.last(), u"cmd 2");
    EXPECT_EQ(commands.count(u"cmd 5"_qs), 1);
}

TEST(HistoryStoreTest, EveryTextRoundTripsThroughTheSettingsFile)
{
    // Characters with a meaning in the file format, blanks at the ends, line breaks and a lone
    // surrogate must all come back unchanged. There are eleven texts for lists that keep ten, so
    // "key=value" falls out of the FindText list.
    const QString awkward[] = {
        u"key=value"_qs,          u"two\nlines"_qs,   u"tab\there, comma"_qs, u"  padded  "_qs,
        u"\"quoted\""_qs,         u"back\\slash"_qs,  u"\\!marker"_qs,        u"; not a comment"_qs,
        u"[not a section]"_qs,    u"caf\xe9 \u65e5\u672c"_qs, QString(QChar(0xDC00 + 0xFF)) + u"raw"_qs,
    };
    HistoryStore store;
    for (const QString &text : awkward) {
        store.addText(HistoryList::FindText, text);
        store.addWork(u'/' + text + u'/');
        store.recordDirectory(u'/' + text + u'/', text, 7);
    }
    store.recordDirectory(u"/a/Docs/"_qs, u"Readme"_qs, -1);
    store.recordDirectory(u"/a/docs/"_qs, u"README"_qs, -1);
    store.recordDirectory(QString(), u"/"_qs, -1); // the drive list is not kept

    QByteArray text;
    const HistoryStore loaded = roundTrip(store, &text);
    EXPECT_EQ(loaded.texts(HistoryList::FindText), store.texts(HistoryList::FindText).mid(0, 10));
    EXPECT_EQ(loaded.texts(HistoryList::Work), store.texts(HistoryList::Work));
    // The store itself does hold the empty path; it is left out when saving, so it has to be taken
    // from the expected list.
    QStringList expectedPaths = pathsOf(store);
    expectedPaths.removeAll(QString());
    EXPECT_EQ(pathsOf(loaded), expectedPaths);
    for (const DirectoryHistoryEntry &entry : loaded.directories()) {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_EQ(entry.cursorName, store.lookupDirectory(entry.path)->cursorName);
        EXPECT_EQ(entry.sort, -1); // the sort is not kept
    }
    EXPECT_EQ(loaded.texts(HistoryList::FindFile), QStringList{u"*.*"_qs});

    // The text lists keep their ten most recent, key 0 the oldest of them.
    const IniFile file = IniFile::parse(text);
    const QList<IniFile::Entry> lines = file.section(u"FindTextHistory");
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first().first, u"0");
    // The last line holds the newest text, so the file runs from oldest to newest.
    EXPECT_EQ(lines.last().second, awkward[std::size(awkward) - 1]);
}

TEST(HistoryStoreTest, ReadsListsWrittenByHand)
{
    // Later lines are newer, so /new/ comes out first. A folder line without '=' is accepted with
    // an empty cursor name. The second "make" moves the first one to the front instead of doubling
    // it, and the empty command is skipped. "*.txt" goes in front of the "*.*" that the mask list
    // starts with.
    const IniFile file = IniFile::parse("[DirHistory]\n"
                                        "/old/=a\n"
                                        "/bare/line/\n"
                                        "; a comment\n"
                                        "/new/=b\n"
                                        "[CmdHistory]\n"
                                        "0=make\n"
                                        "1=ls\n"
                                        "2=make\n"
                                        "3=\n"
                                        "[FindFileHistory]\n"
                                        "0=*.txt\n");
    HistoryStore store;
    store.load(file, 16);
    EXPECT_EQ(pathsOf(store), (QStringList{u"/new/"_qs, u"/bare/line/"_qs, u"/old/"_qs}));
    EXPECT_EQ(store.lookupDirectory(u"/bare/line/"_qs)->cursorName, QString());
    EXPECT_EQ(store.texts(HistoryList::Command), (QStringList{u"make"_qs, u"ls"_qs}));
    EXPECT_EQ(store.texts(HistoryList::FindFile), (QStringList{u"*.txt"_qs, u"*.*"_qs}));
}

TEST(HistoryStoreTest, TheHistoryPopupNumbersBothLists)
{
    HistoryStore store;
    store.setDirectoryLimit(255);
    // Recorded from /d39/ down to /d0/, so /d0/ is the newest and a folder's number equals its
    // index in the menu. The raised limit is needed for all 40 to stay.
    for (int i = 0; i < 40; ++i)
        store.recordDirectory(QStringLiteral("/d%1/").arg(39 - i), {}, -1);
    store.addWork(u"/R&D/"_qs);

    for (const bool workFirst : {false, true}) {
        SCOPED_TRACE(workFirst);
        // The chosen list fills the menu itself, and the other one hangs below its last item as a
        // submenu. The references that follow point into items or main, so both have to stay alive
        // through the checks.
        const QList<PopupMenuItem> items = store.historyMenuItems(workFirst);
        const QList<PopupMenuItem> main = items.mid(0, items.size() - 1);
        const QList<PopupMenuItem> &directories = workFirst ? items.last().children : main;
        const QList<PopupMenuItem> &work = workFirst ? main : items.last().children;
        ASSERT_TRUE(items.last().isSubmenu());
        EXPECT_EQ(items.last().functionCode, 0);
        EXPECT_EQ(directories.at(0).text, u"&0 /d0/");
        // A function code carries the entry's number, counted from 1, above the low byte, and the
        // command in the low byte: 132 for folders, 141 for work folders. The first folder gives
        // 256 + 132 = 388.
        EXPECT_EQ(directories.at(0).functionCode, (1 << 8) | 132);
        // The labels run through 0 to 9 and then a to z, so index 35 gets 'z' and index 36 starts
        // again at '0'.
        EXPECT_EQ(directories.at(35).text, u"&z /d35/");
        EXPECT_EQ(directories.at(36).text, u"&0 /d36/"); // labels wrap after 36
        EXPECT_EQ(directories.at(39).functionCode, (40 << 8) | 132);
        ASSERT_EQ(work.size(), 1);
        EXPECT_EQ(work.at(0).text, u"&0 /R&&D/"); // an '&' of a path shows as itself
        EXPECT_EQ(work.at(0).functionCode, (1 << 8) | 141);
    }
}
