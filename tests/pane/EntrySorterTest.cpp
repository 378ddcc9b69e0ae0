/*
 * Checks the order that a 16-bit sort word gives to a list of entries. compareEntries judges one
 * pair, and sortEntries orders a whole list by keys; the tests hold the two against each other as
 * well as against lists written out by hand. An entry's order field carries its reading position
 * into the sort as the last tie-break, and sortEntries overwrites it with the new position. Tests
 * that compare entries after a sort must therefore reset or restore that field first.
 */
#include "pane/EntrySorter.h"

#include "pane/CFileInfoArray.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace vexo;

namespace {

std::unique_ptr<CFileInfo> makeEntry(const QString &name, std::uint32_t flags = 0, std::uint64_t size = 0,
                                     std::int64_t written = 0)
{
    auto entry = std::make_unique<CFileInfo>();
    entry->flags = flags;
    entry->size = size;
    entry->written = written;
    entry->setName(name, flags & EntryFlag::Directory, false);
    return entry;
}

struct SortCase {
    const char *name;
    std::uint16_t word;
};

QStringList namesOf(const CFileInfoArray &list)
{
    QStringList names;
    for (int i = 0; i < list.size(); ++i)
        names.append(list[i].name());
    return names;
}

// The comparator's contract is the sign of its result, not its size, so results are reduced to -1,
// 0 or 1 before they are compared.
int sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

TEST(EntrySorterTest, NamesCompareIgnoringCaseKanaTypeAndWidth)
{
    struct Row {
        const char *name;
        QString a;
        QString b;
        std::uint16_t word;
        int expected;
    };
    // 0x0002 selects the name as primary key, and 0x0100 added to it compares runs of digits by
    // value: "file2" then comes before "file10", while as text '2' sorts after '1'.
    const std::uint16_t byName = 0x0002;
    const std::uint16_t numeric = 0x0102;
    const Row rows[] = {
        {"digits-as-numbers", u"file2"_qs, u"file10"_qs, numeric, -1},
        {"digits-as-text", u"file2"_qs, u"file10"_qs, byName, 1},
        {"full-width-digits-by-value", u"file\uFF12"_qs, u"file10"_qs, numeric, -1},
        {"case-ignored", u"Readme"_qs, u"README"_qs, byName, 0},
        {"case-ignored-not-code-order", u"b.txt"_qs, u"Makefile"_qs, byName, -1},
        {"hiragana-equals-katakana", u"\u3042\u3044"_qs, u"\u30A2\u30A4"_qs, byName, 0},
        {"half-width-katakana", u"\uFF76\uFF85"_qs, u"\u30AB\u30CA"_qs, byName, 0},
        {"full-width-latin", u"\uFF21\uFF42\uFF43"_qs, u"abc"_qs, byName, 0},
        {"accent-counts", u"e"_qs, u"\u00E9"_qs, byName, -1},
        {"kana-order", u"\u3042"_qs, u"\u304B"_qs, byName, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto a = makeEntry(row.a);
        auto b = makeEntry(row.b);
        // Equal orders take the last tie-break away, so names that differ just in case, kana type
        // or width can compare as 0.
        a->order = 0;
        b->order = 0;
        EXPECT_EQ(sign(compareEntries(*a, *b, SortSpecification(row.word))), row.expected);
        // Swapping the arguments must flip the sign; a comparator without this symmetry gives no
        // usable sort order.
        EXPECT_EQ(sign(compareEntries(*b, *a, SortSpecification(row.word))), -row.expected);
    }
}

// The keyed sort must give exactly the order of the pairwise comparator,
// whatever the names hold.
TEST(EntrySorterTest, KeyedSortEqualsPairwiseComparison)
{
    const QStringList names = {
        u"file10.txt"_qs, u"file2.txt"_qs, u"File1.TXT"_qs, u"file\uFF13.txt"_qs, u"\u3042\u3044.doc"_qs,
        u"\u30A2\u30A4.doc"_qs, u"\uFF71\uFF72.doc"_qs, u"\u304B.jpg"_qs, u"Readme"_qs, u"README"_qs,
        u"readme.md"_qs, u"a.b.c"_qs, u"a"_qs, u"\uFF21\uFF22"_qs, u"AB"_qs, u"z99"_qs, u"z100"_qs,
        u"x"_qs + QChar(0xDCFF), u"\u6F22\u5B57"_qs, u"007"_qs, u"7"_qs, u"-dash"_qs, u" blank"_qs, u"tab\tname"_qs,
    };
    const SortCase sortCases[] = {
        {"name", 0x0002},          {"name-numeric", 0x0102},     {"name-descending", 0x0022},
        {"extension-then-name", 0x0204}, {"extension-numeric", 0x0304}, {"size-then-name", 0x0210},
        {"date-then-extension", 0x0408}, {"attributes-then-name-desc", 0x0260}, {"default", 0x0303},
    };
    for (const SortCase &sortOrder : sortCases) {
        SCOPED_TRACE(sortOrder.name);
        CFileInfoArray list;
        // Keyed by name, which works because the names in the list are distinct as strings, even
        // where the comparator treats them as equal.
        std::map<QString, int> readingOrder;
        for (int i = 0; i < names.size(); ++i) {
            // The small moduli make attributes, sizes and dates repeat among the 24 entries, so
            // secondary keys and tie-breaks get to decide. Dates run from -2000 to 1000 and so
            // cover times before the epoch.
            auto entry = makeEntry(names[i], i % 5 == 0 ? EntryFlag::Hidden : 0, std::uint64_t(i % 3) * 100,
                                   std::int64_t(i % 4) * 1000 - 2000);
            entry->order = i;
            readingOrder[names[i]] = i;
            list.append(std::move(entry));
        }
        ASSERT_TRUE(sortEntries(list, SortSpecification(sortOrder.word)));
        // Every pair in the result, with its reading order restored, must be
        // in the pairwise comparator's order.
        std::vector<std::unique_ptr<CFileInfo>> restored;
        for (int i = 0; i < list.size(); ++i) {
            // Copies are used because the sorted entries now hold their new positions as order.
            // Comparing with those would let ties agree with any result the sort produced.
            auto copy = std::make_unique<CFileInfo>(list[i]);
            copy->order = readingOrder[list[i].name()];
            restored.push_back(std::move(copy));
        }
        for (size_t i = 0; i + 1 < restored.size(); ++i) {
            // All 276 pairs are compared, not just neighbours, so a comparator that is not
            // transitive would show up too. With distinct orders no pair may compare as 0, hence
            // the strict less-than.
            for (size_t j = i + 1; j < restored.size(); ++j)
                EXPECT_LT(compareEntries(*restored[i], *restored[j], SortSpecification(sortOrder.word)), 0)
                    << restored[i]->name().toStdString() << " before " << restored[j]->name().toStdString();
        }
    }
}

// A list long enough to build its keys on several threads: every
// neighbour pair is in the comparator's order.
TEST(EntrySorterTest, LargeListsSortAsPairsCompare)
{
    const QStringList parts = {u"img"_qs, u"IMG"_qs, u"\u5199\u771F"_qs, u"\u30C6\u30B9\u30C8"_qs, u"a"_qs, u"\uFF21"_qs};
    CFileInfoArray list;
    for (int i = 0; i < 40000; ++i) {
        // The names repeat after 6 * 5003 = 30018 entries, and "img" and "IMG" or "a" and its
        // full-width form compare as equal, so the list is full of ties. The largest product,
        // 39999 * 7919, still fits in an int.
        auto entry = makeEntry(parts[i % parts.size()] + QString::number((i * 7919) % 5003) + u".x"_qs);
        entry->order = i;
        list.append(std::move(entry));
    }
    ASSERT_TRUE(sortEntries(list, SortSpecification(0x0102)));
    // Names alone (orders set equal): no neighbour pair may be reversed.
    int misordered = 0;
    for (int i = 0; i + 1 < list.size(); ++i) {
        CFileInfo a(list[i]);
        CFileInfo b(list[i + 1]);
        a.order = 0;
        b.order = 0;
        if (compareEntries(a, b, SortSpecification(0x0102)) > 0)
            ++misordered;
    }
    EXPECT_EQ(misordered, 0);
}

// The parent entry stays in front under all these words, and bit 0x0001 puts directories next.
// Descending, 0x0020, leaves both groups in place but turns round the secondary key and the ties:
// README was read before Readme and comes after it. Without 0x0001 directories are sorted among
// the files, so with size descending their size of 0 puts them last.
TEST(EntrySorterTest, GroupsDirectionsAndTieBreaks)
{
    struct Row {
        const char *name;
        std::uint16_t word;
        QStringList expected;
    };
    // Reading order: README, dirB, small, Readme, .., dirA, big, mid
    const Row rows[] = {
        {"directories-first-by-name", 0x0003,
         {u".."_qs, u"dirA"_qs, u"dirB"_qs, u"big"_qs, u"mid"_qs, u"README"_qs, u"Readme"_qs, u"small"_qs}},
        {"directories-first-descending-parent-stays", 0x0023,
         {u".."_qs, u"dirB"_qs, u"dirA"_qs, u"small"_qs, u"Readme"_qs, u"README"_qs, u"mid"_qs, u"big"_qs}},
        {"size-descending-then-name", 0x0230,
         {u".."_qs, u"mid"_qs, u"big"_qs, u"small"_qs, u"Readme"_qs, u"README"_qs, u"dirB"_qs, u"dirA"_qs}},
        {"directories-first-without-key-keeps-order", 0x0001,
         {u".."_qs, u"dirB"_qs, u"dirA"_qs, u"README"_qs, u"small"_qs, u"Readme"_qs, u"big"_qs, u"mid"_qs}},
        {"several-primary-bits-are-no-key", 0x000B,
         {u".."_qs, u"dirB"_qs, u"dirA"_qs, u"README"_qs, u"small"_qs, u"Readme"_qs, u"big"_qs, u"mid"_qs}},
        {"unknown-size-is-largest", 0x0010,
         {u".."_qs, u"dirB"_qs, u"dirA"_qs, u"README"_qs, u"small"_qs, u"Readme"_qs, u"big"_qs, u"mid"_qs}},
        {"attributes-system-then-hidden-then-read-only", 0x0040,
         {u".."_qs, u"README"_qs, u"dirB"_qs, u"big"_qs, u"mid"_qs, u"Readme"_qs, u"dirA"_qs, u"small"_qs}},
        {"date", 0x0008,
         {u".."_qs, u"small"_qs, u"dirB"_qs, u"README"_qs, u"Readme"_qs, u"dirA"_qs, u"big"_qs, u"mid"_qs}},
    };
    // For the attribute row, entries without system, hidden or read-only come first in reading
    // order, then Readme (read-only), dirA (hidden) and small (system). The directory flag itself
    // does not count there.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CFileInfoArray list;
        list.append(makeEntry(u"README"_qs, 0, 10, 50));
        list.append(makeEntry(u"dirB"_qs, EntryFlag::Directory, 0, 20));
        list.append(makeEntry(u"small"_qs, EntryFlag::System, 10, -100));
        list.append(makeEntry(u"Readme"_qs, EntryFlag::ReadOnly, 10, 50));
        // Added in the middle of the list, so that its place at the front has to come from the
        // sort.
        list.addParentEntry(0, 4);
        list.append(makeEntry(u"dirA"_qs, EntryFlag::Directory | EntryFlag::Hidden, 0, 60));
        list.append(makeEntry(u"big"_qs, 0, 5000, 70));
        list.append(makeEntry(u"mid"_qs, 0, kUnknownSize, 80));
        for (int i = 0; i < list.size(); ++i)
            list[i].order = i;
        const bool sorts = SortSpecification(row.word).sorts();
        EXPECT_EQ(sortEntries(list, SortSpecification(row.word)), sorts);
        EXPECT_EQ(namesOf(list), row.expected);
        // The order fields must be renumbered to the new positions, or a later sort would break
        // its ties by outdated ones.
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].order, i);
    }
    CFileInfoArray unsorted;
    unsorted.append(makeEntry(u"b"_qs));
    unsorted.append(makeEntry(u"a"_qs));
    // Descending alone names no key and no grouping, so the call reports false and leaves the list
    // as it was.
    EXPECT_FALSE(sortEntries(unsorted, SortSpecification(0x0020)));
    EXPECT_EQ(namesOf(unsorted), (QStringList{u"b"_qs, u"a"_qs}));
}

