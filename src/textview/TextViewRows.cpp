#include "textview/TextViewRows.h"

#include "textview/CTextData.h"
#include "textview/LineStartState.h"

#include <algorithm>

namespace vexo {

namespace {

// A target this close behind the table's end is laid out from the table's
// last row: its rows are then numbered exactly.
constexpr std::uint64_t kJoinReach = 1 << 20;
// Rows past the table's end that are laid out from it rather than alone.
constexpr std::int64_t kJoinRows = 4096;
// How far before a target line starts are looked for: first, and at most.
constexpr std::uint64_t kFirstReach = 64 << 10;
constexpr std::uint64_t kLastReach = 4 << 20;
// Bytes a row is taken to hold before the pass has laid out any.
constexpr std::uint64_t kGuessedRowBytes = 64;

bool holds(const TextLineOfs_t &segment, std::uint64_t offset, std::uint64_t fileSize)
{
    const std::uint64_t end = segment.offset + segment.length;
    return offset >= segment.offset && (offset < end || (offset == fileSize && end == fileSize));
}

// Hands take() the line starts found before offset within each reach in
// turn, nearest first, until it says it is done (true); widest: the last
// reach. False when no reach was taken.
template <typename Take>
bool eachReach(CTextData &document, std::uint64_t offset, Take take)
{
    for (std::uint64_t reach = kFirstReach; reach <= kLastReach; reach *= 4) {
        const std::optional<std::vector<CTextData::ApartStart>> starts = document.lineStartsBefore(offset, reach);
        if (starts && !starts->empty() && take(*starts, reach * 4 > kLastReach))
            return true;
    }
    return false;
}

bool sameCut(const TextLineOfs_t &a, const TextLineOfs_t &b)
{
    constexpr std::uint16_t kCarried = std::uint16_t(~LineStartState::DetectionDeferred);
    return a.offset == b.offset && a.length == b.length && (a.startState & kCarried) == (b.startState & kCarried);
}

} // namespace

TextViewRows::TextViewRows(CTextData &document) : m_document(document) {}

std::int64_t TextViewRows::tableCount() const
{
    const std::int64_t n = m_document.lineCount();
    // The pass appends past a lone block's estimated numbers: were those
    // rows the table's at once, the rows the view shows would turn into
    // other bytes until the next follow().
    return m_block && !m_block->joined ? std::min(n, m_loneAfter) : n;
}

std::uint64_t TextViewRows::laidOutEnd() const
{
    const std::optional<TextLineOfs_t> last = m_document.segment(tableCount() - 1);
    return last ? last->offset + last->length : 0;
}

bool TextViewRows::isRunning() const
{
    return m_document.isRunning();
}

std::int64_t TextViewRows::estimatedRow(std::uint64_t offset) const
{
    const std::int64_t n = tableCount();
    const std::uint64_t laid = laidOutEnd();
    if (offset <= laid)
        return n;
    const std::uint64_t ahead = offset - laid;
    if (n == 0 || laid == 0)
        return n + std::int64_t(ahead / kGuessedRowBytes) + 1;
    return n + std::int64_t(static_cast<unsigned __int128>(ahead) * std::uint64_t(n) / laid) + 1;
}

std::int64_t TextViewRows::count() const
{
    const std::int64_t n = tableCount();
    const bool running = isRunning();
    std::int64_t total = running ? std::max(n, estimatedRow(m_document.fileSize())) : n;
    if (m_block)
        total = m_block->reachesEnd ? std::max(n, m_block->end()) : std::max(total, m_block->end() + (running ? 1 : 0));
    return total;
}

std::optional<TextLineOfs_t> TextViewRows::segment(std::int64_t row) const
{
    if (row < 0)
        return std::nullopt;
    if (row < tableCount())
        return m_document.segment(row);
    if (m_block && row >= m_block->first && row < m_block->end())
        return m_block->rows[std::size_t(row - m_block->first)];
    return std::nullopt;
}

bool TextViewRows::isNumbered(std::int64_t row) const
{
    if (row >= 0 && row < tableCount())
        return true;
    return m_block && m_block->joined && row >= m_block->first && row < m_block->end();
}

std::uint64_t TextViewRows::offsetOf(std::int64_t row) const
{
    if (const std::optional<TextLineOfs_t> s = segment(row))
        return s->offset;
    const std::uint64_t size = m_document.fileSize();
    const std::int64_t total = count();
    if (row >= total)
        return size;
    // A row of a gap: between the ends that are known about it.
    std::uint64_t fromOffset = laidOutEnd();
    std::int64_t fromRow = tableCount();
    std::uint64_t toOffset = size;
    std::int64_t toRow = total;
    if (m_block && row < m_block->first) {
        toOffset = m_block->rows.front().offset;
        toRow = m_block->first;
    } else if (m_block && row >= m_block->end()) {
        fromOffset = m_block->endOffset();
        fromRow = m_block->end();
    }
    if (toRow <= fromRow || toOffset <= fromOffset || row <= fromRow)
        return fromOffset;
    return fromOffset
        + std::uint64_t(static_cast<unsigned __int128>(toOffset - fromOffset) * std::uint64_t(row - fromRow)
                        / std::uint64_t(toRow - fromRow));
}

std::int64_t TextViewRows::rowAt(std::uint64_t offset) const
{
    const std::uint64_t size = m_document.fileSize();
    const CTextData::SegmentPosition found = m_document.findSegment(offset);
    if (found.index >= 0 && found.index < tableCount()) {
        const std::optional<TextLineOfs_t> s = m_document.segment(found.index);
        if (s && holds(*s, offset, size))
            return found.index;
    }
    if (m_block) {
        const std::vector<TextLineOfs_t> &rows = m_block->rows;
        const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                            [](std::uint64_t o, const TextLineOfs_t &s) { return o < s.offset; });
        if (after != rows.begin() && holds(*(after - 1), offset, size))
            return m_block->first + std::int64_t(after - 1 - rows.begin());
    }
    return -1;
}

