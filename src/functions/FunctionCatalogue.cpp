/*
 * Builds the table of numbered functions at compile time and answers lookups from it. The rows are
 * written in a compact letter notation; makeCatalogue turns each into a FunctionInfo whose
 * position in the array equals its number, and a row that breaks the notation or the order stops
 * the build. At run time the queries go through info(), which does the range check, so an unknown
 * number yields null, an empty string, 0 or false. The only shared state is the constant array,
 * and nothing has to be called first.
 */
#include "functions/FunctionCatalogue.h"

#include "settings/StringTable.h"

#include <string_view>

namespace vexo {

namespace {

// The starting value of flagsOf, 0x0078: hidden in all four window kinds.
constexpr std::uint16_t kAllKindBits = FunctionFlag::HideInDir | FunctionFlag::HideInText | FunctionFlag::HideInGraph
    | FunctionFlag::HideInPreview;

// The flags word from the compact notation of the table below: offered
// lists the kinds (D Dir, T Text, G Graph, P Preview), conditions the
// refusals (E empty list, V/v virtual directory, N/n network level, L/l
// drive list, S/s search results; capitals for this pane, small letters for
// the other) and W for the work history.
constexpr std::uint16_t flagsOf(std::string_view offered, std::string_view conditions)
{
    // The hide bits are negative flags, so the word starts with all of them set and each letter of
    // offered clears one. An empty offered therefore leaves the function out of every function
    // tree.
    std::uint16_t flags = kAllKindBits;
    for (char kind : offered) {
        switch (kind) {
        case 'D': flags &= ~FunctionFlag::HideInDir; break;
        case 'T': flags &= ~FunctionFlag::HideInText; break;
        case 'G': flags &= ~FunctionFlag::HideInGraph; break;
        case 'P': flags &= ~FunctionFlag::HideInPreview; break;
        // flagsOf runs while the compiler evaluates kCatalogue, where reaching a throw is not a
        // constant expression. A mistyped letter in a row thus fails the build and cannot raise an
        // exception at run time.
        default: throw "unknown window kind letter";
        }
    }
    // These letters set bits, the reverse of the loop above, and case matters. Copy, with "DG" and
    // "ENnLlsW", goes from 0x0078 to 0x0050 after the kinds and ends as 0x6F51 after the
    // conditions.
    for (char condition : conditions) {
        switch (condition) {
        case 'E': flags |= FunctionFlag::NeedEntries; break;
        case 'V': flags |= FunctionFlag::NoVirtualHere; break;
        case 'v': flags |= FunctionFlag::NoVirtualThere; break;
        case 'N': flags |= FunctionFlag::NoNetworkHere; break;
        case 'n': flags |= FunctionFlag::NoNetworkThere; break;
        case 'L': flags |= FunctionFlag::NoDriveListHere; break;
        case 'l': flags |= FunctionFlag::NoDriveListThere; break;
        case 'S': flags |= FunctionFlag::NoSearchResultHere; break;
        case 's': flags |= FunctionFlag::NoSearchResultThere; break;
        case 'W': flags |= FunctionFlag::RecordWorkHistory; break;
        default: throw "unknown condition letter";
        }
    }
    return flags;
}

// The hand-written form of one record, needed only while the catalogue is computed.
struct Row {
    int number;
    // nullptr marks a number without a name. Such a number is never offered and has no sound slot,
    // but its group and conditions can still be queried.
    const char16_t *name;
    int group;
    // offered and conditions become string views in flagsOf, so a row without letters needs "" and
    // not nullptr.
    const char *offered;
    const char *conditions;
    // String-table id; 0 makes descriptionText return an empty string.
    int description;
};

// Number, name, group, offered in, conditions, description id.
constexpr Row kRows[] = {
    {0, u"(None)", 0, "", "", 0},
    {1, u"Exit", 7, "DTGP", "", 253},
    {2, u"LineUp", 1, "DTG", "E", 254},
    {3, u"LineDown", 1, "DTG", "E", 255},
    {4, u"PageUp", 1, "DTG", "E", 256},
    {5, u"PageDown", 1, "DTG", "E", 257},
    {6, u"LineLeft", 1, "DTG", "", 258},
    {7, u"LineRight", 1, "DTG", "", 259},
    {8, u"PageLeft", 1, "TG", "", 260},
    {9, u"PageRight", 1, "TG", "", 261},
    {10, u"Default", 4, "D", "E", 262},
    {11, u"ToLeftWindow", 1, "D", "", 263},
    {12, u"ToRightWindow", 1, "D", "", 264},
    {13, u"Mark", 5, "DG", "E", 265},
    {14, u"Sort", 2, "D", "E", 266},
    {15, u"Copy", 4, "DG", "ENnLlsW", 267},
    {16, u"Move", 4, "D", "ENnLlsW", 268},
    {17, u"Delete", 4, "D", "ENLW", 269},
    {18, u"Attribute", 4, "D", "EVNLW", 270},
    {19, u"Editor", 4, "DT", "EVNLW", 271},
    {20, u"MakeDirectory", 4, "D", "NLSW", 272},
    {21, u"Rename", 4, "DG", "ENLW", 273},
    {22, u"ChangeToSameDirectory", 3, "D", "", 274},
    {23, u"GoToOtherWindow", 1, "DTGP", "", 275},
    {24, u"ToUpperDirectory", 3, "D", "", 276},
    {25, u"Shell Execute", 4, "DGP", "ENLW", 277},
    {26, u"LogDisk", 3, "D", "", 278},
    {27, nullptr, 3, "", "", 0},
    {28, u"Registered/History Directory Menu", 3, "D", "", 279},
    {29, nullptr, 3, "", "", 0},
    {30, nullptr, 1, "", "E", 0},
    {31, u"Unpack", 4, "D", "EVvNnLlsW", 280},
    {32, u"Pack", 4, "D", "EVvNnLlsW", 281},
    {33, u"File Mask", 6, "D", "", 282},
    {34, u"Minimize Window", 7, "DTGP", "", 283},
    {35, u"Maximize Window", 7, "DTGP", "", 284},
    {36, u"Drive Information", 8, "D", "NL", 285},
    {37, u"Viewer", 4, "D", "ENLW", 286},
    {38, u"Mark Toggle All File", 5, "D", "E", 287},
    {39, u"Mark Clear", 5, "D", "E", 288},
    {40, nullptr, 8, "", "W", 0},
    {41, u"ToNetwork", 3, "D", "", 289},
    {42, u"Command Input", 8, "D", "", 290},
    {43, u"Command Input 2", 8, "D", "EW", 291},
    {44, u"Refresh", 2, "DT", "", 292},
    {45, u"Zoom In", 2, "DTG", "", 293},
    {46, u"Zoom Out", 2, "DTG", "", 294},
    {47, u"Text/Binary mode change", 2, "T", "", 295},
    {48, u"Show Next Graphic", 2, "G", "", 296},
    {49, u"Show Previous Graphic", 2, "G", "", 297},
    {50, u"Find", 6, "T", "", 298},
    {51, u"Find Next", 6, "T", "", 299},
    {52, u"Find Previous", 6, "T", "", 300},
    {53, u"Jump to top", 1, "DT", "", 301},
    {54, u"Jump to bottom", 1, "DT", "", 302},
    {55, nullptr, 1, "", "", 0},
    {56, u"Increment drive", 3, "D", "", 303},
    {57, u"Decrement drive", 3, "D", "", 304},
    {58, u"Calculate Directory Size", 2, "D", "NLS", 305},
    {59, u"Display Symbol", 2, "T", "", 306},
    {60, u"Duplicate File", 4, "D", "EVNLSW", 307},
    {61, u"Move split bar to left", 7, "DTGP", "", 308},
    {62, u"Move split bar to right", 7, "DTGP", "", 309},
    {63, u"Move split bar to center", 7, "DTGP", "", 310},
    {64, u"Move Window", 7, "DTGP", "", 311},
    {65, u"Resize Window", 7, "DTGP", "", 312},
    {66, u"Incremental Search", 6, "D", "", 313},
    {67, u"Toggle Header Display", 2, "D", "", 314},
    {68, u"Restore Window", 7, "DTGP", "", 315},
    {69, u"Toggle Tab Size", 2, "T", "", 316},
    {70, u"Change Text Width", 2, "T", "", 317},
    {71, u"Maximize Window Extra", 7, "DTGP", "", 318},
    {72, u"To root directory", 3, "D", "", 319},
    {73, u"From Function List", 8, "DTGP", "", 320},
    {74, u"Find File", 6, "D", "NLS", 321},
    {75, u"Compare File List", 6, "D", "NnLlSsW", 322},
    {76, u"Set wall paper", 8, "DG", "EVNLW", 323},
    {77, u"Copy to clipboard", 8, "T", "", 324},
    {78, u"Select All Text", 8, "T", "", 325},
    {79, u"TextCode Shift-JIS", 2, "T", "", 326},
    {80, u"TextCode JIS", 2, "T", "", 327},
    {81, u"TextCode EUC", 2, "T", "", 328},
    {82, u"ChangeToOppositeDirectory", 3, "D", "", 329},
    {83, u"Virtual Directory", 4, "D", "ENL", 330},
    {84, u"Show Context Menu", 4, "D", "EVW", 331},
    {85, u"Mark All File", 5, "D", "E", 332},
    {86, u"Move bottom split bar up", 7, "DTGP", "", 333},
    {87, u"Move bottom split bar down", 7, "DTGP", "", 334},
    {88, u"Move bottom split bar to default", 7, "DTGP", "", 335},
    {89, u"Scroll Msg up", 7, "DTGP", "", 336},
    {90, u"Scroll Msg down", 7, "DTGP", "", 337},
    {91, u"Message Clear", 7, "DTGP", "", 338},
    {92, u"Find Mark", 6, "D", "", 339},
    {93, u"Mark All File & Directory", 5, "D", "E", 340},
    {94, u"Mark Toggle All File & Directory", 5, "D", "E", 341},
    {95, u"Refresh wall paper", 8, "DTGP", "", 342},
    {96, u"CopyEx", 4, "D", "ENnLlsW", 343},
    {97, u"To drive list", 3, "D", "", 344},
    {98, u"To previous directory", 3, "D", "", 345},
    {99, u"To next directory", 3, "D", "", 346},
    {100, u"Display Line No", 2, "T", "", 347},
    {101, u"Toggle Fit in to window size", 2, "TG", "", 348},
    {102, u"Stop Sound", 8, "DTGP", "", 349},
    {103, u"Open by other view", 3, "D", "E", 350},
    {104, u"Copy FullPathName to Clipboard", 8, "D", "ELW", 351},
    {105, u"TextCode UTF-7", 2, "", "", 352},
    {106, u"TextCode UTF-8", 2, "T", "", 353},
    {107, u"TextCode UTF-16(Li)", 2, "T", "", 354},
    {108, u"TextCode UTF-16(Bi)", 2, "T", "", 355},
    {109, u"Show Property", 4, "D", "EVW", 356},
    {110, u"Mark & MoveUp", 5, "D", "E", 357},
    {111, u"Mark All Above File", 5, "D", "E", 358},
    {112, u"Mark All Below File", 5, "D", "E", 359},
    {113, u"Mark All Above File&Directory", 5, "D", "E", 360},
    {114, u"Mark All Below File&Directory", 5, "D", "E", 361},
    {115, u"Mark Toggle All Above File", 5, "D", "E", 362},
    {116, u"Mark Toggle All Below File", 5, "D", "E", 363},
    {117, u"Mark Toggle All Above File&Directory", 5, "D", "E", 364},
    {118, u"Mark Toggle All Below File&Directory", 5, "D", "E", 365},
    {119, u"Switch File Size Display", 2, "D", "", 366},
    {120, u"Rotate Left", 2, "G", "", 367},
    {121, u"Rotate Right", 2, "G", "", 368},
    {122, u"DeleteAlternate", 4, "D", "ENLW", 369},
    {123, u"Maximize Window Extra Toggle", 7, "DTGP", "", 370},
    {124, u"Toggle Showing Hidden File &Directory", 2, "D", "", 371},
    {125, u"Toggle Showing Date", 2, "D", "", 372},
    {126, u"Toggle Showing Time", 2, "D", "", 373},
    {127, u"Toggle Showing Date & Time", 2, "D", "", 374},
    {128, u"Rename Marks", 4, "DG", "ENL", 375},
    {129, u"Slide show", 8, "G", "", 376},
    {130, u"Virtual Directory (Select)", 4, "D", "ENL", 377},
    {131, u"Registered Directory (Select)", 3, "D", "", 378},
    {132, nullptr, 3, "", "", 0},
    {133, u"History Directory (Select)", 3, "D", "", 379},
    {134, u"External Commands (Select)", 8, "D", "", 380},
    {135, u"Toggle SideView", 7, "DTGP", "", 381},
    {136, u"Toggle Icon Display", 2, "D", "", 382},
    {137, u"Toggle Thumbnail Display", 2, "D", "", 383},
    {138, u"Preview", 4, "D", "W", 384},
    {139, u"Graph Viewer", 4, "D", "W", 385},
    {140, u"Toggle Alpha Window", 7, "DTGP", "", 386},
    {141, nullptr, 3, "", "", 0},
    {142, u"Move split bar to a side", 7, "DTGP", "", 444},
};

// Counted from the table itself, so the assertion below compares the rows really present with the
// size of the records array. With a row too few, the last record would stay zeroed: no name, but
// also no hide bits.
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));
static_assert(kRowCount == kFunctionCount, "the catalogue holds every number");

