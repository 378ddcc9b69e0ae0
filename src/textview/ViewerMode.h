#pragma once

#include <cstdint>

namespace vexo {

// How the viewer shows a document. Stored in the settings file and the
// per-file history. Auto decides text or binary when the document is first
// shown: binary once a control character has been met.
enum class ViewerMode : std::int16_t {
    Auto = 0,
    Text = 1,
    Binary = 2,
};

} // namespace vexo
