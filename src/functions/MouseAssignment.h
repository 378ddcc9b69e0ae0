#pragma once

#include "functions/FunctionCode.h"
#include "functions/WindowKind.h"

namespace vexo {

struct MouseSettings;

// What one turn of the wheel does in a window.
struct WheelResult {
    enum class Action { ScrollVertical, ScrollHorizontal, RunFunction, Nothing };
    Action action = Action::Nothing;
    // Scrolling: lines, positive down or right. RunFunction: how many times
    // code runs (one per notch).
    int amount = 0;
    FunctionCode code = 0;

    bool operator==(const WheelResult &) const = default;
};

// What the middle button does in a window.
struct MiddleButtonResult {
    enum class Action { Nothing, ParentDirectory, RefreshBothPanes, RunFunction };
    Action action = Action::Nothing;
    FunctionCode code = 0;

    bool operator==(const MiddleButtonResult &) const = default;
};

// The wheel and middle-button settings turned into actions. The modifiers
// pick the wheel setting (Shift, Ctrl, Shift+Ctrl; none scrolls, except in
// the image viewer, which has a setting for it); paging, zooming and image
// steps come back as function codes for the window's dispatcher, so their
// conditions and sounds apply. Pure functions.
class MouseAssignment {
public:
    // Wheel actions: 0 scroll, 1 page (image viewer: previous/next image),
    // 2 zoom, 3 scroll horizontally, 4 nothing.
    enum WheelSetting { Scroll = 0, Page = 1, Zoom = 2, ScrollHorizontally = 3, NoAction = 4 };

    // notches > 0 when the wheel turns away from the user. Preview windows
    // have no setting: their wheel scrolls.
    static WheelResult wheel(const MouseSettings &settings, WindowKind kind, int modifiers, int notches);
    static MiddleButtonResult middleButton(const MouseSettings &settings, WindowKind kind);
};

} // namespace vexo
