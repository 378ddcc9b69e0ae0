/*
 * Maps a wheel turn or a middle-button press to a result value for the caller to carry out;
 * nothing here scrolls, runs a function or keeps state. For the wheel, the window kind and the
 * held modifiers select a setting, and that setting together with the turn direction fills in the
 * result. The middle button goes straight from window kind and setting to a result. A setting
 * without a case yields Nothing.
 */
#include "functions/MouseAssignment.h"

#include "functions/KeyCode.h"
#include "functions/MouseSettings.h"

#include <cstdlib>

namespace vexo {

namespace {

// The setting for the modifiers held: Shift+Ctrl, Shift, Ctrl, or none.
int settingFor(int modifiers, int plain, int shift, int ctrl, int shiftCtrl)
{
    // Bits other than Shift and Ctrl do not affect the choice.
    const bool withShift = modifiers & KeyModifier::Shift;
    const bool withCtrl = modifiers & KeyModifier::Ctrl;
    return withShift && withCtrl ? shiftCtrl : withShift ? shift : withCtrl ? ctrl : plain;
}

} // namespace

WheelResult MouseAssignment::wheel(const MouseSettings &settings, WindowKind kind, int modifiers, int notches)
{
    WheelResult result;
    if (notches == 0)
        return result;
    // Preview ends up with these defaults, and Graph keeps lines at 1 because it reads no scroll
    // amount.
    int setting = Scroll;
    int lines = 1;
    switch (kind) {
    case WindowKind::Dir:
        setting = settingFor(modifiers, Scroll, settings.dirWheelFuncShift, settings.dirWheelFuncCtrl,
                             settings.dirWheelFuncShiftCtrl);
        lines = settings.dirWheelScroll;
        break;
    case WindowKind::Text:
        setting = settingFor(modifiers, Scroll, settings.textWheelFuncShift, settings.textWheelFuncCtrl,
                             settings.textWheelFuncShiftCtrl);
        lines = settings.textWheelScroll;
        break;
    case WindowKind::Graph:
        setting = settingFor(modifiers, settings.graphWheelFunc, settings.graphWheelFuncShift, settings.graphWheelFuncCtrl,
                             settings.graphWheelFuncShiftCtrl);
        break;
    case WindowKind::Preview:
        break;
    }

    const bool away = notches > 0;
    const int count = std::abs(notches);
    switch (setting) {
    case Scroll:
        // Away from the user is up, hence negative: 2 notches away at 3 lines per notch give -6,
        // the same turn towards the user gives 6.
        result = {WheelResult::Action::ScrollVertical, (away ? -count : count) * lines, 0};
        break;
    case ScrollHorizontally:
        result = {WheelResult::Action::ScrollHorizontal, (away ? -count : count) * lines, 0};
        break;
    case Page:
        if (kind == WindowKind::Graph)
            result.code = away ? FunctionNumber::ShowPreviousGraphic : FunctionNumber::ShowNextGraphic;
        else
            result.code = away ? FunctionNumber::PageUp : FunctionNumber::PageDown;
        result.action = WheelResult::Action::RunFunction;
        result.amount = count;
        break;
    case Zoom: {
        // != works as an exclusive or: turning away zooms in while ReverseWheelZoom is clear and
        // zooms out once it is set.
        const bool zoomIn = away != bool(settings.mouseOpt & MouseOptBit::ReverseWheelZoom);
        result = {WheelResult::Action::RunFunction, count, FunctionCode(zoomIn ? FunctionNumber::ZoomIn : FunctionNumber::ZoomOut)};
        break;
    }
    // NoAction and numbers outside the enum leave the default result, which does nothing.
    default:
        break;
    }
    return result;
}

// The same value differs by window kind: 1 is the parent folder in Dir, a refresh in Text and
// fit-in-window in Graph.
MiddleButtonResult MouseAssignment::middleButton(const MouseSettings &settings, WindowKind kind)
{
    using Action = MiddleButtonResult::Action;
    switch (kind) {
    case WindowKind::Dir:
        if (settings.dirMButtonFunc == 1)
            return {Action::ParentDirectory, 0};
        if (settings.dirMButtonFunc == 2)
            return {Action::RefreshBothPanes, 0};
        break;
    case WindowKind::Text:
        if (settings.textMButtonFunc == 1)
            return {Action::RunFunction, FunctionNumber::Refresh};
        if (settings.textMButtonFunc == 2)
            return {Action::RunFunction, FunctionNumber::ToggleFitInWindow};
        break;
    case WindowKind::Graph:
        if (settings.graphMButtonFunc == 1)
            return {Action::RunFunction, FunctionNumber::ToggleFitInWindow};
        break;
    case WindowKind::Preview:
        break;
    }
    return {};
}

} // namespace vexo
