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
          shared(shared),
          state(input.startState),
          logicalLine(input.startLine)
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
    std::uint16_t state;
    std::int32_t logicalLine;
    std::int64_t lineWidth = 0; // a line without breaks can be wider than 2^31 columns
    std::int64_t widest = 0;
    Utf8Cursor utf8;
    EventCursor events;
#if defined(__x86_64__)
    bool hardwarePopcount = __builtin_cpu_supports("popcnt");
#endif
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

// Whether b can follow a lead byte in its pair; every lead byte can.
template <TextCode Code>
constexpr bool isTrailByte(std::uint8_t b)
{
    return Code == TextCode::Euc ? isEucByte(b) : isShiftJisTrail(b);
}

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
        // can lead (each can be a trail too), so k is a second byte when
        // the run before it is odd and k can be a trail: a lead before a
        // byte that cannot is a character of its own.
        // The sixteen bytes before k hold the whole run nearly always: they
        // are looked at together, as a loop over a run whose length varies
        // from line to line would keep missing its end.
        if (!isTrailByte<Code>(d[k]))
            return false;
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
// else 0, and its kind. d[k + 1] must be readable.
inline std::size_t plainBreakAt(const std::uint8_t *d, std::size_t k, std::uint16_t &kind)
{
    if (d[k] == '\n' && d[k + 1] != '\r') {
        kind = LineEndKinds::Lf;
        return 1;
    }
    if (d[k] == '\r' && d[k + 1] == '\n') {
        kind = LineEndKinds::CrLf;
        return 2;
    }
    return 0;
}

// What layOutRows counts while it writes segments straight into the table:
// values only, in an object of the walk's own whose address goes nowhere,
// so that the compiler keeps them in registers. An object that referred to
// the pass, or a store into the table that could alias the originals as far
// as the compiler knows, would have them read from memory at every segment.
struct RowCounts {
    RowCounts(const PassState &pass, std::uint64_t pos, std::int64_t budget)
        : pos(pos), budget(budget), line(pass.logicalLine), kinds(pass.lineEndKinds), state(pass.state),
          lineWidth(pass.lineWidth), widest(pass.widest)
    {
    }

    // The segment [pos, end + breakLength) of `columns`, ended by a break
    // of breakLength bytes at end, or by the row's end (0). False when the
    // walk stops: after the segment when the budget is spent or `stop` is
    // reached, before it when the table is full.
    bool append(TextLineTable &table, std::uint64_t stop, std::uint64_t end, std::size_t breakLength,
                std::int64_t columns)
    {
        if (used == room.count) {
            table.appendedInPlace(used);
            used = 0;
            room = table.room();
            if (room.count == 0) {
                full = true;
                return false;
            }
        }
        const std::uint64_t next = end + breakLength;
        TextLineOfs_t &segment = room.entries[used++];
        segment.offset = pos;
        segment.logicalLine = line;
        segment.length = std::uint16_t(next - pos);
        segment.startState = state;
        lineWidth += columns;
        state &= ~LineStartState::BeginsLogicalLine;
        if (breakLength) {
            ++line;
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            state = (state & ~LineStartState::DetectionDeferred) | LineStartState::BeginsLogicalLine;
        }
        pos = next;
        return --budget > 0 && pos < stop;
    }

    // Hands the counts back; false when the table is full.
    bool handBack(PassState &pass, TextLineTable &table, std::uint64_t &posOut, std::int64_t &budgetOut) const
    {
        table.appendedInPlace(used);
        posOut = pos;
        budgetOut = budget;
        pass.logicalLine = line;
        pass.lineEndKinds = kinds;
        pass.lineWidth = lineWidth;
        pass.widest = widest;
        pass.state = state;
        return !full;
    }

    std::uint64_t pos; // where the next segment starts
    std::int64_t budget;
    std::int32_t line;
    std::uint16_t kinds;
    std::uint16_t state;
    std::int64_t lineWidth; // of the current logical line in the segments before pos
    std::int64_t widest;
    TextLineTable::Room room;
    std::int64_t used = 0;
    bool full = false;
};

