#pragma once

#include <QStringView>

#include <cstdint>

namespace vexo {

// What the catalogue's conditions ask about a directory pane.
struct PaneFacts {
    bool hasEntries = true;
    bool isVirtual = false;      // an archive, FTP site, device or other non-file-system place
    bool isNetworkLevel = false; // the network root or a place below it
    bool isDriveList = false;
    bool isSearchResult = false; // the pane lists file-search results

    // The facts of a pane at path (the drive list is "", network levels
    // start with ':'), with its list, virtual kind (0 = the file system) and
    // list mode.
    static PaneFacts of(QStringView path, bool hasEntries, int virtualKind, bool isSearchResult);
};

// The check the directory-pane dispatcher makes before it runs a function:
// each condition bit of the function's catalogue record names a state of
// this pane or the other that refuses it. Viewers do not apply them.
class FunctionConditions {
public:
    // The first condition bit of number's record that the panes meet, in
    // bit order, or 0 when the function may run. An unknown number is
    // never refused here (the dispatcher ignores it).
    static std::uint16_t refusal(int number, const PaneFacts &here, const PaneFacts &there);
    static bool isAllowed(int number, const PaneFacts &here, const PaneFacts &there)
    {
        return refusal(number, here, there) == 0;
    }
    // Whether the pane's directory goes to the work history first.
    static bool recordsWorkHistory(int number);
};

} // namespace vexo
