/*
 * Copies the mouse-related keys between AppSettings and a plain value struct, so that they can be
 * edited and compared apart from the live settings. from reads them in, applyTo puts them back,
 * and save also writes the settings out. The two copy lists mirror each other: a field added to
 * one belongs in the other too, or its value is lost on the way in or out.
 */
#include "functions/MouseSettings.h"

#include "settings/AppSettings.h"

namespace vexo {

// Each default of the struct is overwritten here, so the defaults matter only for an instance made
// without this call.
MouseSettings MouseSettings::from(const AppSettings &settings)
{
    MouseSettings values;
    values.dirWheelScroll = settings.Dir.WheelScroll;
    values.dirWheelFuncShift = settings.Dir.WheelFuncShift;
    values.dirWheelFuncCtrl = settings.Dir.WheelFuncCtrl;
    values.dirWheelFuncShiftCtrl = settings.Dir.WheelFuncShiftCtrl;
    values.dirMButtonFunc = settings.Dir.MButtonFunc;
    values.textWheelScroll = settings.Text.WheelScroll;
    values.textWheelFuncShift = settings.Text.WheelFuncShift;
    values.textWheelFuncCtrl = settings.Text.WheelFuncCtrl;
    values.textWheelFuncShiftCtrl = settings.Text.WheelFuncShiftCtrl;
    values.textMButtonFunc = settings.Text.MButtonFunc;
    values.textBlockModeShiftKey = settings.Text.BlockModeShiftKey;
    values.graphWheelFunc = settings.Graph.WheelFunc;
    values.graphWheelFuncShift = settings.Graph.WheelFuncShift;
    values.graphWheelFuncCtrl = settings.Graph.WheelFuncCtrl;
    values.graphWheelFuncShiftCtrl = settings.Graph.WheelFuncShiftCtrl;
    values.graphMButtonFunc = settings.Graph.MButtonFunc;
    values.mouseOpt = settings.Option.MouseOpt;
    return values;
}

// Changes the object in memory only. MouseOpt is replaced as a whole, including bits the caller
// never touched.
void MouseSettings::applyTo(AppSettings &settings) const
{
    settings.Dir.WheelScroll = dirWheelScroll;
    settings.Dir.WheelFuncShift = dirWheelFuncShift;
    settings.Dir.WheelFuncCtrl = dirWheelFuncCtrl;
    settings.Dir.WheelFuncShiftCtrl = dirWheelFuncShiftCtrl;
    settings.Dir.MButtonFunc = dirMButtonFunc;
    settings.Text.WheelScroll = textWheelScroll;
    settings.Text.WheelFuncShift = textWheelFuncShift;
    settings.Text.WheelFuncCtrl = textWheelFuncCtrl;
    settings.Text.WheelFuncShiftCtrl = textWheelFuncShiftCtrl;
    settings.Text.MButtonFunc = textMButtonFunc;
    settings.Text.BlockModeShiftKey = textBlockModeShiftKey;
    settings.Graph.WheelFunc = graphWheelFunc;
    settings.Graph.WheelFuncShift = graphWheelFuncShift;
    settings.Graph.WheelFuncCtrl = graphWheelFuncCtrl;
    settings.Graph.WheelFuncShiftCtrl = graphWheelFuncShiftCtrl;
    settings.Graph.MButtonFunc = graphMButtonFunc;
    settings.Option.MouseOpt = mouseOpt;
}

// The values are applied before the write, so they stay in settings even when the write fails and
// the Result reports an error.
Result<void> MouseSettings::save(AppSettings &settings) const
{
    applyTo(settings);
    return settings.write();
}

} // namespace vexo