// --- laying rows out ------------------------------------------------------------

void TextViewRows::markEnd()
{
    if (m_block)
        m_block->reachesEnd = m_block->endOffset() >= m_document.fileSize();
}

void TextViewRows::append(std::vector<TextLineOfs_t> rows, std::int32_t widest)
{
    Block &block = *m_block;
    block.rows.insert(block.rows.end(), rows.begin(), rows.end());
    block.widest = std::max(block.widest, widest);
    markEnd();
}

std::optional<CTextData::ApartStart> TextViewRows::tableEnd(std::int64_t n) const
{
    if (n == 0)
        return CTextData::ApartStart{};
    const std::optional<TextLineOfs_t> last = m_document.segment(n - 1);
    if (!last)
        return std::nullopt;
    return CTextData::ApartStart{last->offset, last->startState, last->logicalLine};
}

bool TextViewRows::joinFromTable(std::uint64_t stopOffset, std::int64_t rows)
{
    const std::int64_t n = tableCount();
    const std::optional<CTextData::ApartStart> start = tableEnd(n);
    if (!start)
        return false;
    CTextData::ApartRows apart = m_document.layOutApart(*start, stopOffset, rows);
    if (apart.rows.empty())
        return false;
    Block block;
    block.first = std::max<std::int64_t>(0, n - 1);
    block.joined = true;
    block.rules = m_document.apartRules();
    m_block = std::move(block);
    append(std::move(apart.rows), apart.widestLine);
    return true;
}

bool TextViewRows::extendForward(std::int64_t rows)
{
    if (!m_block || m_block->rows.empty() || rows <= 0)
        return false;
    const TextLineOfs_t last = m_block->rows.back();
    if (last.offset + last.length >= m_document.fileSize()) {
        markEnd();
        return false;
    }
    // From the last row again, which the walk needs for its state.
    CTextData::ApartRows apart =
        m_document.layOutApart({last.offset, last.startState, last.logicalLine}, UINT64_MAX, rows + 1);
    if (apart.rows.size() <= 1 || !sameCut(apart.rows.front(), last))
        return false;
    apart.rows.erase(apart.rows.begin());
    append(std::move(apart.rows), apart.widestLine);
    return true;
}

