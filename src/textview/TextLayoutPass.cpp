#include "textview/TextLayoutPass.h"

#include "textview/LineEndKinds.h"
#include "textview/LineStartState.h"
#include "textview/TextCodeDetector.h"
#include "textview/TextLineTable.h"
#include "textview/TextSource.h"
#include "textview/detail/ByteScan.h"
#include "textview/detail/ReadAhead.h"
#include "textview/detail/Utf8Block.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace vexo {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes at the end of a window that are left to the next one: the longest
// character (a 6-byte UTF-8 sequence) and a CR LF pair in UTF-16 fit, so no
// character is classified from a part of its bytes.
constexpr std::size_t kWindowTail = 8;
constexpr std::size_t kMaxSegmentBytes = TextLayoutPass::kMaxSegmentBytes;
// Bytes the detector looks ahead of an undecided byte.
constexpr std::size_t kDetectorLookahead = 80;
// What must be buffered ahead of a segment's start for it to be laid out as
// if the whole window were there.
constexpr std::size_t kLookahead = kMaxSegmentBytes + kDetectorLookahead + kWindowTail;
constexpr std::size_t kReadStep = 0x100000;
constexpr std::int64_t kPublishEvery = 1024;
constexpr std::chrono::milliseconds kNotifyInterval{50};

bool isTab(CharClass c)
{
    return c == CharClass::Tab || c == CharClass::Utf16Tab;
}

// The UTF-8 block the pass takes characters from: kept from segment to
// segment, as a row seldom uses up the 64 bytes it was classified for.
struct Utf8Cursor {
    std::uint64_t start = 0; // file offset of the block's first byte
    detail::Utf8Block block; // none while its usable bytes are 0
    void forget() { block.usable = 0; }
};

// The stops of a 64-byte block in a code of kColumnPerByte (see
// scanForEvent), likewise kept from segment to segment: most segments end
// at a line break in the block the one before ended in.
struct EventCursor {
    static constexpr unsigned kNoRules = ~0u;
    std::uint64_t start = 0; // file offset of the block's first byte
    std::uint64_t stops = 0;
    unsigned rules = kNoRules; // what the stops were found for (eventRules)
    void forget() { rules = kNoRules; }
};

// What one pass carries from segment to segment.
struct PassState {
    PassState(const LayoutPassInput &input, LayoutShared &shared)
        : detector(input.startCode, input.unknownTextCode),
          fallback(fallbackTextCode(input.unknownTextCode)),
          width(std::clamp(input.wrapWidth, 1, TextLayoutPass::kMaxWrapWidth)),
          tabSize(std::max(1, input.tabSize)),
          shared(shared)
    {
    }

    // Whose classifier the next character needs: Auto while the detector
    // still decides.
    TextCode rules() const
    {
        const TextCode code = detector.code();
        return code == TextCode::Auto ? TextCode::Auto : ruleTextCode(code, fallback);
    }

    TextCodeDetector detector;
    TextCode fallback;
    int width;
    int tabSize;
    LayoutShared &shared;
    bool controlSeen = false;
    std::uint16_t lineEndKinds = 0;
    std::uint16_t state = LineStartState::BeginsLogicalLine;
    std::int32_t logicalLine = 0;
    std::int64_t lineWidth = 0; // a line without breaks can be wider than 2^31 columns
    std::int64_t widest = 0;
    Utf8Cursor utf8;
    EventCursor events;
};

// The segment being built: its bytes from d on (file offset `offset`),
// available of them in the window, characters starting only below
// startLimit.
struct SegmentWalk {
    const std::uint8_t *d;
    std::uint64_t offset;
    std::size_t available;
    std::size_t startLimit;
    std::size_t i = 0;
    int columns = 0;
    bool broken = false; // ended by a line break or end mark
};

template <TextCode Code>
ClassifiedChar classifyAs(const std::uint8_t *p, std::size_t available, std::uint16_t state)
{
    if constexpr (Code == TextCode::ShiftJis)
        return classifyShiftJis(p, available);
    else if constexpr (Code == TextCode::Euc)
        return classifyEuc(p, available);
    else if constexpr (Code == TextCode::Jis)
        return classifyJis(p, available, state);
    else if constexpr (Code == TextCode::Utf8)
        return classifyUtf8(p, available);
    else if constexpr (Code == TextCode::Utf16Le)
        return classifyUtf16<false>(p, available);
    else
        return classifyUtf16<true>(p, available);
}