// (None), Exit and ToUpperDirectory have no sound of their own.
constexpr bool isSilent(int number)
{
    return number == FunctionNumber::None || number == FunctionNumber::Exit || number == 24;
}

// Wraps the array in a struct because a function cannot return a plain array by value.
struct Catalogue {
    FunctionInfo records[kFunctionCount];
};

constexpr Catalogue makeCatalogue()
{
    Catalogue catalogue{};
    for (int i = 0; i < kRowCount; ++i) {
        const Row &row = kRows[i];
        // The row count alone would not notice two swapped rows or a duplicated number. This check
        // does, and info() depends on it because it uses the number directly as the index.
        if (row.number != i)
            throw "the catalogue is in number order";
        std::uint16_t flags = flagsOf(row.offered, row.conditions);
        // Added here because the row notation has no letter for it. Exit, offered everywhere and
        // without conditions, ends as 0x0080; number 24, offered in D only, as 0x00F0.
        if (isSilent(row.number))
            flags |= FunctionFlag::NoSound;
        // The casts are required: brace initialisation rejects narrowing from the int fields of
        // Row.
        catalogue.records[i] = FunctionInfo{std::uint16_t(row.number), flags, row.name, std::uint32_t(row.description),
                                            std::uint32_t(row.group)};
    }
    return catalogue;
}