bool TextViewRows::extendBackward(std::int64_t rows)
{
    if (!m_block || m_block->joined || m_block->rows.empty())
        return false;
    Block &block = *m_block;
    const std::uint64_t firstOffset = block.rows.front().offset;
    const std::int64_t n = tableCount();
    CTextData::ApartRows apart;
    bool joins = false;
    if (firstOffset <= laidOutEnd() + kJoinReach) {
        // The table is near: lay the gap out from its last row.
        const std::optional<CTextData::ApartStart> start = tableEnd(n);
        if (!start)
            return false;
        apart = m_document.layOutApart(*start, firstOffset, INT64_MAX);
        joins = true;
    } else {
        eachReach(m_document, firstOffset - 1, [&](const std::vector<CTextData::ApartStart> &starts, bool) {
            apart = m_document.layOutApart(starts.front(), firstOffset, INT64_MAX);
            joins = starts.front().offset == 0;
            return std::int64_t(apart.rows.size()) >= rows || joins;
        });
    }
    if (apart.rows.empty() || apart.rows.back().offset + apart.rows.back().length != firstOffset)
        return false; // no line start before it, or the rows do not meet it
    // The block's first row begins the line after the last one laid out.
    const std::int32_t lineShift = apart.rows.back().logicalLine + 1 - block.rows.front().logicalLine;
    for (TextLineOfs_t &row : block.rows)
        row.logicalLine += lineShift;
    const std::int64_t added = std::int64_t(apart.rows.size());
    block.rows.insert(block.rows.begin(), apart.rows.begin(), apart.rows.end());
    block.widest = std::max(block.widest, apart.widestLine);
    if (joins) {
        block.first = n > 0 && apart.rows.front().offset > 0 ? n - 1 : 0;
        block.joined = true;
    } else {
        block.first = std::max(block.first - added, n + 1);
    }
    return true;
}

void TextViewRows::startBlock(const CTextData::ApartStart &start, CTextData::ApartRows apart,
                              std::int64_t estimatedFirst)
{
    m_loneAfter = m_document.lineCount();
    Block block;
    block.joined = start.offset == 0;
    block.first = block.joined ? 0 : std::max(m_loneAfter + 1, estimatedFirst);
    block.rules = m_document.apartRules();
    m_block = std::move(block);
    append(std::move(apart.rows), apart.widestLine);
}

bool TextViewRows::layOutAlone(std::uint64_t offset, std::uint64_t stopOffset, std::int64_t rowsAfter)
{
    bool laid = false;
    eachReach(m_document, offset, [&](const std::vector<CTextData::ApartStart> &starts, bool) {
        const CTextData::ApartStart &start = starts.back();
        CTextData::ApartRows apart = m_document.layOutApart(start, stopOffset, INT64_MAX);
        if (!apart.rows.empty()) {
            startBlock(start, std::move(apart), estimatedRow(start.offset));
            extendForward(rowsAfter);
            laid = true;
        }
        return true;
    });
    return laid;
}

std::int64_t TextViewRows::prepare(std::int64_t first, std::int64_t rows)
{
    rows = std::max<std::int64_t>(rows, 1);
    first = std::max<std::int64_t>(first, 0);
    if (!isRunning())
        return first;
    if (first + rows >= count() && prepareEnd(rows))
        return std::max<std::int64_t>(0, count() - rows);
    // Each round lays out one side of what is missing.
    for (int round = 0; round < 3; ++round) {
        const std::int64_t end = std::min(first + rows, count());
        std::int64_t missing = -1;
        for (std::int64_t row = first; row < end && missing < 0; ++row) {
            if (!segment(row))
                missing = row;
        }
        if (missing < 0)
            return first;
        const std::int64_t n = tableCount();
        const std::int64_t wanted = end - missing;
        if (m_block && missing == m_block->end()) {
            if (!extendForward(wanted))
                return first;
        } else if (m_block && !m_block->joined && missing < m_block->first && end > m_block->first) {
            // Above a lone block: grow it upwards; its rows are renumbered.
            const std::int64_t oldFirst = m_block->first;
            const std::size_t oldSize = m_block->rows.size();
            if (!extendBackward(m_block->first - missing))
                return std::max(first, oldFirst);
            const std::int64_t blockRow = m_block->first + std::int64_t(m_block->rows.size() - oldSize);
            first = std::max(m_block->first, blockRow - (oldFirst - first));
        } else if (missing - n <= kJoinRows) {
            if (!joinFromTable(UINT64_MAX, missing + wanted - std::max<std::int64_t>(0, n - 1)))
                return first;
        } else {
            // Far from every row there is: alone, at the estimated offset,
            // with the row that holds it where the view wants it.
            const std::uint64_t target = offsetOf(first);
            if (!layOutAlone(target, target + 1, rows))
                return first;
            const std::int64_t at = rowAt(target);
            if (at < 0 || m_block->joined)
                return std::max<std::int64_t>(at, 0);
            const std::int64_t inBlock = at - m_block->first;
            m_block->first = std::max(tableCount() + 1, first - inBlock);
            first = m_block->first + inBlock;
        }
    }
    return first;
}