// What a fast path leaves to the loop.
enum class Step {
    Character, // the classifier takes the character at the position
    Again,     // the fast path goes on from the position
    RowFull,   // the segment is complete
};

// The byte codes in which every character between the bytes a scan stops at
// takes as many columns as it has bytes: one-byte characters, two-byte
// characters of two columns. Only where a two-byte character straddles a
// position does the layout need to know where characters start.
template <TextCode Code>
constexpr bool kColumnPerByte =
    Code == TextCode::Auto || Code == TextCode::ShiftJis || Code == TextCode::Euc || Code == TextCode::Jis;

template <TextCode Code>
constexpr detail::ByteStop kLeadBytes = Code == TextCode::Euc ? detail::ByteStop::EucLead : detail::ByteStop::ShiftJisLead;

// The length of the run of lead bytes that ends before d[k], going back no
// further than d[from].
template <TextCode Code>
[[gnu::noinline]] std::size_t leadRunBefore(const std::uint8_t *d, std::size_t from, std::size_t k)
{
    std::size_t j = k;
    while (j - from >= 16) {
        const int run = std::countl_one(std::uint16_t(detail::stopBits16<kLeadBytes<Code>>(d + j - 16)));
        j -= std::size_t(run);
        if (run < 16)
            return k - j;
    }
    while (j > from && detail::stopsAt(kLeadBytes<Code>, d[j - 1]))
        --j;
    return k - j;
}

// Whether byte k is the second byte of a two-byte character, when a
// character starts at from (<= k) and none of the bytes between is one the
// scan of stepByBytes stops at.
template <TextCode Code>
inline bool isSecondByte(const std::uint8_t *d, std::size_t from, std::size_t k, std::uint16_t state)
{
    if constexpr (Code == TextCode::ShiftJis || Code == TextCode::Euc) {
        // The byte after a byte that cannot lead starts a character; from
        // there lead and second byte alternate through a run of bytes that
        // can lead, so k is a second byte when the run before it is odd.
        // The sixteen bytes before k hold the whole run nearly always: they
        // are looked at together, as a loop over a run whose length varies
        // from line to line would keep missing its end.
        if (k >= 16) {
            const unsigned reach = unsigned(std::min<std::size_t>(k - from, 16));
            const unsigned leads = detail::stopBits16<kLeadBytes<Code>>(d + k - 16) & (0xFFFFu << (16 - reach));
            const int run = std::countl_one(std::uint16_t(leads));
            if (run < 16 || k - 16 == from)
                return run & 1;
        }
        return leadRunBefore<Code>(d, from, k) & 1;
    } else if constexpr (Code == TextCode::Jis) {
        return (state & LineStartState::JisKanjiMode) && ((k - from) & 1);
    } else {
        return false;
    }
}

// The stops of the scans below, one value for each set.
template <TextCode Code>
unsigned eventRules(bool controlSeen, std::uint16_t state)
{
    return unsigned(Code) << 8 | unsigned(controlSeen) | (state & LineStartState::JisKanjiMode);
}

// The first byte from `from` below end that the classifier must see: breaks,
// tabs and control bytes, and the bytes only the classifier can tell apart
// (bytes >= 0x80 while the code is open, the EUC single shift, JIS escapes).
// With bits, the stops of the 64 bytes at from instead.
template <TextCode Code, bool Bits = false>
auto scanForEvent(const std::uint8_t *d, std::size_t from, std::size_t end, bool controlSeen, std::uint16_t state)
{
    using detail::ByteStop;
    auto scan = [&](auto stop) {
        if constexpr (Bits)
            return detail::stopBits64<decltype(stop)::value>(d + from);
        else
            return detail::scanBytes<decltype(stop)::value>(d, from, end);
    };
    using NotOneColumn = std::integral_constant<ByteStop, ByteStop::NotOneColumn>;
    using NotPrintable = std::integral_constant<ByteStop, ByteStop::NotPrintable>;
    using BelowSpace = std::integral_constant<ByteStop, ByteStop::BelowSpace>;
    using BelowSpaceOrSs2 = std::integral_constant<ByteStop, ByteStop::BelowSpaceOrSs2>;
    using Escape = std::integral_constant<ByteStop, ByteStop::Escape>;
    if constexpr (Code == TextCode::Auto) {
        return controlSeen ? scan(NotOneColumn{}) : scan(NotPrintable{});
    } else if constexpr (Code == TextCode::Euc) {
        return scan(BelowSpaceOrSs2{});
    } else if constexpr (Code == TextCode::Jis) {
        // In kanji mode any two bytes are a character, and only an escape
        // at a character's start ends the mode.
        return state & LineStartState::JisKanjiMode ? scan(Escape{}) : scan(BelowSpace{});
    } else {
        return scan(BelowSpace{});
    }
}

