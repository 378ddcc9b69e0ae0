#pragma once

#include "functions/FunctionCode.h"
#include "functions/WindowKind.h"

#include <span>

namespace vexo {

// One command of the main menu. Its text is the string-table text of its
// command number.
struct MainMenuItem {
    int command = 0;           // 0: a separator
    FunctionCode function = 0; // run on the active view; 0: the frame or the application answers the command
    bool checkable = false;
};

struct MainMenuPopup {
    int titleId; // string-table id of the popup's title
    std::span<const MainMenuItem> items;
};

// The main menu of each window kind (directory panes 128, text viewer 161,
// image viewer 162, preview 174), popups left to right.
std::span<const MainMenuPopup> mainMenuOf(WindowKind kind);

// Commands the frame or the application answers itself.
namespace MenuCommand {
constexpr int HelpContents = 32800;
constexpr int Language = 32835;
constexpr int FirstTime = 32836;
constexpr int About = 57664;
constexpr int SideView = 32830;
constexpr int FunctionList = 32806;
} // namespace MenuCommand

} // namespace vexo
