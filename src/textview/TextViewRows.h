#pragma once

#include "textview/CTextData.h"
#include "textview/TextCode.h"
#include "textview/TextLineOfs.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vexo {


// The rows the text view shows, by row number: the line table's, and, while
// the layout pass has not reached a part of the file the view is sent to
// (the end, a far position of the scroll bar, a search match), rows laid
// out apart from the table at once (CTextData::layOutApart). Those are a
// cache of the view's: one block of rows, either joined to the table (it
// continues the table's last row, so its numbers are exact) or standing
// alone at an estimated row number with a gap of unknown rows before it.
// As the pass comes along, follow() joins a lone block to the table where
// the pass reaches its first row, drops what the table now holds and
// replaces rows that the table (the one truth) has cut otherwise.
//
// Row numbers past the table are estimates while the pass runs: the rows so
// far per byte laid out, carried to the end of the file. Rows in the gap
// have no segment; the view never shows them, it asks for the rows it needs
// first (prepare, prepareEnd, locate), which lays them out.
//
// Cost: laying out apart costs what the pass costs for the same bytes, and
// finding a line start a walk over the bytes before the target (64 KB at
// first, at most 4 MB). UI thread.
class TextViewRows {
public:
    explicit TextViewRows(CTextData &document);

    // Forgets the block (a new file or a new pass).
    void clear() { m_block.reset(); }

    // Rows of the scroll range: the table's once the pass has ended; while
    // it runs an estimate of the final count, at least what the table and
    // the block hold.
    std::int64_t count() const;
    std::optional<TextLineOfs_t> segment(std::int64_t row) const;
    // Whether a row's line numbers are known: the table's rows and those of
    // a block joined to it.
    bool isNumbered(std::int64_t row) const;
    // The offset of a row; for a row not laid out, an estimate; the file
    // size past the end.
    std::uint64_t offsetOf(std::int64_t row) const;
    // The row whose segment holds offset (the last row for the file size);
    // -1 when no row laid out holds it.
    std::int64_t rowAt(std::uint64_t offset) const;
    // Widest line of the block's rows, in columns.
    std::int32_t widestApartLine() const { return m_block ? m_block->widest : 0; }
    bool hasLoneBlock() const { return m_block && !m_block->joined; }

    // Makes rows [first, first + rows) there, as far as the file has them,
    // laying them out apart where the table lacks them. Returns the row
    // where the content wanted at first now is: placing or growing a lone
    // block renumbers its rows. A range that reaches the end of the scroll
    // range gets the end of the file (prepareEnd).
    std::int64_t prepare(std::int64_t first, std::int64_t rows);
    // The last rows of the file (at least rows of them, where the file has
    // them); count() is then their end. False when the line starts there
    // cannot be found from the bytes (a last line longer than 4 MB, JIS
    // without escapes): the caller waits for the pass then.
    bool prepareEnd(std::int64_t rows);
    // The row that holds offset, with rows rows from it made there; -1 when
    // it cannot be laid out apart.
    std::int64_t locate(std::uint64_t offset, std::int64_t rows);

    struct Followed {
        std::int64_t row;  // where the view's row now is
        bool changed;      // rows in sight may have changed
    };
    // After the pass went on: see the class comment. row is the view's top,
    // rows the rows it shows.
    Followed follow(std::int64_t row, std::int64_t rows);

private:
    struct Block {
        std::vector<TextLineOfs_t> rows;
        std::int64_t first = 0; // row number of rows[0]
        bool joined = false;    // first is exact and its logical lines too
        bool reachesEnd = false;
        TextCode rules = TextCode::ShiftJis;
        std::int32_t widest = 0;

        std::int64_t end() const { return first + std::int64_t(rows.size()); }
        std::uint64_t endOffset() const { return rows.empty() ? 0 : rows.back().offset + rows.back().length; }
    };

    // The table's rows as these rows number them: while a lone block is
    // held, the count it was numbered after (the pass appends on; follow()
    // takes the new rows in), else the table's count now.
    std::int64_t tableCount() const;
    // The end of the table's last row counted in tableCount().
    std::uint64_t laidOutEnd() const;
    bool isRunning() const;
    // Estimated row number of an offset the pass has not reached.
    std::int64_t estimatedRow(std::uint64_t offset) const;
    // Where rows joined to a table of n rows are laid out from: its last
    // row (laid out again, for its state), or the file's start.
    std::optional<CTextData::ApartStart> tableEnd(std::int64_t n) const;
    // A block joined to the table's end (or starting the file), reaching
    // stopOffset and rows more rows.
    bool joinFromTable(std::uint64_t stopOffset, std::int64_t rows);
    // Adds rows after the block's last one; false when there are none.
    bool extendForward(std::int64_t rows);
    // Adds rows before a lone block's first one (joining it to the table
    // when the table is near); false when there are none.
    bool extendBackward(std::int64_t rows);
    // A lone block from the last line start at or before offset, to
    // stopOffset; false when no line start can be found.
    bool layOutAlone(std::uint64_t offset, std::uint64_t stopOffset, std::int64_t rowsAfter);
    // The block of rows laid out from start: the file's first rows, or
    // alone at an estimated row number, after the table's rows and a gap.
    void startBlock(const CTextData::ApartStart &start, CTextData::ApartRows apart, std::int64_t estimatedFirst);
    void append(std::vector<TextLineOfs_t> rows, std::int32_t widest);
    void markEnd();

    CTextData &m_document;
    std::optional<Block> m_block;
    std::int64_t m_loneAfter = 0; // the table's count a lone block is numbered after
};

} // namespace vexo