// The first stop at or after from and below end, end if none: from the
// kept block when it holds from, else from a block classified at from.
// d is at file offset `offset` and has `available` bytes.
template <TextCode Code>
std::size_t nextEvent(PassState &pass, const std::uint8_t *d, std::uint64_t offset, std::size_t available,
                      std::size_t from, std::size_t end, std::uint16_t state)
{
    EventCursor &cursor = pass.events;
    const unsigned rules = eventRules<Code>(pass.controlSeen, state);
    while (from < end) {
        const std::uint64_t at = offset + from;
        std::uint64_t into = at - cursor.start; // unsigned: a block after at looks far away
        if (into >= 64 || cursor.rules != rules) {
            if (from + 64 > available)
                return scanForEvent<Code>(d, from, end, pass.controlSeen, state);
            cursor.stops = scanForEvent<Code, true>(d, from, end, pass.controlSeen, state);
            cursor.start = at;
            cursor.rules = rules;
            into = 0;
        }
        const std::uint64_t ahead = cursor.stops >> into;
        if (ahead)
            return std::min(from + std::size_t(std::countr_zero(ahead)), end);
        from += std::size_t(64 - into);
    }
    return end;
}

// Steps over the characters from i on until the row fills or the
// classifier must take a character, in a code of kColumnPerByte. i stays at
// a character boundary.
template <TextCode Code>
Step stepByBytes(PassState &pass, const SegmentWalk &w, std::size_t &i, int &columns, std::uint16_t state)
{
    const std::uint8_t *const d = w.d;
    const std::size_t wrapAt = i + std::size_t(pass.width - columns);
    // Short of the last byte there is, so that every two-byte character
    // has its second byte: the classifier takes a lone last byte as one.
    const std::size_t end = std::min({wrapAt, w.startLimit, w.available - 1});
    std::size_t from = i;
    std::size_t k;
    for (;;) {
        k = nextEvent<Code>(pass, d, w.offset, w.available, from, end, state);
        if (k == end)
            break;
        if (isSecondByte<Code>(d, i, k, state)) {
            from = k + 1;
            continue;
        }
        // Once the document is known to hold control bytes, they are
        // characters of one column like the bytes around them.
        if (Code != TextCode::Auto && pass.controlSeen && detail::stopsAt(detail::ByteStop::Control, d[k])) {
            from = detail::scanBytes<detail::ByteStop::NotOneColumn>(d, k + 1, end);
            continue;
        }
        columns += int(k - i);
        i = k;
        return Step::Character;
    }
    // A two-column character that straddles k: at the row's end it goes to
    // the next row; at the segment's limit the classifier decides.
    const bool straddled = isSecondByte<Code>(d, i, k, state);
    columns += int(k - i) - int(straddled);
    i = k - std::size_t(straddled);
    return k == wrapAt ? Step::RowFull : Step::Character;
}