bool TextViewRows::prepareEnd(std::int64_t rows)
{
    if (!isRunning())
        return true;
    if (m_block && m_block->reachesEnd) {
        if (!m_block->joined && std::int64_t(m_block->rows.size()) < rows)
            extendBackward(rows - std::int64_t(m_block->rows.size()));
        return true;
    }
    const std::uint64_t size = m_document.fileSize();
    if (size - std::min(size, laidOutEnd()) <= kJoinReach)
        return joinFromTable(UINT64_MAX, INT64_MAX);
    bool laid = false;
    eachReach(m_document, size, [&](const std::vector<CTextData::ApartStart> &starts, bool widest) {
        const CTextData::ApartStart &start = starts.front();
        CTextData::ApartRows apart = m_document.layOutApart(start, UINT64_MAX, INT64_MAX);
        if (apart.rows.empty())
            return true;
        const std::int64_t laidRows = std::int64_t(apart.rows.size());
        if (laidRows < rows && !widest && start.offset > 0)
            return false; // too few rows: from further back
        startBlock(start, std::move(apart), estimatedRow(size) - laidRows);
        laid = true;
        return true;
    });
    return laid;
}

std::int64_t TextViewRows::locate(std::uint64_t offset, std::int64_t rows)
{
    std::int64_t row = rowAt(offset);
    if (row < 0) {
        if (!isRunning())
            return -1;
        const bool near = offset < laidOutEnd() + kJoinReach;
        if (!(near ? joinFromTable(offset + 1, INT64_MAX) : layOutAlone(offset, offset + 1, rows)))
            return -1;
        row = rowAt(offset);
        if (row < 0)
            return -1;
    }
    // Rows after it, without moving it.
    const std::int64_t first = prepare(row, rows);
    return row + (first - row);
}

TextViewRows::Followed TextViewRows::follow(std::int64_t row, std::int64_t rows)
{
    Followed result{row, false};
    if (!m_block)
        return result;
    // Read before the table: had the pass reached a lone block and ended
    // between the two reads, the block would be dropped unnumbered.
    const bool running = isRunning();
    Block &block = *m_block;
    const bool inBlock = row >= block.first && row < block.end() && row >= tableCount();
    const std::int64_t n = m_document.lineCount();
    const std::uint64_t rowOffset = inBlock ? block.rows[std::size_t(row - block.first)].offset : 0;
    auto layOutAgain = [&] {
        m_block.reset();
        if (!inBlock)
            return Followed{row, true};
        const std::int64_t again = locate(rowOffset, rows);
        return Followed{again >= 0 ? again : std::min(row, std::max<std::int64_t>(0, count() - 1)), true};
    };

    // The code committed or changed: these rows were cut by other rules.
    if (block.rules != m_document.apartRules())
        return layOutAgain();

    if (!block.joined && m_document.laidOutEnd() > block.rows.front().offset) {
        // The pass has reached the block: the table numbers it, or, having
        // cut the bytes otherwise, replaces it.
        const CTextData::SegmentPosition found = m_document.findSegment(block.rows.front().offset);
        const std::optional<TextLineOfs_t> there = m_document.segment(found.index);
        if (!there || !sameCut(*there, block.rows.front()))
            return layOutAgain();
        const std::int64_t shift = found.index - block.first;
        const std::int32_t lineShift = there->logicalLine - block.rows.front().logicalLine;
        for (TextLineOfs_t &r : block.rows)
            r.logicalLine += lineShift;
        block.first = found.index;
        block.joined = true;
        if (row >= block.first - shift && row < block.end() - shift)
            result.row = row + shift;
        result.changed = true;
    } else if (!block.joined && block.first < n + 1) {
        // More rows before it than estimated: it moves down, keeping a gap.
        const std::int64_t shift = n + 1 - block.first;
        block.first += shift;
        if (row >= block.first - shift)
            result.row = row + shift;
    }

    if (block.joined && n > block.first && n <= block.end()) {
        const std::optional<TextLineOfs_t> last = m_document.segment(n - 1);
        if (last && !sameCut(*last, block.rows[std::size_t(n - 1 - block.first)])) {
            // The table went another way: continue from it instead.
            const std::int64_t beyond = block.end() - n;
            m_block.reset();
            joinFromTable(UINT64_MAX, beyond + 1);
            result.changed = true;
        }
    }
    if (m_block && (!running || (m_block->joined && n >= m_block->end())))
        m_block.reset();
    else if (m_block && !m_block->joined)
        m_loneAfter = n; // the block now comes after the n rows read above
    return result;
}

} // namespace vexo
