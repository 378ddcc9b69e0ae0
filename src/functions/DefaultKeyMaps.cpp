#include "functions/DefaultKeyMaps.h"

namespace vexo::DefaultKeyMaps {

namespace {

constexpr KeyBinding kDir[] = {
    {37, 11}, // Left: ToLeftWindow
    {39, 12}, // Right: ToRightWindow
    {13, 10}, // Return: Default
    {269, 25}, // Shift + Return: Shell Execute
    {27, 1}, // Esc: Exit
    {38, 2}, // Up: LineUp
    {40, 3}, // Down: LineDown
    {294, 4}, // Shift + Up: PageUp
    {296, 5}, // Shift + Down: PageDown
    {33, 4}, // PageUp: PageUp
    {34, 5}, // PageDown: PageDown
    {32, 13}, // Space: Mark
    {36, 38}, // Home: Mark Toggle All File
    {292, 39}, // Shift + Home: Mark Clear
    {8, 24}, // BackSpace: ToUpperDirectory
    {293, 57}, // Shift + Left: Decrement drive
    {295, 56}, // Shift + Right: Increment drive
    {805, 98}, // Shift + Ctrl + Left: To previous directory
    {807, 99}, // Shift + Ctrl + Right: To next directory
    {549, 61}, // Ctrl + Left: Move split bar to left
    {551, 62}, // Ctrl + Right: Move split bar to right
    {550, 142}, // Ctrl + Up: Move split bar to a side
    {552, 63}, // Ctrl + Down: Move split bar to center
    {1062, 86}, // Alt + Up: Move bottom split bar up
    {1064, 87}, // Alt + Down: Move bottom split bar down
    {9, 23}, // Tab: GoToOtherWindow
    {83, 14}, // S: Sort
    {65, 18}, // A: Attribute
    {67, 15}, // C: Copy
    {579, 104}, // Ctrl + C: Copy FullPathName to Clipboard
    {835, 96}, // Shift + Ctrl + C: CopyEx
    {77, 16}, // M: Move
    {589, 92}, // Ctrl + M: Find Mark
    {78, 40}, // N: external command 0
    {68, 17}, // D: Delete
    {69, 19}, // E: Editor
    {70, 33}, // F: File Mask
    {582, 66}, // Ctrl + F: Incremental Search
    {583, 139}, // Ctrl + G: Graph Viewer
    {72, 42}, // H: Command Input
    {73, 58}, // I: Calculate Directory Size
    {75, 20}, // K: MakeDirectory
    {82, 21}, // R: Rename
    {594, 128}, // Ctrl + R: Rename Marks
    {76, 26}, // L: LogDisk
    {85, 31}, // U: Unpack
    {80, 32}, // P: Pack
    {592, 138}, // Ctrl + P: Preview
    {84, 67}, // T: Toggle Header Display
    {86, 37}, // V: Viewer
    {87, 60}, // W: Duplicate File
    {88, 43}, // X: Command Input 2
    {445, 22}, // Shift + VK_OEM_MINUS: ChangeToSameDirectory
    {48, 28}, // 0: Registered/History Directory Menu
    {49, 131}, // 1: Registered Directory (Select)
    {50, 133}, // 2: History Directory (Select)
    {51, makeFunctionCode(27, 3)}, // 3: drive C:
    {52, makeFunctionCode(27, 4)}, // 4: drive D:
    {53, makeFunctionCode(27, 5)}, // 5: drive E:
    {54, makeFunctionCode(27, 6)}, // 6: drive F:
    {55, makeFunctionCode(27, 7)}, // 7: drive G:
    {56, makeFunctionCode(27, 8)}, // 8: drive H:
    {57, 41}, // 9: ToNetwork
    {595, 11}, // Ctrl + S: ToLeftWindow
    {580, 12}, // Ctrl + D: ToRightWindow
    {581, 2}, // Ctrl + E: LineUp
    {600, 3}, // Ctrl + X: LineDown
    {192, 84}, // VK_OEM_3: Show Context Menu
    {220, 72}, // VK_OEM_5: To root directory
    {478, 103}, // Shift + VK_OEM_7: Open by other view
    {188, 119}, // VK_OEM_COMMA: Switch File Size Display
    {190, 136}, // VK_OEM_PERIOD: Toggle Icon Display
    {446, 137}, // Shift + VK_OEM_PERIOD: Toggle Thumbnail Display
    {545, 45}, // Ctrl + PageUp: Zoom In
    {546, 46}, // Ctrl + PageDown: Zoom Out
    {96, 28}, // Num 0: Registered/History Directory Menu
    {97, 131}, // Num 1: Registered Directory (Select)
    {98, 133}, // Num 2: History Directory (Select)
    {99, makeFunctionCode(27, 3)}, // Num 3: drive C:
    {100, makeFunctionCode(27, 4)}, // Num 4: drive D:
    {101, makeFunctionCode(27, 5)}, // Num 5: drive E:
    {102, makeFunctionCode(27, 6)}, // Num 6: drive F:
    {103, makeFunctionCode(27, 7)}, // Num 7: drive G:
    {104, makeFunctionCode(27, 8)}, // Num 8: drive H:
    {105, 41}, // Num 9: ToNetwork
    {114, 15}, // F3: Copy
    {115, 17}, // F4: Delete
    {116, 44}, // F5: Refresh
    {117, 14}, // F6: Sort
    {118, 33}, // F7: File Mask
    {120, 26}, // F9: LogDisk
    {121, 135}, // F10: Toggle SideView
    {122, 123}, // F11: Maximize Window Extra Toggle
    {368, 18}, // Shift + F1: Attribute
    {369, 36}, // Shift + F2: Drive Information
    {370, 16}, // Shift + F3: Move
    {372, 95}, // Shift + F5: Refresh wall paper
    {375, 19}, // Shift + F8: Editor
    {376, 37}, // Shift + F9: Viewer
    {377, 32}, // Shift + F10: Pack
    {1037, 109}, // Alt + Return: Show Property
};

constexpr KeyBinding kText[] = {
    {13, 1}, // Return: Exit
    {27, 1}, // Esc: Exit
    {8, 1}, // BackSpace: Exit
    {38, 2}, // Up: LineUp
    {40, 3}, // Down: LineDown
    {37, 6}, // Left: LineLeft
    {39, 7}, // Right: LineRight
    {294, 4}, // Shift + Up: PageUp
    {296, 5}, // Shift + Down: PageDown
    {293, 8}, // Shift + Left: PageLeft
    {295, 9}, // Shift + Right: PageRight
    {549, 61}, // Ctrl + Left: Move split bar to left
    {551, 62}, // Ctrl + Right: Move split bar to right
    {552, 63}, // Ctrl + Down: Move split bar to center
    {550, 142}, // Ctrl + Up: Move split bar to a side
    {33, 4}, // PageUp: PageUp
    {34, 5}, // PageDown: PageDown
    {9, 47}, // Tab: Text/Binary mode change
    {36, 53}, // Home: Jump to top
    {292, 54}, // Shift + Home: Jump to bottom
    {557, 77}, // Ctrl + Insert: Copy to clipboard
    {66, 52}, // B: Find Previous
    {579, 77}, // Ctrl + C: Copy to clipboard
    {69, 19}, // E: Editor
    {70, 50}, // F: Find
    {76, 51}, // L: Find Next
    {73, 100}, // I: Display Line No
    {84, 69}, // T: Toggle Tab Size
    {86, 59}, // V: Display Symbol
    {87, 70}, // W: Change Text Width
    {545, 45}, // Ctrl + PageUp: Zoom In
    {546, 46}, // Ctrl + PageDown: Zoom Out
    {114, 51}, // F3: Find Next
    {116, 44}, // F5: Refresh
    {372, 95}, // Shift + F5: Refresh wall paper
    {121, 135}, // F10: Toggle SideView
    {122, 123}, // F11: Maximize Window Extra Toggle
};

constexpr KeyBinding kGraph[] = {
    {13, 1}, // Return: Exit
    {27, 1}, // Esc: Exit
    {38, 2}, // Up: LineUp
    {40, 3}, // Down: LineDown
    {37, 6}, // Left: LineLeft
    {39, 7}, // Right: LineRight
    {294, 4}, // Shift + Up: PageUp
    {296, 5}, // Shift + Down: PageDown
    {293, 8}, // Shift + Left: PageLeft
    {295, 9}, // Shift + Right: PageRight
    {549, 61}, // Ctrl + Left: Move split bar to left
    {551, 62}, // Ctrl + Right: Move split bar to right
    {552, 63}, // Ctrl + Down: Move split bar to center
    {550, 142}, // Ctrl + Up: Move split bar to a side
    {33, 45}, // PageUp: Zoom In
    {34, 46}, // PageDown: Zoom Out
    {32, 48}, // Space: Show Next Graphic
    {8, 49}, // BackSpace: Show Previous Graphic
    {36, 101}, // Home: Toggle Fit in to window size
    {121, 135}, // F10: Toggle SideView
    {122, 123}, // F11: Maximize Window Extra Toggle
    {9, 23}, // Tab: GoToOtherWindow
    {67, 15}, // C: Copy
    {82, 21}, // R: Rename
    {90, 120}, // Z: Rotate Left
    {88, 121}, // X: Rotate Right
};

constexpr KeyBinding kPreview[] = {
    {13, 1}, // Return: Exit
    {27, 1}, // Esc: Exit
    {9, 23}, // Tab: GoToOtherWindow
    {549, 61}, // Ctrl + Left: Move split bar to left
    {551, 62}, // Ctrl + Right: Move split bar to right
    {552, 63}, // Ctrl + Down: Move split bar to center
    {550, 142}, // Ctrl + Up: Move split bar to a side
    {121, 135}, // F10: Toggle SideView
    {122, 123}, // F11: Maximize Window Extra Toggle
};

} // namespace

std::span<const KeyBinding> of(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Dir: return kDir;
    case WindowKind::Text: return kText;
    case WindowKind::Graph: return kGraph;
    case WindowKind::Preview: return kPreview;
    }
    return {};
}

} // namespace vexo::DefaultKeyMaps