// Takes the characters from i on that the UTF-8 block masks follow, until
// the row fills, the classifier must take a character, or the block is used
// up (Again). i stays at a character boundary.
Step stepOverUtf8(PassState &pass, const SegmentWalk &w, std::size_t &i, int &columns)
{
    Utf8Cursor &cursor = pass.utf8;
    const std::uint64_t at = w.offset + i;
    // Unsigned: a block after `at` looks as far away as one before it.
    if (at - cursor.start >= std::uint64_t(cursor.block.usable)) {
        if (i + detail::kUtf8BlockBytes > w.startLimit)
            return Step::Character;
        cursor.block = detail::classifyUtf8Block(w.d + i);
        cursor.start = at;
    }
    const detail::Utf8Block &block = cursor.block;
    const int r = int(at - cursor.start);
    if (!((block.starts >> r) & 1))
        return Step::Character; // the classifier stepped into a sequence the masks see otherwise
    const int left = block.usable - r;
    const std::uint64_t events = (block.events >> r) & detail::lowBits(left);
    const int run = events ? std::countr_zero(events) : left;
    const std::uint64_t columnBits = (block.columns >> r) & detail::lowBits(run);
    const int runColumns = detail::popcount64(columnBits);
    const int room = pass.width - columns;
    if (runColumns > room) {
        // The character with the first column past the room starts the next
        // row: at that bit, or one before it for a lead's second column.
        const int past = detail::nthSetBit(columnBits, room);
        const bool secondColumn = !((block.starts >> (r + past)) & 1);
        i += std::size_t(past - int(secondColumn));
        columns += room - int(secondColumn);
        return Step::RowFull;
    }
    i += std::size_t(run);
    columns += runColumns;
    if (columns >= pass.width)
        return Step::RowFull;
    return events ? Step::Character : Step::Again;
}

// Walks characters of the segment with the classifier of Code (Auto: the
// detector's) until the segment is complete (true) or the code changed
// under it (false: the caller goes on with the new one). A committed code
// calls its classifier directly, sparing the detector's dispatch on every
// character; the detector still sees every control character, which may
// switch the code, until it has met one.
template <TextCode Code>
bool walkSegment(PassState &pass, SegmentWalk &w)
{
    // Locals, so that the loop keeps them in registers.
    const std::uint8_t *const d = w.d;
    const std::size_t available = w.available;
    const std::size_t startLimit = w.startLimit;
    const int width = pass.width;
    std::size_t i = w.i;
    int columns = w.columns;
    std::uint16_t state = pass.state;
    bool complete = true;
    while (columns < width && i < startLimit) {
        // With a width of 1 every character is a row: nothing to step over.
        if constexpr (Code == TextCode::Utf8 || kColumnPerByte<Code>) {
            if (width > 1) {
                Step step;
                if constexpr (Code == TextCode::Utf8)
                    step = stepOverUtf8(pass, w, i, columns);
                else
                    step = stepByBytes<Code>(pass, w, i, columns, state);
                if (step == Step::RowFull)
                    break;
                if (step == Step::Again)
                    continue;
                if (i >= startLimit)
                    break;
            }
        }
        ClassifiedChar c;
        bool recheck = Code == TextCode::Auto;
        if constexpr (Code == TextCode::Auto) {
            c = pass.detector.classify(d + i, available - i, state);
        } else {
            c = classifyAs<Code>(d + i, available - i, state);
            if (c.charClass == CharClass::Control && !pass.controlSeen) {
                c = pass.detector.classify(d + i, available - i, state);
                recheck = true;
            }
        }
        if (i + c.length > kMaxSegmentBytes)
            break;
        const CharClass k = c.charClass;
        const int charWidth = charColumns(k);
        if (charWidth == 2) {
            if (width > 1 && columns + 2 > width)
                break; // to the next segment, whole
            columns += 2;
        } else if (charWidth == 1) {
            if (k == CharClass::Control && !pass.controlSeen) {
                pass.controlSeen = true;
                pass.shared.hasControlCharacters.store(true, std::memory_order_relaxed);
            }
            ++columns;
        } else if (endsLine(k)) {
            pass.lineEndKinds |= LineEndKinds::kindOf(k, d[i]);
            ++pass.logicalLine;
            w.broken = true;
            i += c.length;
            break;
        } else if (isTab(k)) {
            columns = (columns / pass.tabSize + 1) * pass.tabSize;
        } else if (k == CharClass::JisKanjiIn) {
            state |= LineStartState::JisKanjiMode;
            pass.shared.kanjiInFinal.store(char(d[i + 2]), std::memory_order_relaxed);
        } else if (k == CharClass::JisKanjiOut) {
            state &= ~LineStartState::JisKanjiMode;
            pass.shared.kanjiOutFinal.store(char(d[i + 2]), std::memory_order_relaxed);
        }
        i += c.length;
        if (recheck && pass.rules() != Code) {
            complete = false;
            break;
        }
    }
    w.i = i;
    w.columns = columns;
    pass.state = state;
    return complete;
}