// Appends from pos on the segments that hold characters the classifier has
// nothing to say about, the most common kind by far: rows that end where
// the wrap width is reached, and the rest of a line up to a LF or CR LF.
// The bytes are taken 64 at a time, each block classified once however many
// rows it holds. Returns at the first segment that needs the walker (a tab,
// a control byte, the end of what is buffered...), false when the table is
// full.
//
// In a code of kColumnPerByte, columns are bytes; of the stops the block
// holds only those that start a character count, and a row ends one byte
// early where a two-byte character straddles its end.
template <TextCode Code>
[[gnu::noinline]] bool layOutRows(PassState &pass, const Stretch &stretch, TextLineTable &table, std::uint64_t &pos,
                                  std::int64_t &budget)
{
    if (Code == TextCode::Jis && (pass.state & LineStartState::JisKanjiMode))
        return true;
    if (Code != TextCode::Auto && pass.controlSeen)
        return true; // control bytes are characters the walker steps over
    // With a width of 1 a two-column character takes a row it overfills:
    // rows are the walker's then.
    const std::uint64_t width = std::uint64_t(pass.width);
    const bool wraps = width > 1;
    const bool controlSeen = pass.controlSeen;
    const std::uint16_t state = pass.state;
    constexpr bool kLeads = Code == TextCode::ShiftJis || Code == TextCode::Euc;
    // Breaks start below the character limit and have the byte after them
    // in reach; rows end at the limit at the latest.
    const std::uint64_t breakLimit = std::min(stretch.charLimit, stretch.end - 1);
    RowCounts rows(pass, pos, budget);
    for (std::uint64_t base = pos; base + 65 <= stretch.end; base += 64) {
        const std::uint8_t *const block = stretch.data + (base - stretch.start);
        std::uint64_t stops = scanForEvent<Code, true>(block, 0, 0, controlSeen, state);
        if (rows.pos > base)
            stops &= ~std::uint64_t(0) << (rows.pos - base); // the LF of a CR LF that began the block
        // The bytes that can lead a pair, for the parity of the run before
        // a position: taken for all of the block at once, as nearly every
        // block has a break or a row end to check.
        const std::uint64_t leads = kLeads ? detail::stopBits64<kLeadBytes<Code>>(block) : 0;
        // Whether the byte at k (in the block or just after it) is the
        // second byte of a pair: a character starts at the segment's start
        // and no stop lies between.
        auto isSecondAt = [&](std::uint64_t k) {
            const std::uint64_t start = rows.pos;
            if constexpr (kLeads) {
                if (!isTrailByte<Code>(stretch.data[k - stretch.start]))
                    return false;
                const int at = int(k - base);
                const int from = start > base ? int(start - base) : 0;
                if (at > from) {
                    const std::uint64_t before = leads & detail::lowBits(at) & ~detail::lowBits(from);
                    const int run = std::countl_one(before << (64 - at));
                    if (run < at - from || start >= base)
                        return bool(run & 1);
                } else if (start >= base) {
                    return false;
                }
            }
            return isSecondByte<Code>(stretch.data + (start - stretch.start), 0, std::size_t(k - start), state);
        };
        for (;;) {
            const std::uint64_t k = stops ? base + std::uint64_t(std::countr_zero(stops)) : base + 64;
            // The rows that fill before k.
            while (k >= rows.pos + width) {
                const std::uint64_t rowEnd = rows.pos + width;
                if (!wraps || rowEnd > stretch.charLimit)
                    return rows.handBack(pass, table, pos, budget);
                const bool straddled = isSecondAt(rowEnd);
                if (!rows.append(table, stretch.stop, rowEnd - straddled, 0, std::int64_t(width - straddled)))
                    return rows.handBack(pass, table, pos, budget);
            }
            if (!stops)
                break;
            stops &= stops - 1;
            if (k < rows.pos)
                continue; // the LF of a CR LF
            if (k >= breakLimit)
                return rows.handBack(pass, table, pos, budget);
            std::uint16_t kind = 0;
            const std::size_t breakLength = plainBreakAt(block, std::size_t(k - base), kind);
            if (!breakLength || isSecondAt(k))
                return rows.handBack(pass, table, pos, budget);
            rows.kinds |= kind;
            if (!rows.append(table, stretch.stop, k, breakLength, std::int64_t(k - rows.pos)))
                return rows.handBack(pass, table, pos, budget);
        }
    }
    return rows.handBack(pass, table, pos, budget);
}