// Being constexpr, this forces makeCatalogue to run in the compiler, which is what turns its
// throws into build errors. It also leaves no initialisation order to respect at start-up.
constexpr Catalogue kCatalogue = makeCatalogue();

// Group ids start at 1, so the group texts are strings 245 to 252, directly before the first
// description, 253.
constexpr int kGroupTextBase = 244;

} // namespace

std::span<const FunctionInfo> FunctionCatalogue::all()
{
    return kCatalogue.records;
}

const FunctionInfo *FunctionCatalogue::info(int number)
{
    // The one place where a number is checked against the array bounds; the other queries rely on
    // its nullptr. The pointer refers to static data and stays valid for the whole run.
    return number >= 0 && number < kFunctionCount ? &kCatalogue.records[number] : nullptr;
}

QString FunctionCatalogue::name(int number)
{
    const FunctionInfo *record = info(number);
    // An unnamed number such as 27 has a record but a null name, so both are tested before the
    // conversion.
    return record && record->name ? QString::fromUtf16(record->name) : QString();
}

bool FunctionCatalogue::hasName(int number)
{
    const FunctionInfo *record = info(number);
    return record && record->name;
}

QString FunctionCatalogue::descriptionText(int number)
{
    const FunctionInfo *record = info(number);
    return record && record->description ? uiText(int(record->description)) : QString();
}