void walkSegment(PassState &pass, SegmentWalk &w)
{
    for (;;) {
        bool complete = true;
        switch (pass.rules()) {
        case TextCode::Auto: complete = walkSegment<TextCode::Auto>(pass, w); break;
        case TextCode::Jis: complete = walkSegment<TextCode::Jis>(pass, w); break;
        case TextCode::Euc: complete = walkSegment<TextCode::Euc>(pass, w); break;
        case TextCode::Utf8: complete = walkSegment<TextCode::Utf8>(pass, w); break;
        case TextCode::Utf16Le: complete = walkSegment<TextCode::Utf16Le>(pass, w); break;
        case TextCode::Utf16Be: complete = walkSegment<TextCode::Utf16Be>(pass, w); break;
        default: complete = walkSegment<TextCode::ShiftJis>(pass, w); break;
        }
        if (complete)
            return;
    }
}

// A stretch of a window whose bytes are all buffered: segments start below
// stop, characters below charLimit.
struct Stretch {
    const std::uint8_t *data; // the byte at file offset start
    std::uint64_t start;
    std::uint64_t end; // the buffered bytes of the window end here
    std::uint64_t charLimit;
    std::uint64_t stop;
};

enum class StretchEnd {
    Done,     // the stop is reached, or the segment budget spent
    NewCode,  // the rules changed: the next segments need another walker
    TableFull,
};

// The break that ends a line at d[k] when it is LF or CR LF: its length,
// else 0. d[k + 1] must be readable.
inline std::size_t plainBreakAt(const std::uint8_t *d, std::size_t k, std::uint16_t &kinds)
{
    if (d[k] == '\n' && d[k + 1] != '\r') {
        kinds |= LineEndKinds::Lf;
        return 1;
    }
    if (d[k] == '\r' && d[k + 1] == '\n') {
        kinds |= LineEndKinds::CrLf;
        return 2;
    }
    return 0;
}

// Writes the segments that are the rest of a line straight into the table,
// keeping what the pass counts in registers; finish() hands it back.
class LineWriter {
public:
    LineWriter(PassState &pass, TextLineTable &table, std::int64_t &budget)
        : m_pass(pass), m_table(table), m_budget(budget), m_line(pass.logicalLine), m_kinds(pass.lineEndKinds),
          m_widest(pass.widest), m_state(pass.state)
    {
    }
    ~LineWriter() { finish(); }

    // A segment [pos, breakAt + breakLength) whose `columns` end at a break.
    // False when the table is full (the pass ends) or the budget spent.
    bool append(std::uint64_t &pos, std::uint64_t breakAt, std::size_t breakLength, std::int64_t columns)
    {
        if (m_used == m_room.count && !nextRoom())
            return false;
        const std::uint64_t next = breakAt + breakLength;
        const TextLineOfs_t segment{pos, m_line, std::uint16_t(next - pos), m_state};
        ++m_line;
        m_widest = std::max(m_widest, m_lineWidth + columns);
        m_lineWidth = 0;
        m_state = (m_state & ~LineStartState::DetectionDeferred) | LineStartState::BeginsLogicalLine;
        pos = next;
        // Last: the store could alias the counts for all the compiler knows.
        m_room.entries[m_used++] = segment;
        return --m_budget > 0;
    }
    std::uint16_t &kinds() { return m_kinds; }
    bool tableFull() const { return m_full; }

private:
    [[gnu::noinline]] bool nextRoom()
    {
        m_table.appendedInPlace(m_used);
        m_used = 0;
        m_room = m_table.room();
        m_full = m_room.count == 0;
        return !m_full;
    }

    void finish()
    {
        m_table.appendedInPlace(m_used);
        m_used = 0;
        m_room = {};
        m_pass.logicalLine = m_line;
        m_pass.lineEndKinds = m_kinds;
        m_pass.widest = m_widest;
        if (m_line != m_startLine) {
            m_pass.lineWidth = 0;
            m_pass.state = m_state;
        }
    }