// The same for UTF-8: the blocks follow each other from pos on, each
// ending before a sequence that runs past it, and in a stretch without
// events a character takes a column for each of its bytes but the third.
template <typename Popcount>
[[gnu::always_inline]] inline bool layOutUtf8Rows(PassState &pass, const Stretch &stretch, TextLineTable &table,
                                                  std::uint64_t &posOut, std::int64_t &budgetOut)
{
    const int width = pass.width;
    if (pass.controlSeen || width <= 1)
        return true;
    const std::uint64_t breakLimit = std::min(stretch.charLimit, stretch.end - 1);
    const std::uint64_t entry = posOut;
    RowCounts rows(pass, entry, budgetOut);
    int columns = 0; // of the current segment, before the block
    // A block needs the two bytes after it for the checks of a break or an
    // EF lead at its end.
    for (std::uint64_t base = entry; base + 66 <= stretch.end;) {
        const std::uint8_t *const block = stretch.data + (base - stretch.start);
        const detail::Utf8RunBlock masks = detail::classifyUtf8Run(block, base == entry);
        // Computed, not branched on: where a block ends varies from block
        // to block in most text that is not ASCII.
        const int usable = block[63] >= 0xC0 ? 63 : block[62] >= 0xE0 ? 62 : 64;
        // An event from there on: the bytes before need not end a character.
        const bool unsureEnd = usable < 64 && (masks.events >> usable) != 0;
        // Where the current segment's bytes in the block begin: past 0 when
        // it started in the block, 1 after a CR LF split by the block start.
        int from = rows.pos > base ? int(rows.pos - base) : 0;
        std::uint64_t events = masks.events & detail::lowBits(usable) & ~detail::lowBits(from);
        bool goOn = true;
        while (from < usable) {
            const int e = events ? std::countr_zero(events) : usable;
            // A lead just before the event, which may cut its sequence short
            // or belong to it, or an unsure end: the classifier decides what
            // that makes.
            if (e < usable ? (e - 1 >= from && block[e - 1] >= 0xC0) || (e - 2 >= from && block[e - 2] >= 0xE0)
                           : unsureEnd) {
                goOn = false;
                break;
            }
            const std::uint64_t range = detail::lowBits(e) & ~detail::lowBits(from);
            const int run = e - from - Popcount::count(masks.third & range);
            const int room = width - columns;
            if (run >= room) {
                // The row fills before e: at the first column past it, or
                // one byte before for a lead's second column.
                int rowEnd = e;
                int rowColumns = width;
                if (run > room) {
                    const int past = detail::nthSetBit(~masks.third & range, room);
                    const bool secondColumn = (block[past] & 0xC0) == 0x80;
                    rowEnd = past - int(secondColumn);
                    rowColumns = width - int(secondColumn);
                }
                if (base + std::uint64_t(rowEnd) > stretch.charLimit
                    || !rows.append(table, stretch.stop, base + std::uint64_t(rowEnd), 0, rowColumns)) {
                    goOn = false;
                    break;
                }
                from = rowEnd;
                columns = 0;
                continue;
            }
            if (e == usable) {
                columns += run;
                break;
            }
            std::uint16_t kind = 0;
            const std::size_t breakLength = plainBreakAt(block, std::size_t(e), kind);
            if (!breakLength) {
                if (block[e] == 0xEF && detail::isPlainUtf8Ef(block + e)) {
                    events &= events - 1; // a wide character like the others
                    continue;
                }
                goOn = false;
                break;
            }
            const std::uint64_t k = base + std::uint64_t(e);
            if (k >= breakLimit) {
                goOn = false;
                break;
            }
            rows.kinds |= kind;
            if (!rows.append(table, stretch.stop, k, breakLength, columns + run)) {
                goOn = false;
                break;
            }
            columns = 0;
            from = e + int(breakLength);
            events &= ~detail::lowBits(std::min(from, 64));
        }
        if (!goOn)
            break;
        base += std::uint64_t(usable);
    }
    return rows.handBack(pass, table, posOut, budgetOut);
}