TEST(EntrySorterTest, SortDialogChoices)
{
    struct Row {
        const char *name;
        SortKey primary;
        SortKey secondary;
        std::uint16_t expected;
    };
    // The secondary bit is the primary bit shifted left by 8: name is 0x0002 and 0x0200, date
    // 0x0008 and 0x0800. Choices that would add nothing are dropped, such as a secondary key equal
    // to the primary.
    const Row rows[] = {
        {"name-drops-extension", SortKey::Name, SortKey::Extension, 0x0002},
        {"name-takes-date", SortKey::Name, SortKey::Date, 0x0802},
        {"extension-takes-name", SortKey::Extension, SortKey::Name, 0x0204},
        {"same-as-primary-is-none", SortKey::Size, SortKey::Size, 0x0010},
        {"attributes-take-size", SortKey::Attributes, SortKey::Size, 0x1040},
        {"unsorted-has-no-secondary", SortKey::None, SortKey::Name, 0x0000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SortSpecification::fromChoices(row.primary, row.secondary, false, false, false, false).word(),
                  row.expected);
    }
    const SortSpecification all = SortSpecification::fromChoices(SortKey::Date, SortKey::Name, true, true, true, true);
    EXPECT_EQ(all.word(), 0x0008 | 0x0200 | 0x0001 | 0x0020 | 0x0100 | 0x0080);
    EXPECT_EQ(SortSpecification(0x0303).primaryKey(), SortKey::Name);
    // 0x0303 splits into 0x0002 and 0x0200 for the two name keys, plus 0x0001 and 0x0100 as
    // options.
    EXPECT_EQ(SortSpecification(0x0303).secondaryKey(), SortKey::Name);
    // 0x0A03 sets two secondary bits, 0x0200 and 0x0800, which counts as no secondary key.
    EXPECT_EQ(SortSpecification(0x0A03).secondaryKey(), SortKey::None);
}
