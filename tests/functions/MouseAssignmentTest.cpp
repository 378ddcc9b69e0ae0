/*
 * Checks which action a wheel turn or a middle click gives in each kind of window, and that the
 * mouse settings survive the way through the application settings and an INI file. MouseAssignment
 * is called with plain values and returns a result to compare, so no window or event is needed.
 */
#include "functions/MouseAssignment.h"
#include "functions/MouseSettings.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(MouseAssignmentTest, WheelModifiersPickTheAction)
{
    using Action = WheelResult::Action;
    // Fields that custom leaves alone keep their defaults, so its rows depend on both.
    MouseSettings defaults;
    MouseSettings custom;
    custom.dirWheelScroll = 3;
    custom.dirWheelFuncShift = 4;
    custom.textWheelFuncCtrl = 3;
    custom.graphWheelFunc = 2;
    custom.mouseOpt = MouseOptBit::ReverseWheelZoom;
    struct Row {
        const char *name;
        const MouseSettings &settings;
        WindowKind kind;
        // Bits, as the rows use them: 1 is Shift, 2 is Ctrl, 4 is Alt, and 3 is Shift with Ctrl.
        int modifiers;
        int notches;
        WheelResult expected;
    };
    // Scrolling turns the sign round and multiplies by the step: -1 notch with a step of 3 gives 3
    // lines down. For a function the sign picks the code and the amount is the number of runs, so
    // -3 with Shift runs function 5 three times. ReverseWheelZoom swaps codes 45 and 46. Zero
    // notches give Nothing even where Shift has a function.
    const Row rows[] = {
        {"dir-plain-scrolls-up", defaults, WindowKind::Dir, 0, 2, {Action::ScrollVertical, -2, 0}},
        {"dir-plain-scrolls-by-the-step", custom, WindowKind::Dir, 0, -1, {Action::ScrollVertical, 3, 0}},
        {"dir-alt-alone-scrolls", defaults, WindowKind::Dir, 4, 1, {Action::ScrollVertical, -1, 0}},
        {"dir-shift-pages-up", defaults, WindowKind::Dir, 1, 1, {Action::RunFunction, 1, 4}},
        {"dir-shift-pages-down", defaults, WindowKind::Dir, 1, -3, {Action::RunFunction, 3, 5}},
        {"dir-shift-set-to-nothing", custom, WindowKind::Dir, 1, 1, {Action::Nothing, 0, 0}},
        {"dir-ctrl-zooms-in", defaults, WindowKind::Dir, 2, 1, {Action::RunFunction, 1, 45}},
        {"dir-ctrl-zooms-out", defaults, WindowKind::Dir, 2, -1, {Action::RunFunction, 1, 46}},
        {"zoom-reversed", custom, WindowKind::Dir, 2, 1, {Action::RunFunction, 1, 46}},
        {"dir-shift-ctrl-scrolls-sideways", defaults, WindowKind::Dir, 3, -1, {Action::ScrollHorizontal, 1, 0}},
        {"text-ctrl-custom-sideways", custom, WindowKind::Text, 2, 1, {Action::ScrollHorizontal, -1, 0}},
        {"graph-plain-scrolls-by-default", defaults, WindowKind::Graph, 0, 1, {Action::ScrollVertical, -1, 0}},
        {"graph-plain-custom-zoom-reversed", custom, WindowKind::Graph, 0, 1, {Action::RunFunction, 1, 46}},
        {"graph-shift-previous-image", defaults, WindowKind::Graph, 1, 1, {Action::RunFunction, 1, 49}},
        {"graph-shift-next-images", defaults, WindowKind::Graph, 1, -2, {Action::RunFunction, 2, 48}},
        {"preview-scrolls", defaults, WindowKind::Preview, 2, 1, {Action::ScrollVertical, -1, 0}},
        {"no-turn", defaults, WindowKind::Dir, 1, 0, {Action::Nothing, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const WheelResult result = MouseAssignment::wheel(row.settings, row.kind, row.modifiers, row.notches);
        EXPECT_EQ(int(result.action), int(row.expected.action));
        EXPECT_EQ(result.amount, row.expected.amount);
        EXPECT_EQ(result.code, row.expected.code);
    }
}

TEST(MouseAssignmentTest, MiddleButtonAndSettingsRoundTrip)
{
    using Action = MiddleButtonResult::Action;
    MouseSettings settings;
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Dir), MiddleButtonResult{});
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Text), (MiddleButtonResult{Action::RunFunction, 101}));
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Graph), (MiddleButtonResult{Action::RunFunction, 101}));
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Preview), MiddleButtonResult{});
    // The same number means different things by window: 1 is the parent directory in Dir but
    // function 44 in Text. In Graph, 0 switches off the default function 101.
    settings.dirMButtonFunc = 1;
    settings.textMButtonFunc = 1;
    settings.graphMButtonFunc = 0;
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Dir), (MiddleButtonResult{Action::ParentDirectory, 0}));
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Text), (MiddleButtonResult{Action::RunFunction, 44}));
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Graph), MiddleButtonResult{});
    settings.dirMButtonFunc = 2;
    EXPECT_EQ(MouseAssignment::middleButton(settings, WindowKind::Dir), (MiddleButtonResult{Action::RefreshBothPanes, 0}));

    // The values the dialog edits are the settings' keys.
    AppSettings app;
    // MButtonFunc is read from the section it stands in, here [Dir].
    app.read(IniFile::parse("[Dir]\nWheelScroll=5\nMButtonFunc=2\n[Text]\nBlockModeShiftKey=6\n[Graph]\nWheelFunc=1\n[Option]\nMouseOpt=4\n"));
    MouseSettings read = MouseSettings::from(app);
    EXPECT_EQ(read.dirWheelScroll, 5);
    EXPECT_EQ(read.dirMButtonFunc, 2);
    EXPECT_EQ(read.textBlockModeShiftKey, 6);
    EXPECT_EQ(read.graphWheelFunc, 1);
    EXPECT_EQ(read.mouseOpt, 4);
    // Changes a field that the text above does not set, so the comparison at the end covers more
    // than the keys that were read.
    read.textWheelFuncShiftCtrl = 0;
    // Has to come before writeTo, or the INI data would lack the change. The second AppSettings
    // starts fresh, so what it returns comes from the written data or its own defaults.
    read.applyTo(app);
    IniFile written;
    app.writeTo(written);
    AppSettings again;
    again.read(written);
    EXPECT_EQ(MouseSettings::from(again), read);
}