struct SoftwarePopcount {
    static int count(std::uint64_t x) { return detail::popcount64(x); }
};

#if defined(__x86_64__) && !defined(__POPCNT__)
// Every break counts bits: with the instruction where the processor has
// it, as nearly every x86-64 does, although the build may not assume it.
#define VEXO_LAYOUT_POPCNT_CLONE 1
struct HardwarePopcount {
    static int count(std::uint64_t x) { return __builtin_popcountll(x); }
};

[[gnu::target("popcnt"), gnu::noinline]] bool layOutUtf8RowsPopcnt(PassState &pass, const Stretch &stretch,
                                                                    TextLineTable &table, std::uint64_t &pos,
                                                                    std::int64_t &budget)
{
    return layOutUtf8Rows<HardwarePopcount>(pass, stretch, table, pos, budget);
}
#endif

template <>
[[gnu::noinline]] bool layOutRows<TextCode::Utf8>(PassState &pass, const Stretch &stretch, TextLineTable &table,
                                                   std::uint64_t &pos, std::int64_t &budget)
{
#if defined(VEXO_LAYOUT_POPCNT_CLONE)
    if (pass.hardwarePopcount)
        return layOutUtf8RowsPopcnt(pass, stretch, table, pos, budget);
#endif
    return layOutUtf8Rows<SoftwarePopcount>(pass, stretch, table, pos, budget);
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
            if (!layOutRows<Code>(pass, stretch, table, pos, budget))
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

std::uint64_t TextLayoutPass::windowStartFor(std::uint64_t offset, int wrapWidth, std::uint64_t size)
{
    constexpr std::uint64_t kStep = kWindowSize - kWindowGranularity;
    const std::uint64_t margin = std::max<std::uint64_t>(std::clamp(wrapWidth, 1, kMaxWrapWidth), kWindowTail);
    const std::uint64_t firstStop = kWindowSize - margin;
    const std::uint64_t window = offset < firstStop ? 0 : (offset - firstStop) / kStep + 1;
    const std::uint64_t last = size <= kWindowSize ? 0 : (size - kWindowSize + kStep - 1) / kStep;
    return std::min(window, last) * kStep;
}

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
    std::uint64_t pos = m_input.startOffset;
    bool stopped = false;
    std::int64_t sincePublish = 0;
    std::uint64_t nextCheck = pos + kReadStep;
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

    while (pos < data.fileEnd() && end == LayoutEnd::Complete && !stopped) {
        const std::uint64_t windowStart = windowStartFor(pos, pass.width, data.fileEnd());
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
            if (pos >= m_input.stopOffset || m_table.appendedCount() >= m_input.segmentLimit) {
                stopped = true;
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
            // A pass over a region ends at its stop and its count of segments.
            stretch.stop = std::min<std::uint64_t>(stretch.stop, m_input.stopOffset);
            const std::int64_t granted = std::min<std::int64_t>(kPublishEvery - sincePublish,
                                                                m_input.segmentLimit - m_table.appendedCount());
            std::int64_t budget = granted;
            const StretchEnd stretchEnd = layOutStretch(pass, stretch, m_table, pos, budget);
            sincePublish += granted - budget;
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
