#include "textview/TextViewRows.h"

#include "support/TempDir.h"

#include "JapaneseCorpus.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "textview/CTextData.h"
#include "textview/CTextPosHistory.h"
#include "textview/LineStartState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace vexo {
namespace {

constexpr std::uint16_t kCarried = std::uint16_t(~LineStartState::DetectionDeferred);

class TextViewRowsTest : public ::testing::Test {
protected:
    TextViewRowsTest() { settings.read(IniFile()); }

    void waitForPass() { data.waitForLayout(std::numeric_limits<std::int64_t>::max(), std::nullopt, {}); }

    // The table's segment that starts at offset, if one does.
    std::optional<TextLineOfs_t> tableSegmentAt(std::uint64_t offset) const
    {
        const CTextData::SegmentPosition found = data.findSegment(offset);
        const std::optional<TextLineOfs_t> s = data.segment(found.index);
        if (!s || s->offset != offset)
            return std::nullopt;
        return s;
    }

    // A file of UTF-8 text wrapped at 60 columns, its pass running.
    bool openWrapped(const QByteArray &content)
    {
        dir.writeFile("big.txt", content);
        TextOpenRequest request;
        request.width = 60;
        request.textCode = int(TextCode::Utf8);
        request.viewerMode = int(ViewerMode::Text);
        return data.open(dir.path() + "big.txt", request).ok();
    }

    // Each row is the table's segment at its offset, cut alike.
    void expectTableRows(const std::vector<TextLineOfs_t> &rows) const
    {
        for (const TextLineOfs_t &row : rows) {
            const std::optional<TextLineOfs_t> s = tableSegmentAt(row.offset);
            ASSERT_TRUE(s) << "no segment of the table starts at " << row.offset;
            ASSERT_EQ(s->length, row.length) << "at " << row.offset;
            ASSERT_EQ(s->startState & kCarried, row.startState & kCarried) << "at " << row.offset;
        }
    }

