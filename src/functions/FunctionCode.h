#pragma once

#include <cstdint>

namespace vexo {

// What keys, the mouse, menus and the function list hand to a dispatcher:
// the low byte is a function number of the catalogue (0..142), the high
// byte a parameter that only some functions read (an external command, a
// registered directory, a drive letter, a history entry).
using FunctionCode = std::uint16_t;

constexpr FunctionCode makeFunctionCode(int number, int parameter = 0)
{
    return FunctionCode(((parameter & 0xFF) << 8) | (number & 0xFF));
}
constexpr int functionNumberOf(FunctionCode code)
{
    return code & 0xFF;
}
constexpr int functionParameterOf(FunctionCode code)
{
    return code >> 8;
}

// The numbers that code outside the catalogue names, mostly those whose
// parameter byte carries a target.
namespace FunctionNumber {
constexpr int None = 0;
constexpr int Exit = 1;
constexpr int LineUp = 2;
constexpr int LineDown = 3;
constexpr int PageUp = 4;
constexpr int PageDown = 5;
constexpr int Default = 10;
constexpr int Mark = 13;
constexpr int Attribute = 18;
constexpr int ToUpperDirectory = 24;
constexpr int JumpDrive = 27;
constexpr int RegisteredDirectory = 29;
constexpr int FirstCharacterJump = 30;
constexpr int ExternalCommand = 40;
constexpr int Refresh = 44;
constexpr int ZoomIn = 45;
constexpr int ZoomOut = 46;
constexpr int ShowNextGraphic = 48;
constexpr int ShowPreviousGraphic = 49;
constexpr int Reserved = 55;
constexpr int VirtualDirectory = 83;
constexpr int ToggleFitInWindow = 101;
constexpr int MarkAndMoveUp = 110;
constexpr int MarkAllBelowFile = 112;
constexpr int MarkAllBelowFileAndDirectory = 114;
constexpr int MarkToggleAllBelowFile = 116;
constexpr int MarkToggleAllBelowFileAndDirectory = 118;
constexpr int HistoryDirectory = 132;
constexpr int WorkHistoryDirectory = 141;
constexpr int Last = 142;
} // namespace FunctionNumber

constexpr int kFunctionCount = FunctionNumber::Last + 1;

} // namespace vexo
