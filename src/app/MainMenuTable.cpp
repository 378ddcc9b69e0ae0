#include "app/MainMenuTable.h"

namespace vexo {

namespace {

// Titles of the popups.
constexpr int kTitleFile = 62000;
constexpr int kTitleMark = 62001;
constexpr int kTitleView = 62002;
constexpr int kTitleTools = 62003;
constexpr int kTitleOptions = 62004;
constexpr int kTitleTextCode = 62005;
constexpr int kTitleHelp = 61010;
// Commands the described menus leave without a number.
constexpr int kCommandExit = 62010;
// Closes a viewer (its Exit).
constexpr int kCommandClose = 32781;

constexpr MainMenuItem kSeparator{};

constexpr MainMenuItem kDirFile[] = {
    {32779, 36}, // Drive Information
    {32812, 26}, // LogDisk
    {32813, 58}, // Calculate Directory Size
    kSeparator,
    {32807, 74}, // Find File
    kSeparator,
    {kCommandExit, FunctionNumber::Exit},
};
constexpr MainMenuItem kDirMark[] = {
    {32794, 93}, // Mark All File & Directory
    {32795, 39}, // Mark Clear
    kSeparator,
    {32790, 75}, // Compare File List
    {32814, 92}, // Find Mark
};
constexpr MainMenuItem kDirView[] = {
    {MenuCommand::SideView, 135, true},
    {32831, 136}, // Toggle Icon Display
    {32832, 137}, // Toggle Thumbnail Display
    kSeparator,
    {32801, 63}, // Move split bar to center
    kSeparator,
    {32776, 76}, // Set wall paper
    {32815, 95}, // Refresh wall paper
};
constexpr MainMenuItem kTools[] = {
    {MenuCommand::FunctionList, 73},
};
constexpr MainMenuItem kOptions[] = {
    {MenuCommand::Language, 0},
    {MenuCommand::FirstTime, 0},
};
constexpr MainMenuItem kHelp[] = {
    {MenuCommand::HelpContents, 0},
    kSeparator,
    {MenuCommand::About, 0},
};

constexpr MainMenuItem kViewerFile[] = {
    {kCommandClose, FunctionNumber::Exit},
};
constexpr MainMenuItem kTextCodes[] = {
    {32809, 79},  // Shift-JIS
    {32810, 80},  // JIS
    {32811, 81},  // EUC
    {32822, 106}, // UTF-8
    {32823, 107}, // UTF-16 little-endian
    {32824, 108}, // UTF-16 big-endian
};
constexpr MainMenuItem kSideViewOnly[] = {
    {MenuCommand::SideView, 135, true},
};
constexpr MainMenuItem kImageView[] = {
    {32819, FunctionNumber::ToggleFitInWindow, true},
    {32788, FunctionNumber::ZoomIn},
    {32789, FunctionNumber::ZoomOut},
    kSeparator,
    {32825, 120}, // Rotate Left
    {32826, 121}, // Rotate Right
    kSeparator,
    {32828, 129, true}, // Slide show
    kSeparator,
    {MenuCommand::SideView, 135, true},
};

constexpr MainMenuPopup kDirMenu[] = {
    {kTitleFile, kDirFile}, {kTitleMark, kDirMark}, {kTitleView, kDirView},
    {kTitleTools, kTools},  {kTitleOptions, kOptions}, {kTitleHelp, kHelp},
};
constexpr MainMenuPopup kTextMenu[] = {
    {kTitleFile, kViewerFile}, {kTitleTextCode, kTextCodes}, {kTitleView, kSideViewOnly},
    {kTitleTools, kTools},     {kTitleHelp, kHelp},
};
constexpr MainMenuPopup kImageMenu[] = {
    {kTitleFile, kViewerFile}, {kTitleView, kImageView}, {kTitleTools, kTools}, {kTitleHelp, kHelp},
};
constexpr MainMenuPopup kPreviewMenu[] = {
    {kTitleFile, kViewerFile}, {kTitleView, kSideViewOnly}, {kTitleTools, kTools}, {kTitleHelp, kHelp},
};

} // namespace

std::span<const MainMenuPopup> mainMenuOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Text:
        return kTextMenu;
    case WindowKind::Graph:
        return kImageMenu;
    case WindowKind::Preview:
        return kPreviewMenu;
    case WindowKind::Dir:
        break;
    }
    return kDirMenu;
}

} // namespace vexo