    PassState &m_pass;
    TextLineTable &m_table;
    std::int64_t &m_budget;
    TextLineTable::Room m_room;
    std::int64_t m_used = 0;
    std::int32_t m_line;
    const std::int32_t m_startLine = m_line;
    std::uint16_t m_kinds;
    std::int64_t m_widest;
    std::int64_t m_lineWidth = m_pass.lineWidth;
    std::uint16_t m_state;
    bool m_full = false;
};

// Appends from pos on the segments that are the rest of a line, the most
// common kind by far: characters the classifier has nothing to say about,
// up to a LF or CR LF that comes before the row is full. The bytes are
// taken 64 at a time, each block classified once however many lines it
// holds. Returns at the first segment that needs the walker (a tab, a
// control byte, a full row, the end of what is buffered), false when the
// table is full.
//
// In a code of kColumnPerByte, columns are bytes; of the breaks the block
// holds only those that start a character count.
template <TextCode Code>
bool layOutLines(PassState &pass, const Stretch &stretch, TextLineTable &table, std::uint64_t &pos,
                 std::int64_t &budget)
{
    if (Code == TextCode::Jis && (pass.state & LineStartState::JisKanjiMode))
        return true;
    if (Code != TextCode::Auto && pass.controlSeen)
        return true; // control bytes are characters the walker steps over
    const std::uint64_t width = std::uint64_t(pass.width);
    const bool controlSeen = pass.controlSeen;
    const std::uint16_t state = pass.state;
    // Breaks start below the character limit and have the byte after them
    // in reach.
    const std::uint64_t breakLimit = std::min(stretch.charLimit, stretch.end - 1);
    LineWriter lines(pass, table, budget);
    for (std::uint64_t base = pos; base + 65 <= stretch.end; base += 64) {
        const std::uint8_t *const block = stretch.data + (base - stretch.start);
        std::uint64_t stops = scanForEvent<Code, true>(block, 0, 0, controlSeen, state);
        if (pos > base)
            stops &= ~std::uint64_t(0) << (pos - base); // the LF of a CR LF that began the block
        for (; stops; stops &= stops - 1) {
            const std::uint64_t k = base + std::uint64_t(std::countr_zero(stops));
            if (k < pos)
                continue; // the LF of a CR LF
            if (k - pos >= width || k >= breakLimit)
                return true;
            const std::size_t breakLength = plainBreakAt(block, std::size_t(k - base), lines.kinds());
            const std::uint8_t *const line = stretch.data + (pos - stretch.start);
            if (!breakLength || isSecondByte<Code>(line, 0, std::size_t(k - pos), state))
                return true;
            if (!lines.append(pos, k, breakLength, std::int64_t(k - pos)) || pos >= stretch.stop)
                return !lines.tableFull();
        }
        if (base + 64 >= pos + width)
            return true; // the row is full before the next block
    }
    return true;
}

// The same for UTF-8, whose characters take their columns from the block
// masks; a block ends before a sequence that runs past it, so the next one
// starts at a character boundary.
template <>
bool layOutLines<TextCode::Utf8>(PassState &pass, const Stretch &stretch, TextLineTable &table, std::uint64_t &pos,
                                 std::int64_t &budget)
{
    if (pass.controlSeen)
        return true;
    const int width = pass.width;
    const std::uint64_t breakLimit = std::min(stretch.charLimit, stretch.end - 1);
    LineWriter lines(pass, table, budget);
    int columns = 0; // of the current segment, in the blocks before this one
    for (std::uint64_t base = pos; base + 65 <= stretch.end;) {
        const std::uint8_t *const block = stretch.data + (base - stretch.start);
        const detail::Utf8Block masks = detail::classifyUtf8Block(block);
        // Where the current segment starts in the block: 0 when it started
        // before, 1 when the block began with the LF of a CR LF.
        int from = pos > base ? int(pos - base) : 0;
        for (std::uint64_t events = masks.events & (~std::uint64_t(0) << from); events; events &= events - 1) {
            const int e = std::countr_zero(events);
            if (e < from)
                continue; // the LF of a CR LF
            if (block[e] == 0xEF && detail::isPlainUtf8Ef(block + e))
                continue; // a wide character like the others, whose columns the masks hold
            const std::uint64_t k = base + std::uint64_t(e);
            columns += detail::popcount64(masks.columns & detail::lowBits(e) & ~detail::lowBits(from));
            if (columns >= width || k >= breakLimit)
                return true;
            const std::size_t breakLength = plainBreakAt(block, std::size_t(e), lines.kinds());
            if (!breakLength)
                return true;
            if (!lines.append(pos, k, breakLength, columns) || pos >= stretch.stop)
                return !lines.tableFull();
            columns = 0;
            from = int(pos - base);
        }
        if (from < masks.usable)
            columns += detail::popcount64(masks.columns & detail::lowBits(masks.usable) & ~detail::lowBits(from));
        if (columns >= width)
            return true; // the row may fill before the next break
        base += std::uint64_t(masks.usable);
    }
    return true;
}

