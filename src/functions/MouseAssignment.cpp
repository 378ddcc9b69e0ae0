#include "functions/MouseAssignment.h"

#include "functions/KeyCode.h"
#include "functions/MouseSettings.h"

#include <cstdlib>

namespace vexo {

WheelResult MouseAssignment::wheel(const MouseSettings &settings, WindowKind kind, int modifiers, int notches)
{
    WheelResult result;
    if (notches == 0)
        return result;
    const bool shift = modifiers & KeyModifier::Shift;
    const bool ctrl = modifiers & KeyModifier::Ctrl;
    int setting = Scroll;
    int lines = 1;
    switch (kind) {
    case WindowKind::Dir:
        setting = shift && ctrl ? settings.dirWheelFuncShiftCtrl
            : shift             ? settings.dirWheelFuncShift
            : ctrl              ? settings.dirWheelFuncCtrl
                                : int(Scroll);
        lines = settings.dirWheelScroll;
        break;
    case WindowKind::Text:
        setting = shift && ctrl ? settings.textWheelFuncShiftCtrl
            : shift             ? settings.textWheelFuncShift
            : ctrl              ? settings.textWheelFuncCtrl
                                : int(Scroll);
        lines = settings.textWheelScroll;
        break;
    case WindowKind::Graph:
        setting = shift && ctrl ? settings.graphWheelFuncShiftCtrl
            : shift             ? settings.graphWheelFuncShift
            : ctrl              ? settings.graphWheelFuncCtrl
                                : settings.graphWheelFunc;
        break;
    case WindowKind::Preview:
        break;
    }

    const bool away = notches > 0;
    const int count = std::abs(notches);
    switch (setting) {
    case Scroll:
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
        const bool zoomIn = away != bool(settings.mouseOpt & MouseOptBit::ReverseWheelZoom);
        result = {WheelResult::Action::RunFunction, count, FunctionCode(zoomIn ? FunctionNumber::ZoomIn : FunctionNumber::ZoomOut)};
        break;
    }
    default:
        break;
    }
    return result;
}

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
