#pragma once

#include "functions/FunctionCode.h"
#include "functions/KeyCode.h"
#include "functions/WindowKind.h"

#include <span>

namespace vexo {

struct KeyBinding {
    KeyCode key;
    FunctionCode code;
};

// The built-in key maps of each window kind, in the order they are
// assigned; the settings file overrides single keys.
namespace DefaultKeyMaps {
std::span<const KeyBinding> of(WindowKind kind);
} // namespace DefaultKeyMaps

} // namespace vexo