// Lays out segments from pos on, at most `budget` of them, with the walker of
// Code; the loop over segments is the pass's inner loop, so it is one per
// code rather than a dispatch per segment.
template <TextCode Code>
StretchEnd layOutStretch(PassState &pass, const Stretch &stretch, TextLineTable &table, std::uint64_t &pos,
                         std::int64_t &budget)
{
    while (pos < stretch.stop && budget > 0) {
        if constexpr (kColumnPerByte<Code> || Code == TextCode::Utf8) {
            if (!layOutLines<Code>(pass, stretch, table, pos, budget))
                return StretchEnd::TableFull;
            if (pos >= stretch.stop || budget <= 0)
                break;
        }
        SegmentWalk walk;
        walk.d = stretch.data + (pos - stretch.start);
        walk.offset = pos;
        walk.available = std::size_t(stretch.end - pos);
        walk.startLimit = std::size_t(std::min<std::uint64_t>(stretch.charLimit - pos, kMaxSegmentBytes));

        const TextLineOfs_t start{pos, pass.logicalLine, 0, pass.state};
        pass.state &= ~LineStartState::BeginsLogicalLine;
        const bool sameRules = walkSegment<Code>(pass, walk);
        if (!sameRules)
            walkSegment(pass, walk); // the rest of the segment by the new rules

        pass.lineWidth += walk.columns;
        if (walk.broken) {
            pass.widest = std::max(pass.widest, pass.lineWidth);
            pass.lineWidth = 0;
            pass.state = (pass.state & ~LineStartState::DetectionDeferred) | LineStartState::BeginsLogicalLine;
        }
        TextLineOfs_t segment = start;
        segment.length = std::uint16_t(walk.i);
        if (!table.append(segment))
            return StretchEnd::TableFull;
        pos += walk.i;
        --budget;
        if (!sameRules)
            return StretchEnd::NewCode;
    }
    return StretchEnd::Done;
}

StretchEnd layOutStretch(PassState &pass, const Stretch &stretch, TextLineTable &table, std::uint64_t &pos,
                         std::int64_t &budget)
{
    switch (pass.rules()) {
    case TextCode::Auto: return layOutStretch<TextCode::Auto>(pass, stretch, table, pos, budget);
    case TextCode::Jis: return layOutStretch<TextCode::Jis>(pass, stretch, table, pos, budget);
    case TextCode::Euc: return layOutStretch<TextCode::Euc>(pass, stretch, table, pos, budget);
    case TextCode::Utf8: return layOutStretch<TextCode::Utf8>(pass, stretch, table, pos, budget);
    case TextCode::Utf16Le: return layOutStretch<TextCode::Utf16Le>(pass, stretch, table, pos, budget);
    case TextCode::Utf16Be: return layOutStretch<TextCode::Utf16Be>(pass, stretch, table, pos, budget);
    default: return layOutStretch<TextCode::ShiftJis>(pass, stretch, table, pos, budget);
    }
}

} // namespace

TextLayoutPass::TextLayoutPass(const TextSource &source, const LayoutPassInput &input, TextLineTable &table,
                               LayoutShared &shared, std::function<void(bool)> notify)
    : m_source(source), m_input(input), m_table(table), m_shared(shared), m_notify(std::move(notify))
{
}

