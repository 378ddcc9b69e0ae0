#pragma once

#include "platform/Result.h"

namespace vexo {

class AppSettings;
class KeyMaps;

// What the key dialog leaves to store when it closes: the maps were edited
// in place; the first-character jump settings are the dialog's choice.
struct KeyDialogOutcome {
    bool mapsChanged = false;
    int jumpModifiers = 1;       // IncrementalSearchShift
    bool incrementalJump = false; // IncrementalTopCharJump

    // Writes the four key-map sections when the maps changed, and the two
    // jump keys when they differ from the settings (which then take them,
    // as do the maps' jump modifiers), in one update of the file. Nothing
    // to store writes nothing.
    Result<void> store(AppSettings &settings, KeyMaps &maps) const;
};

} // namespace vexo
