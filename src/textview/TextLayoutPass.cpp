#include "textview/TextLayoutPass.h"

#include "textview/LineEndKinds.h"
#include "textview/LineStartState.h"
#include "textview/TextCodeDetector.h"
#include "textview/TextLineTable.h"
#include "textview/TextSource.h"
#include "textview/detail/ByteScan.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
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

// The bytes ahead of the pass. A document in memory is its own buffer; a
// file is read in steps into a buffer that keeps what is not yet laid out.
class ReadAhead {
public:
    ReadAhead(const TextSource &source, std::uint64_t size) : m_source(source), m_fileEnd(size)
    {
        if (const std::uint8_t *block = source.memory()) {
            m_data = block;
            m_end = size;
        }
    }

    // Makes the bytes up to want (or the file end) available from pos on,
    // pos never going back. False when a read failed (error() says why);
    // fileEnd() is smaller afterwards when the file turned out shorter.
    bool ensure(std::uint64_t pos, std::uint64_t want)
    {
        want = std::min(want, m_fileEnd);
        if (m_end >= want)
            return true;
        if (!m_buffer) {
            m_buffer.reset(new (std::nothrow) std::uint8_t[kReadStep + kLookahead]);
            if (!m_buffer) {
                m_error = ENOMEM;
                return false;
            }
            m_data = m_buffer.get();
            m_start = m_end = pos;
        }
        const std::size_t keep = std::size_t(m_end - pos);
        std::memmove(m_buffer.get(), m_buffer.get() + (pos - m_start), keep);
        m_start = pos;
        const std::size_t room = std::size_t(std::min<std::uint64_t>(kReadStep + kLookahead - keep, m_fileEnd - m_end));
        Result<std::size_t> got = m_source.read(m_end, m_buffer.get() + keep, room);
        if (!got) {
            m_error = got.error().errorCode;
            return false;
        }
        m_end += *got;
        if (*got < room)
            m_fileEnd = m_end; // another program made the file shorter
        return true;
    }

    const std::uint8_t *at(std::uint64_t pos) const { return m_data + (pos - m_start); }
    std::uint64_t end() const { return m_end; }
    std::uint64_t fileEnd() const { return m_fileEnd; }
    int error() const { return m_error; }

private:
    const TextSource &m_source;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    const std::uint8_t *m_data = nullptr;
    std::uint64_t m_start = 0; // file offset of m_data[0]
    std::uint64_t m_end = 0;   // file offset after the last byte held
    std::uint64_t m_fileEnd;
    int m_error = 0;
};

bool isTab(CharClass c)
{
    return c == CharClass::Tab || c == CharClass::Utf16Tab;
}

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
};