void TextLayoutPass::run()
{
    PassState pass(m_input, m_shared);
    TextCode committed = pass.detector.code();
    LayoutEnd end = LayoutEnd::Complete;
    bool shrank = false;

    detail::ReadAhead data(m_source, m_input.size, kReadStep, kLookahead);
    std::uint64_t pos = 0;
    std::int64_t sincePublish = 0;
    std::uint64_t nextCheck = kReadStep;
    Clock::time_point lastNotify = Clock::now();

    // What readers of the shared state see changes once a batch of
    // segments, with the segments.
    auto share = [&] {
        m_shared.widestLine.store(std::int32_t(std::min<std::int64_t>(pass.widest, INT32_MAX)),
                                  std::memory_order_relaxed);
        m_shared.lineEndKinds.store(pass.lineEndKinds, std::memory_order_relaxed);
        if (pass.detector.code() != committed) {
            committed = pass.detector.code();
            m_shared.textCode.store(std::int16_t(committed), std::memory_order_relaxed);
        }
        m_shared.laidOutBytes.store(pos, std::memory_order_relaxed);
    };
    auto publish = [&] {
        share();
        m_table.publish();
        sincePublish = 0;
        nextCheck = pos + kReadStep;
        const Clock::time_point now = Clock::now();
        if (now - lastNotify > kNotifyInterval) {
            m_table.wakeWaiters();
            m_notify(false);
            // Leaves the UI thread room to draw what it was told about.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lastNotify = Clock::now();
        }
    };

    while (pos < data.fileEnd() && end == LayoutEnd::Complete) {
        const std::uint64_t windowStart = pos & ~(kWindowGranularity - 1);
        std::uint64_t windowEnd = std::min(windowStart + kWindowSize, data.fileEnd());
        const bool last = windowEnd == data.fileEnd();
        // A segment starts only where a whole one still fits; characters
        // start only before the tail.
        std::uint64_t stop = last ? windowEnd : windowEnd - std::max<std::uint64_t>(pass.width, kWindowTail);
        std::uint64_t charLimit = last ? windowEnd : windowEnd - kWindowTail;
        while (pos < stop) {
            if (m_shared.abortRequested.load(std::memory_order_relaxed)) {
                end = LayoutEnd::Aborted;
                break;
            }
            if (!data.ensure(pos, std::min(windowEnd, pos + kLookahead))) {
                m_shared.readError.store(data.error(), std::memory_order_relaxed);
                end = LayoutEnd::ReadFailed;
                break;
            }
            if (data.fileEnd() < windowEnd) {
                windowEnd = data.fileEnd();
                stop = charLimit = windowEnd;
                shrank = true;
                if (pos >= stop)
                    break;
            }
            if (pos == 0)
                pass.detector.applyByteOrderMark(data.at(0), std::size_t(std::min(data.end(), windowEnd)));

            // The segments whose lookahead is all buffered, at most up to
            // the next publication.
            Stretch stretch;
            stretch.data = data.at(pos);
            stretch.start = pos;
            stretch.end = std::min(data.end(), windowEnd);
            stretch.charLimit = charLimit;
            stretch.stop = std::min(stop, nextCheck);
            if (stretch.end < windowEnd)
                stretch.stop = std::min(stretch.stop, stretch.end - kLookahead + 1);
            // Blocks classified before a read may reach past a new end.
            pass.utf8.forget();
            pass.events.forget();
            std::int64_t budget = kPublishEvery - sincePublish;
            const StretchEnd stretchEnd = layOutStretch(pass, stretch, m_table, pos, budget);
            sincePublish = kPublishEvery - budget;
            if (stretchEnd == StretchEnd::TableFull) {
                end = LayoutEnd::TooManySegments;
                break;
            }
            if (sincePublish >= kPublishEvery || pos >= nextCheck)
                publish();
        }
    }
    if (end == LayoutEnd::Complete && shrank)
        end = LayoutEnd::FileShrank;

    share();
    m_table.finishWriting();
    m_table.publish();
    m_shared.end.store(end, std::memory_order_release);
    m_notify(true);
    m_shared.running.store(false, std::memory_order_release);
    m_table.wakeWaiters();
}

} // namespace vexo