int FunctionCatalogue::groupOf(int number)
{
    const FunctionInfo *record = info(number);
    // 0 is also the group of (None), so this result alone does not tell an unknown number from
    // number 0.
    return record ? int(record->group) : 0;
}

QString FunctionCatalogue::groupText(int group)
{
    // The string table already holds its texts in memory, and looking them
    // up each time follows a change of language.
    return group >= 1 && group <= kGroupCount ? uiText(kGroupTextBase + group) : QString();
}

bool FunctionCatalogue::isOffered(int number, WindowKind kind)
{
    const FunctionInfo *record = info(number);
    if (!record || !record->name)
        return false;
    // Indexed by the value of kind, so the entries must stay in the order of WindowKind and kind
    // must be below kWindowKindCount. A kind added without an entry here would get a zero mask,
    // and every named function would count as offered in it. For PageLeft, "TG" gives 0x0048: the
    // Text bit 0x0010 is clear, so it is offered there, while the Dir bit 0x0008 is set.
    constexpr std::uint16_t kHideBits[kWindowKindCount] = {FunctionFlag::HideInDir, FunctionFlag::HideInText,
                                                           FunctionFlag::HideInGraph, FunctionFlag::HideInPreview};
    return !(record->flags & kHideBits[int(kind)]);
}

std::uint16_t FunctionCatalogue::conditionsOf(int number)
{
    const FunctionInfo *record = info(number);
    // The mask, 0x7F07, drops the hide bits and NoSound; Copy's 0x6F51 becomes 0x6F01. The name is
    // not tested, so unnamed number 40 still reports RecordWorkHistory.
    return record ? record->flags & (FunctionFlag::Conditions | FunctionFlag::RecordWorkHistory) : 0;
}

bool FunctionCatalogue::hasSoundSlot(int number)
{
    const FunctionInfo *record = info(number);
    // Independent of the window kinds: number 105 is offered in none of them, yet it has a name
    // and no NoSound bit, so it keeps its slot.
    return record && record->name && !(record->flags & FunctionFlag::NoSound);
}

} // namespace vexo
