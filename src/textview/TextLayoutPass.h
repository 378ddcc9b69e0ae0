#pragma once

#include "textview/LayoutEnd.h"
#include "textview/LineStartState.h"
#include "textview/TextCode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vexo {

class TextLineTable;
class TextSource;

// What a pass reports while it runs: written by the pass, read by the
// document from any thread.
struct LayoutShared {
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> running{false};
    std::atomic<std::int16_t> textCode{0};
    std::atomic<std::uint16_t> lineEndKinds{0};
    std::atomic<bool> hasControlCharacters{false};
    std::atomic<std::int32_t> widestLine{0};
    std::atomic<char> kanjiInFinal{'B'};
    std::atomic<char> kanjiOutFinal{'J'};
    std::atomic<LayoutEnd> end{LayoutEnd::Complete};
    std::atomic<int> readError{0};
    std::atomic<std::uint64_t> laidOutBytes{0};
};

struct LayoutPassInput {
    std::uint64_t size = 0;
    int wrapWidth = 10000; // clamped to 1..10000 by the pass
    int tabSize = 8;
    TextCode startCode = TextCode::Auto;
    int unknownTextCode = 1;

    // Where the pass starts: offset 0 for the whole file, or any segment
    // start with the state and logical line in force there (a segment of
    // the table, or a line start found apart from it). The windows fall
    // where a pass from 0 puts them, so the segments are the same.
    std::uint64_t startOffset = 0;
    std::uint16_t startState = LineStartState::BeginsLogicalLine;
    std::int32_t startLine = 0;
    // Where it stops early: before the first segment at or beyond
    // stopOffset, or once it has appended segmentLimit segments.
    std::uint64_t stopOffset = UINT64_MAX;
    std::int64_t segmentLimit = INT64_MAX;
};

// One layout pass: cuts the document into line segments of at most the wrap
// width in columns and appends them to the table, detecting the text code
// on the way when it starts automatic. Runs on a worker thread of its own;
// the table, the source and the shared state must outlive it.
//
// The file is walked in windows of 16 MB that start at a 1 MB boundary; no
// segment spans two windows, so a segment may end early at a window end,
// but a character (or CR LF) is never cut there: the last few bytes of a
// window are left to the next one. A file is read in 1 MB steps into a
// small buffer that always holds a whole segment ahead.
//
// A segment never exceeds 65535 bytes: only zero-column runs (JIS escapes,
// byte-order marks) could make it longer, and they are cut there.
class TextLayoutPass {
public:
    static constexpr std::uint64_t kWindowSize = 0x1000000;
    static constexpr std::uint64_t kWindowGranularity = 0x100000;
    static constexpr int kMaxWrapWidth = 10000;
    static constexpr std::size_t kMaxSegmentBytes = 65535;

    // notify(finished) is called on the pass's thread at most every 50 ms
    // while it runs and once at its end.
    TextLayoutPass(const TextSource &source, const LayoutPassInput &input, TextLineTable &table,
                   LayoutShared &shared, std::function<void(bool finished)> notify);

    void run();

    // The start of the window in which a pass over a file of size bytes
    // lays out the segment that starts at offset. Each window but the last
    // takes no segment within max(W, 8) bytes of its end, and the next one
    // starts at the 1 MB boundary below where the last segment ended:
    // windows start every 15 MB, wherever the segments fall.
    static std::uint64_t windowStartFor(std::uint64_t offset, int wrapWidth, std::uint64_t size);

private:
    const TextSource &m_source;
    LayoutPassInput m_input;
    TextLineTable &m_table;
    LayoutShared &m_shared;
    std::function<void(bool)> m_notify;
};

} // namespace vexo
