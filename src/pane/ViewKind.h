#pragma once

namespace vexo {

// What the main frame shows (its ShowView kinds).
enum class ViewKind {
    Panes = 0,
    Text = 1,
    Image = 2,
    Preview = 3,
    MessageLog = 4,
    // The viewer still present (text, else image, else preview), else the
    // panes: where a log session returns to.
    StillPresent = 5,
};

} // namespace vexo
