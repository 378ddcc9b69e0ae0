#pragma once

#include "pane/MouseOptBit.h"
#include "platform/Result.h"

#include <cstdint>

namespace vexo {

class AppSettings;

// The settings the mouse dialog edits, as plain values under the names of
// their keys ([Dir], [Text], [Graph] and MouseOpt of [Option]).
struct MouseSettings {
    std::uint16_t dirWheelScroll = 1;
    std::uint16_t dirWheelFuncShift = 1;
    std::uint16_t dirWheelFuncCtrl = 2;
    std::uint16_t dirWheelFuncShiftCtrl = 3;
    std::uint16_t dirMButtonFunc = 0;
    std::uint16_t textWheelScroll = 1;
    std::uint16_t textWheelFuncShift = 1;
    std::uint16_t textWheelFuncCtrl = 2;
    std::uint16_t textWheelFuncShiftCtrl = 3;
    std::uint16_t textMButtonFunc = 2;
    std::uint16_t textBlockModeShiftKey = 4;
    std::uint16_t graphWheelFunc = 0;
    std::uint16_t graphWheelFuncShift = 1;
    std::uint16_t graphWheelFuncCtrl = 2;
    std::uint16_t graphWheelFuncShiftCtrl = 3;
    std::uint16_t graphMButtonFunc = 1;
    std::uint16_t mouseOpt = 3;

    static MouseSettings from(const AppSettings &settings);
    void applyTo(AppSettings &settings) const;
    // applyTo, then the settings' full write.
    Result<void> save(AppSettings &settings) const;

    bool operator==(const MouseSettings &) const = default;
};

} // namespace vexo