// The segment being built: its bytes from d on, available of them in the
// window, characters starting only below startLimit.
struct SegmentWalk {
    const std::uint8_t *d;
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

// Walks characters of the segment with the classifier of Code (Auto: the
// detector's) until the segment is complete (true) or the code changed
// under it (false: the caller goes on with the new one). A committed code
// calls its classifier directly, sparing the detector's dispatch on every
// character; the detector still sees every control character, which may
// switch the code, until it has met one.
template <TextCode Code>
bool walkSegment(PassState &pass, SegmentWalk &w)
{
    constexpr bool kByteCode = Code != TextCode::Utf16Le && Code != TextCode::Utf16Be;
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
        if constexpr (kByteCode) {
            const std::uint8_t b = d[i];
            // Runs of one-column bytes, the bulk of most text, are stepped
            // over sixteen at a time; they are Single (or, once the detector
            // has met one, Control) in every byte code.
            if (b < 0x80 && !(Code == TextCode::Jis && (state & LineStartState::JisKanjiMode))
                && (b >= 0x20 || (pass.controlSeen && !detail::stopsAt(detail::ByteStop::NotOneColumn, b)))) {
                const std::size_t runLimit = std::min(startLimit, i + std::size_t(width - columns));
                const std::size_t runEnd = pass.controlSeen
                                               ? detail::scanBytes<detail::ByteStop::NotOneColumn>(d, i, runLimit)
                                               : detail::scanBytes<detail::ByteStop::NotPrintable>(d, i, runLimit);
                columns += int(runEnd - i);
                i = runEnd;
                continue;
            }
        }
        if constexpr (kByteCode && Code != TextCode::Auto && Code != TextCode::Jis) {
            // Runs of multi-byte characters: while every character has all
            // its bytes in sight, the classifier needs no count of what is
            // available and the loop no more than the columns.
            // Past the last of these limits a character could pass the
            // window's end or the largest segment.
            const std::size_t runLimit = std::min(
                {startLimit, available > kWindowTail ? available - kWindowTail : 0, kMaxSegmentBytes - kWindowTail});
            if (d[i] >= 0x80 && i < runLimit) {
                bool full = false;
                bool zeroColumns = false;
                while (i < runLimit && d[i] >= 0x80) {
                    const ClassifiedChar c = classifyAs<Code>(d + i, kWindowTail, state);
                    const int charWidth = charColumns(c.charClass);
                    if (charWidth == 0) {
                        zeroColumns = true; // a byte-order mark: the general path below
                        break;
                    }
                    if (charWidth == 2 && width > 1 && columns + 2 > width) {
                        full = true;
                        break;
                    }
                    columns += charWidth;
                    i += c.length;
                    if (columns >= width)
                        break;
                }
                if (full)
                    break;
                if (!zeroColumns)
                    continue; // the loop head decides, and the general path takes a character at a limit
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
    std::int64_t lineWidth = 0; // a line without breaks can be wider than 2^31 columns
    std::int64_t widest = 0;
    LayoutEnd end = LayoutEnd::Complete;
    bool shrank = false;

    ReadAhead data(m_source, m_input.size);
    std::uint64_t pos = m_input.startOffset;
    bool stopped = false;
    std::int64_t sincePublish = 0;
    std::uint64_t nextCheck = pos + kReadStep;
    Clock::time_point lastNotify = Clock::now();

    auto publish = [&] {
        m_shared.laidOutBytes.store(pos, std::memory_order_relaxed);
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
            SegmentWalk walk;
            walk.d = data.at(pos);
            walk.available = std::size_t(std::min(data.end(), windowEnd) - pos);
            walk.startLimit = std::size_t(std::min<std::uint64_t>(charLimit - pos, kMaxSegmentBytes));
            if (pos == 0)
                pass.detector.applyByteOrderMark(walk.d, walk.available);

            TextLineOfs_t segment{pos, pass.logicalLine, 0, pass.state};
            pass.state &= ~LineStartState::BeginsLogicalLine;
            walkSegment(pass, walk);
            segment.length = std::uint16_t(walk.i);

            lineWidth += walk.columns;
            if (walk.broken) {
                if (lineWidth > widest) {
                    widest = lineWidth;
                    m_shared.widestLine.store(std::int32_t(std::min<std::int64_t>(widest, INT32_MAX)),
                                              std::memory_order_relaxed);
                }
                lineWidth = 0;
                pass.state = (pass.state & ~LineStartState::DetectionDeferred) | LineStartState::BeginsLogicalLine;
                if (pass.lineEndKinds != m_shared.lineEndKinds.load(std::memory_order_relaxed))
                    m_shared.lineEndKinds.store(pass.lineEndKinds, std::memory_order_relaxed);
            }
            if (pass.detector.code() != committed) {
                committed = pass.detector.code();
                m_shared.textCode.store(std::int16_t(committed), std::memory_order_relaxed);
            }
            if (!m_table.append(segment)) {
                end = LayoutEnd::TooManySegments;
                break;
            }
            pos += walk.i;
            if (++sincePublish >= kPublishEvery || pos >= nextCheck)
                publish();
        }
    }
    if (end == LayoutEnd::Complete && shrank)
        end = LayoutEnd::FileShrank;

    m_shared.laidOutBytes.store(pos, std::memory_order_relaxed);
    m_table.publish();
    m_shared.end.store(end, std::memory_order_release);
    m_notify(true);
    m_shared.running.store(false, std::memory_order_release);
    m_table.wakeWaiters();
}

} // namespace vexo
