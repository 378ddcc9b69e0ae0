#pragma once

#include "fileops/DateFields.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// A check box that stands for several entries: set on all, on none, or on
// some (then it leaves each entry as it is).
enum class TriState : std::uint8_t { Off, On, Mixed };

// What the attribute dialog shows at first.
struct AttributeRequest {
    bool changeAttributes = false; // the two groups checked at first
    bool changeTime = false;
    TriState readOnly = TriState::Off;
    TriState hidden = TriState::Off;
    TriState system = TriState::Off; // shown only: devices, FIFOs and sockets
    DateFields written;              // of the first selected entry
    DateFields accessed;
    DateFields created;              // shown only: Linux cannot set it
    // The details of the one entry changed ("" for several).
    QString details;
    // That entry's name, to say what a change of hidden renames it to
    // ("" for several).
    QString singleName;
};

// What the user chose.
struct AttributeAnswer {
    bool changeAttributes = false;
    bool changeTime = false;
    TriState readOnly = TriState::Mixed; // Mixed: each entry keeps its own
    TriState hidden = TriState::Mixed;
    DateFields written;
    std::optional<DateFields> accessed; // none: access times stay
};

} // namespace vexo