    test::TempDir dir;
    AppSettings settings;
    CTextPosHistory history;
    CTextData data{settings, history};
};

// Rows laid out apart from a line start found in the bytes before a target
// are the rows the pass cut there, in every code: the same offsets,
// lengths, states and logical lines counted on from the start. A file
// larger than a window has its early-ended segments at window boundaries
// in the same places.
TEST_F(TextViewRowsTest, LaysOutRegionsApartAsThePassLaysThemOut)
{
    const test::JapaneseCorpus &corpus = test::JapaneseCorpus::instance();
    struct Case {
        const char *folder;
        int width;
        std::int64_t minimumSize;
    };
    const Case cases[] = {
        {"sjis", 80, 0},      {"euc", 37, 0},       {"jis", 80, 0},  {"jis", 9, 0},
        {"utf8", 23, 0},      {"utf8", 10000, 40 << 20}, {"utf16le", 61, 0}, {"utf16be", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " width " + std::to_string(c.width));
        const test::CorpusKind *kind = nullptr;
        for (const test::CorpusKind &k : test::JapaneseCorpus::kinds())
            kind = std::string(k.folder) == c.folder ? &k : kind;
        ASSERT_TRUE(kind);
        QByteArray content;
        auto addPages = [&](qsizetype until) {
            do {
                for (const QString &page : corpus.pages()) {
                    content += corpus.bytes(*kind, page);
                    if (until > 0 && content.size() >= until)
                        return;
                }
            } while (content.size() < until);
        };
        if (c.minimumSize > 0) {
            // A line of kana that starts 12000 bytes before the first
            // window's end: its segment there (15000 bytes of room wanted)
            // ends early at the boundary.
            addPages(qsizetype(CTextData::kWindowSize) - 200000);
            ASSERT_LT(content.size(), qsizetype(CTextData::kWindowSize) - 12000);
            content += QByteArray(qsizetype(CTextData::kWindowSize) - 12000 - content.size() - 1, 'y') + '\n';
            for (int i = 0; i < 20000; ++i)
                content += "\xe3\x81\x82";
            content += '\n';
        }
        addPages(c.minimumSize);
        TextOpenRequest request;
        request.width = c.width;
        request.tabSize = 8;
        request.textCode = int(kind->code);
        request.viewerMode = int(ViewerMode::Text);
        ASSERT_TRUE(data.openMemory(dir.path() + "member.txt", content, request).ok());
        waitForPass();

        const std::uint64_t size = std::uint64_t(content.size());
        std::vector<std::uint64_t> targets;
        for (int i = 1; i <= 9; ++i)
            targets.push_back(size * std::uint64_t(i) / 10);
        targets.push_back(size);
        if (size > 2 * CTextData::kWindowSize) // the first two window ends
            targets.insert(targets.end(), {CTextData::kWindowSize - 2000, 2 * CTextData::kWindowSize - 0x100000 - 2000});
        for (const std::uint64_t target : targets) {
            SCOPED_TRACE("target " + std::to_string(target));
            const std::optional<std::vector<CTextData::ApartStart>> starts = data.lineStartsBefore(target, 1 << 20);
            ASSERT_TRUE(starts && !starts->empty());
            const CTextData::ApartStart start = starts->back();
            const std::optional<TextLineOfs_t> there = tableSegmentAt(start.offset);
            ASSERT_TRUE(there) << "the line start " << start.offset << " is no segment start";
            EXPECT_EQ(there->startState & kCarried, start.state);
            const CTextData::ApartRows apart = data.layOutApart(start, std::min(size, target + 3000), 1000);
            ASSERT_FALSE(apart.rows.empty());
            EXPECT_GE(apart.rows.back().offset + apart.rows.back().length, std::min(size, target));
            expectTableRows(apart.rows);
            for (const TextLineOfs_t &row : apart.rows)
                ASSERT_EQ(row.logicalLine - start.logicalLine, tableSegmentAt(row.offset)->logicalLine - there->logicalLine);
        }
    }
}

// While the pass runs, the end of the file and a row far ahead of the pass
// are there at once; as the pass comes along the view's top stays on the
// same bytes, and in the end every row shown is the table's.
TEST_F(TextViewRowsTest, ShowsTheEndAndAFarRowBeforeThePassGetsThere)
{
    QByteArray content;
    content.reserve(64 << 20);
    for (int i = 0; content.size() < 48 << 20; ++i)
        content += QByteArray::number(i) + QByteArray(i % 97, 'x') + "\xe6\x97\xa5\xe6\x9c\xac\n";
    content += "the last line";
    ASSERT_TRUE(openWrapped(content));
    constexpr std::int64_t kRows = 30;

    TextViewRows end(data);
    ASSERT_TRUE(end.prepareEnd(kRows));
    std::vector<TextLineOfs_t> last;
    for (std::int64_t row = end.count() - kRows; row < end.count(); ++row) {
        const std::optional<TextLineOfs_t> s = end.segment(row);
        ASSERT_TRUE(s) << "row " << row << " of " << end.count();
        last.push_back(*s);
    }
    EXPECT_EQ(last.back().offset + last.back().length, std::uint64_t(content.size()));

    TextViewRows far(data);
    std::int64_t top = far.prepare(far.count() * 9 / 10, kRows);
    std::vector<TextLineOfs_t> shown;
    for (std::int64_t row = top; row < top + kRows; ++row) {
        const std::optional<TextLineOfs_t> s = far.segment(row);
        ASSERT_TRUE(s) << "row " << row;
        ASSERT_TRUE(shown.empty() || shown.back().offset + shown.back().length == s->offset);
        shown.push_back(*s);
    }
    EXPECT_GT(shown.front().offset, std::uint64_t(content.size()) / 2);

    // Followed until the pass ends, the top stays on its bytes.
    for (bool running = true; running;) {
        running = data.isRunning();
        const TextViewRows::Followed followed = far.follow(top, kRows);
        top = followed.row;
        const std::optional<TextLineOfs_t> s = far.segment(top);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->offset, shown.front().offset);
        end.follow(end.count() - kRows, kRows);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(far.hasLoneBlock());
    EXPECT_EQ(far.segment(top)->offset, data.segment(top)->offset) << "the table's row now";
    EXPECT_TRUE(far.isNumbered(top));
    expectTableRows(shown);
    expectTableRows(last);
    EXPECT_EQ(end.count(), data.lineCount());
}

// The pass appending past the estimated numbers of rows laid out ahead of
// it does not put the table's rows in their place: they keep their bytes
// until follow() takes the new rows in.
TEST_F(TextViewRowsTest, RowsAheadKeepTheirBytesUntilFollowed)
{
    // Long lines, then short ones: the rows per byte of the start put the
    // rows far ahead at numbers the table passes long before their bytes.
    QByteArray content;
    content.reserve(33 << 20);
    while (content.size() < 16 << 20)
        content += QByteArray(58, 'a') + '\n';
    while (content.size() < 32 << 20)
        content += "1234567\n";
    ASSERT_TRUE(openWrapped(content));
    constexpr std::int64_t kRows = 30;

    TextViewRows rows(data);
    std::int64_t top = rows.prepare(rows.count() * 9 / 10, kRows);
    ASSERT_TRUE(rows.hasLoneBlock()) << "the pass got there first";
    std::vector<TextLineOfs_t> shown;
    for (std::int64_t row = top; row < top + kRows; ++row) {
        const std::optional<TextLineOfs_t> s = rows.segment(row);
        ASSERT_TRUE(s) << "row " << row;
        shown.push_back(*s);
    }

    data.waitForLayout(top + kRows, std::nullopt, {});
    ASSERT_GT(data.lineCount(), top + kRows);
    for (std::int64_t i = 0; i < kRows; ++i) {
        const std::optional<TextLineOfs_t> s = rows.segment(top + i);
        ASSERT_TRUE(s) << "row " << top + i;
        ASSERT_EQ(s->offset, shown[std::size_t(i)].offset) << "row " << top + i;
        ASSERT_EQ(rows.rowAt(s->offset), top + i);
    }
    EXPECT_FALSE(rows.isNumbered(top));

    top = rows.follow(top, kRows).row;
    ASSERT_TRUE(rows.segment(top));
    EXPECT_EQ(rows.segment(top)->offset, shown.front().offset);
    waitForPass();
    top = rows.follow(top, kRows).row;
    EXPECT_FALSE(rows.hasLoneBlock());
    ASSERT_TRUE(data.segment(top));
    EXPECT_EQ(data.segment(top)->offset, shown.front().offset);
    expectTableRows(shown);
}

} // namespace
} // namespace vexo
