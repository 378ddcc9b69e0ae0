/*
 * Checks how an entry's flags, its mark, the pane's active state and the ValidFlag bits select one
 * text and one background colour. The colour settings hold distinct numbers from 1 to 8, so an
 * expected number in the table names the setting it must come from. The loop rewrites ValidFlag in
 * the shared settings object before it asks EntryColors::of.
 */
#include "pane/EntryColors.h"

#include "pane/CFileInfo.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(EntryColorsTest, TheFirstRuleThatAppliesGivesTheColour)
{
    AppSettings::DirSection dir;
    dir.COL_NORMAL = 1;
    dir.COL_DIR = 2;
    dir.COL_RDONLY = 3;
    dir.COL_HIDDEN = 4;
    dir.COL_BK = 5;
    dir.COL_NOTACT = 6;
    dir.COL_MARK = 7;
    dir.COL_SYSTEM = 8;
    constexpr std::uint32_t D = EntryFlag::Directory, H = EntryFlag::Hidden, R = EntryFlag::ReadOnly,
                            S = EntryFlag::System, C = EntryFlag::CloudOnly;
    struct Row {
        const char *name;
        std::uint32_t flags;
        bool marked;
        bool active;
        std::uint16_t validFlag;
        std::uint32_t text;
        std::uint32_t background;
    };
    // Rows with several flags pin the order of the rules: S | H | R gives 8, so system beats
    // hidden, and H | R gives 4, so hidden beats read-only. ValidFlag bit 1 enables the inactive
    // colour, 2 puts the directory colour first, and 4 stops cloud-only entries from being dimmed
    // to 6.
    const Row rows[] = {
        {"normal", 0, false, true, 0, 1, 5},
        {"inactive-colour-unused-without-flag", 0, false, false, 0, 1, 5},
        {"inactive", 0, false, false, 1, 6, 5},
        {"inactive-marked-in-background-colour", 0, true, false, 1, 5, 7},
        {"marked", S | H, true, true, 0, 1, 7},
        {"directory-colour-first", D | H, false, true, 2, 2, 5},
        {"hidden-directory-without-precedence", D | H, false, true, 0, 4, 5},
        {"cloud-only-dimmed", C | R, false, true, 0, 6, 5},
        {"cloud-only-keeps-colour", C | R, false, true, 4, 3, 5},
        {"system-before-hidden", S | H | R, false, true, 0, 8, 5},
        {"hidden-before-read-only", H | R, false, true, 0, 4, 5},
        {"read-only", R, false, true, 0, 3, 5},
        {"directory", D, false, true, 0, 2, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CFileInfo entry;
        entry.flags = row.flags;
        entry.mark = row.marked;
        dir.ValidFlag = row.validFlag;
        const EntryColors colors = EntryColors::of(entry, dir, row.active);
        EXPECT_EQ(colors.text, row.text);
        EXPECT_EQ(colors.background, row.background);
    }
    CFileInfo plain;
    dir.ValidFlag = 0;
    EXPECT_EQ(EntryColors::of(plain, dir, true, true).text, 6u); // beside the focused side view
}
