#pragma once

#include "functions/FunctionCode.h"
#include "functions/WindowKind.h"

#include <QString>

#include <cstdint>
#include <span>

namespace vexo {

// Bits of a function's flags word.
namespace FunctionFlag {
// Conditions the directory-pane dispatcher applies before it runs the
// function ("here" is the pane itself, "there" the other pane).
constexpr std::uint16_t NeedEntries = 0x0001;
constexpr std::uint16_t NoVirtualHere = 0x0002;
constexpr std::uint16_t NoVirtualThere = 0x0004;
constexpr std::uint16_t NoNetworkHere = 0x0100;
constexpr std::uint16_t NoNetworkThere = 0x0200;
constexpr std::uint16_t NoDriveListHere = 0x0400;
constexpr std::uint16_t NoDriveListThere = 0x0800;
constexpr std::uint16_t NoSearchResultHere = 0x1000;
constexpr std::uint16_t NoSearchResultThere = 0x2000;
// The pane's directory goes to the work history before the function runs.
constexpr std::uint16_t RecordWorkHistory = 0x4000;
// Window kinds the function tree leaves the function out of.
constexpr std::uint16_t HideInDir = 0x0008;
constexpr std::uint16_t HideInText = 0x0010;
constexpr std::uint16_t HideInGraph = 0x0020;
constexpr std::uint16_t HideInPreview = 0x0040;
// Not listed in the sound settings.
constexpr std::uint16_t NoSound = 0x0080;

constexpr std::uint16_t Conditions = NeedEntries | NoVirtualHere | NoVirtualThere | NoNetworkHere | NoNetworkThere
    | NoDriveListHere | NoDriveListThere | NoSearchResultHere | NoSearchResultThere;
} // namespace FunctionFlag

// One function of the catalogue.
struct FunctionInfo {
    std::uint16_t number;
    std::uint16_t flags;
    const char16_t *name;      // English; nullptr for numbers that exist only with a parameter
    std::uint32_t description; // string-table id, 0 for none
    std::uint32_t group;       // 1..8; 0 only for (None)
};

// The static table of every numbered function (0..142) that keys, the
// mouse, menus and the function list can run: names, groups, the window
// kinds each is offered in and the pane states that refuse it. Read-only,
// any thread; every lookup is O(1).
class FunctionCatalogue {
public:
    static constexpr int kGroupCount = 8;

    // All records in number order.
    static std::span<const FunctionInfo> all();
    // The record of number, or nullptr outside 0..142.
    static const FunctionInfo *info(int number);

    // The English name ("" for an unnamed or unknown number).
    static QString name(int number);
    static bool hasName(int number);
    // The description in the language in force ("" when there is none).
    static QString descriptionText(int number);
    static int groupOf(int number);
    // The text of group 1..8 ("" for 0 or an unknown group).
    static QString groupText(int group);

    // Whether the function tree of kind lists number: it has a name and the
    // kind's window-kind bit is clear.
    static bool isOffered(int number, WindowKind kind);
    // The condition bits and RecordWorkHistory of number (0 for an unknown
    // number).
    static std::uint16_t conditionsOf(int number);
    // Whether the sound settings list number.
    static bool hasSoundSlot(int number);
};

} // namespace vexo
