#pragma once

namespace vexo {

// What compare marking marks: one choice for the names both panes hold and
// one for the names only this pane holds.
struct CompareChoice {
    enum class SameName { Newer, Older, SameTime, SameSize, All, None };
    SameName sameName = SameName::Newer;
    bool markNew = true;

    bool operator==(const CompareChoice &) const = default;
};

} // namespace vexo
