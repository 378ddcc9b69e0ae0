/*
 * Pins down the catalogue of numbered functions: names, groups, the windows that offer them and
 * their condition bits, then the texts that belong to them. The last test feeds the state of two
 * panes to FunctionConditions, which checks it against the same bits. Numbers are the link between
 * all of these, so a record's place in the list has to equal its number.
 */
#include "functions/FunctionCatalogue.h"
#include "functions/FunctionConditions.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(FunctionCatalogueTest, RecordsAreInNumberOrderWithTheirKindsAndFlags)
{
    const auto all = FunctionCatalogue::all();
    // The numbers run from 0 to 142, so 143 is the first one that info() must refuse further down.
    ASSERT_EQ(all.size(), 143u);
    for (int number = 0; number < int(all.size()); ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(all[number].number, number);
        const bool silent = number == 0 || number == 1 || number == 24;
        EXPECT_EQ(bool(all[number].flags & FunctionFlag::NoSound), silent);
        // Only number 0 stands outside the groups; functions without a name still belong to one.
        EXPECT_EQ(all[number].group == 0, number == 0);
    }

    struct Row {
        int number;
        const char16_t *name;
        int group;
        bool dir, text, graph, preview;
        std::uint16_t conditions;
    };
    using namespace FunctionFlag;
    // A null name marks a function that no window offers as it stands. It can still carry
    // conditions, as 30 and 40 do. Number 105 is the reverse case: it has a name, but no window
    // offers it.
    const Row rows[] = {
        {0, u"(None)", 0, false, false, false, false, 0},
        {1, u"Exit", 7, true, true, true, true, 0},
        {15, u"Copy", 4, true, false, true, false,
         NeedEntries | NoNetworkHere | NoNetworkThere | NoDriveListHere | NoDriveListThere | NoSearchResultThere | RecordWorkHistory},
        {25, u"Shell Execute", 4, true, false, true, true, NeedEntries | NoNetworkHere | NoDriveListHere | RecordWorkHistory},
        {27, nullptr, 3, false, false, false, false, 0},
        {30, nullptr, 1, false, false, false, false, NeedEntries},
        {40, nullptr, 8, false, false, false, false, RecordWorkHistory},
        {55, nullptr, 1, false, false, false, false, 0},
        {75, u"Compare File List", 6, true, false, false, false,
         NoNetworkHere | NoNetworkThere | NoDriveListHere | NoDriveListThere | NoSearchResultHere | NoSearchResultThere
             | RecordWorkHistory},
        {105, u"TextCode UTF-7", 2, false, false, false, false, 0},
        {124, u"Toggle Showing Hidden File &Directory", 2, true, false, false, false, 0},
        {138, u"Preview", 4, true, false, false, false, RecordWorkHistory},
        {142, u"Move split bar to a side", 7, true, true, true, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(FunctionCatalogue::name(row.number), row.name ? QString::fromUtf16(row.name) : QString());
        EXPECT_EQ(FunctionCatalogue::groupOf(row.number), row.group);
        EXPECT_EQ(FunctionCatalogue::isOffered(row.number, WindowKind::Dir), row.dir);
        EXPECT_EQ(FunctionCatalogue::isOffered(row.number, WindowKind::Text), row.text);
        EXPECT_EQ(FunctionCatalogue::isOffered(row.number, WindowKind::Graph), row.graph);
        EXPECT_EQ(FunctionCatalogue::isOffered(row.number, WindowKind::Preview), row.preview);
        EXPECT_EQ(FunctionCatalogue::conditionsOf(row.number), row.conditions);
    }
    // Numbers beyond either end give a null pointer and are not moved to the nearest record.
    EXPECT_EQ(FunctionCatalogue::info(143), nullptr);
    EXPECT_EQ(FunctionCatalogue::info(-1), nullptr);
    // Number 24 carries the NoSound flag checked above, so it has no slot; 15 does not carry it.
    EXPECT_FALSE(FunctionCatalogue::hasSoundSlot(24));
    EXPECT_TRUE(FunctionCatalogue::hasSoundSlot(15));
}

TEST(FunctionCatalogueTest, TextsComeFromTheStringTable)
{
    EXPECT_EQ(FunctionCatalogue::descriptionText(1), u"終了\n（サイドビュー表示時はサイドビューを終了）");
    EXPECT_EQ(FunctionCatalogue::descriptionText(142), u"スプリットバーを端っこに移動。\n（ディレクトリ画面もしくはサイドビュー時）");
    // A function without a name has no description either, and the answer is an empty string.
    EXPECT_EQ(FunctionCatalogue::descriptionText(27), QString());
    EXPECT_EQ(FunctionCatalogue::groupText(1), u"カーソル移動");
    EXPECT_EQ(FunctionCatalogue::groupText(8), u"その他");
    // Groups run from 1 to 8, and the numbers on either side give an empty text.
    EXPECT_EQ(FunctionCatalogue::groupText(0), QString());
    EXPECT_EQ(FunctionCatalogue::groupText(9), QString());
    // Every named function has a description (105 included).
    for (const FunctionInfo &info : FunctionCatalogue::all()) {
        // Number 0 has the name (None) but stands for no function, so it is left out.
        if (info.name && info.number != 0) {
            SCOPED_TRACE(info.number);
            EXPECT_FALSE(FunctionCatalogue::descriptionText(info.number).isEmpty());
        }
    }
}

TEST(FunctionCatalogueTest, PaneStatesRefuseByTheConditionBits)
{
    // The other states differ from this one in a single argument, except the archive, which
    // changes both the path and the third argument.
    const PaneFacts plain = PaneFacts::of(u"/home/u/", true, 0, false);
    const PaneFacts empty = PaneFacts::of(u"/home/u/", false, 0, false);
    const PaneFacts archive = PaneFacts::of(u"/home/u/a.zip\\\\", true, 2, false);
    const PaneFacts network = PaneFacts::of(u"::/", true, 0, false);
    const PaneFacts driveList = PaneFacts::of(u"", true, 0, false);
    const PaneFacts results = PaneFacts::of(u"/home/u/", true, 0, true);
    struct Row {
        const char *name;
        int number;
        PaneFacts here;
        PaneFacts there;
        std::uint16_t refusal;
    };
    using namespace FunctionFlag;
    // Here is the pane the function works in, there is the opposite one. Copy (15) carries
    // NoSearchResultThere but not its Here counterpart, so copying into search results is refused
    // and copying out of them is allowed. It has no bit about archives, so an archive as source
    // passes too.
    const Row rows[] = {
        {"copy-plain", 15, plain, plain, 0},
        {"copy-empty", 15, empty, plain, NeedEntries},
        {"copy-from-archive-allowed", 15, archive, plain, 0},
        {"copy-to-drive-list", 15, plain, driveList, NoDriveListThere},
        {"copy-to-network", 15, plain, network, NoNetworkThere},
        {"copy-from-network", 15, network, plain, NoNetworkHere},
        {"copy-to-search-results", 15, plain, results, NoSearchResultThere},
        {"copy-from-search-results-allowed", 15, results, plain, 0},
        {"make-directory-in-search-results", 20, results, plain, NoSearchResultHere},
        {"attribute-in-archive", 18, archive, plain, NoVirtualHere},
        {"unpack-into-archive", 31, plain, archive, NoVirtualThere},
        {"delete-beside-archive-allowed", 17, plain, archive, 0},
        {"first-bit-wins", 15, empty, driveList, NeedEntries},
        {"line-left-needs-nothing", 6, empty, empty, 0},
        {"unknown-number", 200, empty, empty, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The answer is one bit, not a set. With an empty pane here and a drive list there, copy
        // breaks two conditions but reports NeedEntries alone; 0 means allowed.
        EXPECT_EQ(FunctionConditions::refusal(row.number, row.here, row.there), row.refusal);
    }
    // RecordWorkHistory sits among the condition bits but refuses nothing: copy carries it and
    // still gets 0 between plain panes.
    EXPECT_TRUE(FunctionConditions::recordsWorkHistory(15));
    EXPECT_FALSE(FunctionConditions::recordsWorkHistory(10));
}
