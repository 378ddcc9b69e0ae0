#pragma once

#include "settings/AppSettings.h"

#include <cstdint>

namespace vexo {

class CFileInfo;

// The colours of one pane line (0x00BBGGRR), by the [Dir] colours and
// ValidFlag (0x1 inactive colour, 0x2 directory colour first, 0x4 cloud-only
// files keep their colour).
struct EntryColors {
    std::uint32_t text = 0;
    std::uint32_t background = 0;

    // dimmed: the pane is inactive (the inactive colour applies only with
    // ValidFlag 0x1), or it sits beside the side view that has the focus
    // (SideViewOpt 0x4, decided by the caller).
    static EntryColors of(const CFileInfo &entry, const AppSettings::DirSection &dir, bool paneActive,
                          bool besideActiveSideView = false);
};

} // namespace vexo
