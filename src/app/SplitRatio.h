#pragma once

#include <cstdint>

namespace vexo {

// The proportion of one split bar as the settings keep it: the first part
// gets ratio / ratioMax of the room ([Layout] HRatio/HRatioMax for the
// columns, VRatio/VRatioMax for the log row). The values stay in pixels of
// the last real change of the bar, so resizing the window keeps the
// proportion and rounding never creeps into it. Plain arithmetic, 64-bit
// inside: a stored ratio of a million times a wide window does not
// overflow.
class SplitRatio {
public:
    // As set(ratio, ratioMax - ratio): a ratio beyond its maximum gives the
    // whole room to the first part, a negative one none.
    SplitRatio(std::int64_t ratio, std::int64_t ratioMax);

    // ratio = max(first, 0), ratioMax = ratio + max(second, 0), 1 when that
    // is 0:
    //   (1, 1) => 1/2,  (1, 0) => 1/1,  (0, 1) => 0/1,  (0, 0) => 0/1,
    //   (-5, 3) => 0/3,  (5, -3) => 5/5
    void set(std::int64_t first, std::int64_t second);

    // The first part's size of total, rounded to the nearest pixel:
    //   1/3 of 100 => 33,  1/2 of 101 => 51,  0/1 => 0
    int firstSize(int total) const;

    // Takes the sizes of a bar the user moved as the new ratio, unless they
    // differ from it by 2 pixels or less (rounding) or the room is 32
    // pixels or less (a window being made). True when the ratio changed.
    bool capture(int first, int second);

    int ratio() const { return int(m_ratio); }
    int ratioMax() const { return int(m_ratioMax); }

private:
    std::int64_t m_ratio = 1;
    std::int64_t m_ratioMax = 2;
};

} // namespace vexo
