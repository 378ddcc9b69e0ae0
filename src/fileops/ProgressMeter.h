#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// The progress display of a long copy: the bar's range and position and,
// at most once a second, the rate text "%s/s (Ave.%s/s) %02d:%02ds" (the
// rate since the last text, the average since the file started, the time
// left at that average). Counts arrive shifted right by `shift` so that
// they fit the bar's 32-bit range; rates are computed on the bytes shifted
// back. Times are milliseconds of a steady clock the caller reads; plain
// arithmetic with no clock or window of its own.
class ProgressMeter {
public:
    static constexpr std::int64_t kTextIntervalMs = 1000;

    // The shift that makes total fit a 31-bit range: 0 below 2^31, else the
    // position of total's highest bit minus 30.
    static int shiftFor(std::int64_t total);

    // A file starts: the range becomes 0..total, the clock starts.
    void start(std::int64_t nowMs, std::int64_t total, int shift);
    // The file has reached done (shifted as the total). The text when more
    // than a second passed since the last one and some bytes moved (before
    // any have, there is no rate to tell the time left by).
    std::optional<QString> advance(std::int64_t nowMs, std::int64_t done);

    int maximum() const { return m_maximum; }
    int position() const { return m_position; }

private:
    std::int64_t bytesOf(std::int64_t count) const;

    int m_shift = 0;
    int m_extraShift = 0; // counts a caller did not shift enough
    std::int64_t m_total = 0;
    std::int64_t m_startMs = 0;
    std::int64_t m_lastTextMs = 0;
    std::int64_t m_lastTextDone = 0;
    int m_maximum = 0;
    int m_position = 0;
};

} // namespace vexo
