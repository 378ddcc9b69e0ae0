/*
 * Checks the tables that map keys to function codes for the four window kinds, from the built-in
 * defaults through lookup, assignment and loading to saving. A key code holds the virtual key in
 * its low eight bits and the modifiers above them; a function code likewise carries a parameter
 * above its low eight bits. A stored code of 0 hides a default, while -1 reports that there is no
 * entry, and several tests turn on that difference. Maps are loaded from INI sections over the
 * defaults and written back through the settings object, so the later tests compare both the file
 * and the maps in memory.
 */
#include "functions/DefaultKeyMaps.h"
#include "functions/FunctionCatalogue.h"
#include "functions/FunctionTree.h"
#include "functions/KeyDialogOutcome.h"
#include "functions/KeyMaps.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace vexo;

namespace {

constexpr WindowKind kKinds[] = {WindowKind::Dir, WindowKind::Text, WindowKind::Graph, WindowKind::Preview};
// Eight bits of virtual key and three of modifiers give the codes 0 to 0x7FF; this is the
// exclusive end.
constexpr int kAllKeys = 0x800;

// Every stored entry of a kind's map.
std::map<int, int> entriesOf(const KeyMaps &maps, WindowKind kind)
{
    std::map<int, int> entries;
    for (int key = 0; key < kAllKeys; ++key) {
        // Zero is kept, since it is a real entry that hides a default. Dropping it would make a
        // hidden key look the same as an absent one.
        if (maps.storedCode(kind, KeyCode(key)) >= 0)
            entries[key] = maps.storedCode(kind, KeyCode(key));
    }
    return entries;
}

QByteArray readBack(const QString &path)
{
    Result<QByteArray> bytes = platform::fileSystem().readFile(path, 1 << 20);
    // A failed read gives a marker text, so the comparison in the caller fails with a visible
    // value instead of dereferencing an error.
    return bytes ? *bytes : QByteArray("<unreadable>");
}

} // namespace

TEST(KeyMapsTest, EveryDefaultKeyReachesAFunctionOfItsWindowKind)
{
    // Indexed by the numeric value of the window kind, so the order must follow the enumerators.
    // Adding or removing a default key means changing its count here.
    const int expectedCounts[] = {101, 37, 26, 9};
    FunctionTreeSources sources;
    sources.externalCommands = {{u"first"_qs, u"/usr/bin/true"_qs}};
    const KeyMaps maps;
    for (WindowKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        const auto defaults = DefaultKeyMaps::of(kind);
        EXPECT_EQ(int(defaults.size()), expectedCounts[int(kind)]);
        const QList<FunctionTreeNode> tree = FunctionTree::build(kind, sources);
        std::map<int, int> seen;
        for (const KeyBinding &binding : defaults) {
            SCOPED_TRACE(binding.key);
            EXPECT_TRUE(KeyMaps::isValidKeyCode(binding.key));
            // emplace reports false when the key is already present, which exposes a second
            // binding that would otherwise silently compete with the first.
            EXPECT_TRUE(seen.emplace(binding.key, binding.code).second) << "duplicate key";
            // Offered in this kind's tree, by name or as a generated item.
            EXPECT_NE(FunctionTree::find(tree, binding.code), nullptr) << "code " << binding.code;
            // Splits the key code and looks it up as a key press would. The maps have their
            // initial jump setting, so this also shows that the setting masks no default key.
            EXPECT_EQ(maps.lookupKey(kind, virtualKeyOf(binding.key), modifiersOf(binding.key)), binding.code);
        }
    }
}

// The jump setting is -1 for off, or the modifier bits that must be held with a letter or digit. A
// jump is function 30 with the character as parameter: Shift + A gives 65 * 256 + 30 = 16670.
// Plain 30, without a character, ends a jump, and is returned when Shift or Ctrl is pressed alone
// and isn't the jump's own modifier.
TEST(KeyMapsTest, LookupTurnsJumpKeysIntoFirstCharacterJumps)
{
    struct Row {
        const char *name;
        WindowKind kind;
        int jump;
        int virtualKey;
        int modifiers;
        FunctionCode expected;
    };
    const Row rows[] = {
        {"shift-letter-jumps", WindowKind::Dir, 1, 'A', 1, ('A' << 8) | 30},
        {"plain-letter-runs-its-function", WindowKind::Dir, 1, 'C', 0, 15},
        {"no-modifier-jump-hides-letters", WindowKind::Dir, 0, 'C', 0, ('C' << 8) | 30},
        {"ctrl-digit-jumps", WindowKind::Dir, 2, '5', 2, ('5' << 8) | 30},
        {"other-keys-are-not-jumps", WindowKind::Dir, 0, 0x0D, 0, 10},
        {"keypad-digits-are-not-jumps", WindowKind::Dir, 0, 0x61, 0, 131},
        {"jumps-off", WindowKind::Dir, -1, 'A', 1, 0},
        {"jumps-off-shift-alone", WindowKind::Dir, -1, 0x10, 1, 0},
        {"shift-alone-ends-a-ctrl-jump", WindowKind::Dir, 2, 0x10, 1, 30},
        {"ctrl-alone-ends-a-shift-jump", WindowKind::Dir, 1, 0x11, 2, 30},
        {"shift-alone-with-shift-jump", WindowKind::Dir, 1, 0x10, 1, 0},
        {"viewers-never-jump", WindowKind::Text, 0, 'F', 0, 50},
        {"high-bits-of-the-key-ignored", WindowKind::Dir, 1, 0x100 | 0x25, 0, 11},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KeyMaps maps;
        maps.setJumpModifiers(row.jump);
        EXPECT_EQ(maps.lookupKey(row.kind, row.virtualKey, row.modifiers), row.expected);
    }
}

TEST(KeyMapsTest, AssigningNoneHidesADefaultAndRemovesOtherKeys)
{
    KeyMaps maps;
    // Key 27 has a default, so assigning 0 must store the 0; merely removing the entry couldn't be
    // told from a key that was never changed.
    maps.assignKey(WindowKind::Dir, 27, 0);
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 27), 0);
    EXPECT_EQ(maps.lookupKey(WindowKind::Dir, 27, 0), 0);
    EXPECT_EQ(maps.keysOf(WindowKind::Dir, 1, 100), QList<KeyCode>());

    // Key 999 has no default to hide, so nothing is stored.
    maps.assignKey(WindowKind::Dir, 999, 0);
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 999), -1);
    maps.assignKey(WindowKind::Dir, 0x27B, 44); // Ctrl + F12
    // Keys come back in ascending order and the last argument limits their number, so a limit of 1
    // leaves 116.
    EXPECT_EQ(maps.keysOf(WindowKind::Dir, 44, 100), QList<KeyCode>({116, 0x27B}));
    EXPECT_EQ(maps.keysOf(WindowKind::Dir, 44, 1), QList<KeyCode>({116}));
    // The same assignment of 0 removes this entry outright, because Ctrl + F12 has no default.
    maps.assignKey(WindowKind::Dir, 0x27B, 0);
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 0x27B), -1);

    // Keys no lookup can produce are never stored.
    maps.assignKey(WindowKind::Dir, 0x0800 | 0x41, 15);
    // The key before this one has a bit above the three modifiers; this one has Shift but no
    // virtual key.
    maps.assignKey(WindowKind::Dir, 0x0100, 15);
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 0x0800 | 0x41), -1);
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 0x0100), -1);

    maps.resetKeyMaps();
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 27), 1);
}

// A rejected line leaves its key at the default and doesn't stop the lines after it.
TEST(KeyMapsTest, SectionLinesOverrideSingleKeysAndBadLinesAreSkipped)
{
    struct Row {
        const char *name;
        QByteArray text;
        std::map<int, int> dirChanges; // key => stored code, -1 = absent
    };
    // Several bad numbers would look valid if they were truncated: 65603 is 65536 + 67 and would
    // become key 67, and the code 65536 would become 0 and hide a default. 2115 is 2048 + 67, a
    // modifier bit beyond the known three. Leading zeros are fine, so 067 and 67 are the same key
    // and the later line wins.
    const Row rows[] = {
        {"one-override", "[KeyMap_Dir]\n67=16\n", {{67, 16}}},
        {"new-key", "[KeyMap_Dir]\n635=44\n", {{635, 44}}},
        {"zero-hides-a-default", "[KeyMap_Dir]\n27=0\n", {{27, 0}}},
        {"zero-for-a-key-without-default", "[KeyMap_Dir]\n999=0\n", {}},
        {"empty-section", "[KeyMap_Dir]\n", {}},
        {"no-section", "[Option]\nSort=1\n", {}},
        {"blanks-and-trailing-text", "[KeyMap_Dir]\n 67 = 16 ; copy becomes move\n", {{67, 16}}},
        {"parameter-on-a-plain-function", "[KeyMap_Dir]\n67=258\n", {{67, 258}}},
        {"duplicates-keep-the-last", "[KeyMap_Dir]\n67=16\n067=21\n", {{67, 21}}},
        {"garbage", "[KeyMap_Dir]\nabc=5\n67=xyz\n=3\n68\n69 70=5\n", {}},
        {"key-above-16-bits", "[KeyMap_Dir]\n65603=16\n", {}},
        {"key-with-unknown-modifier-bits", "[KeyMap_Dir]\n2115=16\n", {}},
        {"key-without-virtual-key", "[KeyMap_Dir]\n256=16\n0=16\n", {}},
        {"negative-numbers", "[KeyMap_Dir]\n-67=16\n68=-1\n", {}},
        {"function-out-of-range", "[KeyMap_Dir]\n67=143\n68=65536\n69=99999999999999999999\n", {}},
        {"other-kind-only", "[KeyMap_Text]\n27=0\n", {}},
        {"bad-line-among-good", "[KeyMap_Dir]\n67=16\n68=70000\n70=21\n", {{67, 16}, {70, 21}}},
    };
    const KeyMaps defaults;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KeyMaps maps;
        maps.assignKey(WindowKind::Dir, 0x27B, 44); // loading starts from the defaults
        maps.load(IniFile::parse(row.text));
        // Starting from the full defaults makes the comparison catch changes to keys that a row
        // doesn't mention.
        std::map<int, int> expected = entriesOf(defaults, WindowKind::Dir);
        for (const auto &[key, code] : row.dirChanges) {
            if (code < 0)
                expected.erase(key);
            else
                expected[key] = code;
        }
        EXPECT_EQ(entriesOf(maps, WindowKind::Dir), expected);
    }
    // Repeats the check for another window kind: its own section applies, and key 13 keeps its
    // default.
    KeyMaps text;
    text.load(IniFile::parse("[KeyMap_Text]\n27=0\n"));
    EXPECT_EQ(text.storedCode(WindowKind::Text, 27), 0);
    EXPECT_EQ(text.storedCode(WindowKind::Text, 13), 1);
}

TEST(KeyMapsTest, SavedMapsReadBackAndUnreadableLinesStayUntilSaved)
{
    test::TempDir dir;
    const QByteArray original = "; my settings\n[Option]\nSort=771\n[KeyMap_Dir]\nabc=5\n67=16\n[KeyMap_Graph]\n90=0\n";
    dir.writeFile("vexofiler.INI", original);
    AppSettings settings;
    settings.iniPath = dir.path() + u"vexofiler.INI"_qs;
    settings.load();

    KeyMaps maps;
    maps.load(settings.iniFile());
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 67), 16);
    EXPECT_EQ(maps.storedCode(WindowKind::Graph, 90), 0);
    // Loading must not write, so the file still has its unreadable line at this point.
    EXPECT_EQ(readBack(settings.iniPath), original);

    maps.assignKey(WindowKind::Dir, 27, 0);
    // Function 40 with parameter 2 is 40 + 512 = 552, stored under 0x27B, which is 635 in decimal;
    // both numbers are looked for in the file below.
    maps.assignKey(WindowKind::Preview, 0x27B, 40 + (2 << 8));
    ASSERT_TRUE(maps.save(settings).ok());

    const QByteArray saved = readBack(settings.iniPath);
    // Saving replaces the key sections but keeps comments and other sections, which is why "abc=5"
    // disappears while these lines survive.
    EXPECT_TRUE(saved.startsWith("; my settings\n[Option]\nSort=771\n")) << saved.constData();
    EXPECT_FALSE(saved.contains("abc=5"));
    const IniFile file = IniFile::parse(saved);
    EXPECT_EQ(file.string(u"KeyMap_Dir", u"27"), u"0");
    EXPECT_EQ(file.string(u"KeyMap_Preview", u"635"), u"552");

    // A second settings object reads the file anew, so the comparison covers what was written and
    // not what the first one still holds in memory.
    AppSettings again;
    again.iniPath = settings.iniPath;
    again.load();
    KeyMaps reloaded;
    reloaded.load(again.iniFile());
    for (WindowKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(entriesOf(reloaded, kind), entriesOf(maps, kind));
    }
}

// The three values are whether the key maps changed, the jump modifiers, and the
// IncrementalTopCharJump option. The stores build on one another, so their order matters.
TEST(KeyMapsTest, KeyDialogOutcomeStoresOnlyWhatChanged)
{
    test::TempDir dir;
    dir.writeFile("vexofiler.INI", "[Option]\nIncrementalSearchShift=1\n");
    AppSettings settings;
    settings.iniPath = dir.path() + u"vexofiler.INI"_qs;
    settings.load();
    KeyMaps maps;
    maps.load(settings.iniFile());

    // These values match the loaded settings, so the file must stay byte for byte the same.
    ASSERT_TRUE((KeyDialogOutcome{false, 1, false}).store(settings, maps).ok());
    EXPECT_EQ(readBack(settings.iniPath), "[Option]\nIncrementalSearchShift=1\n");

    ASSERT_TRUE((KeyDialogOutcome{false, -1, true}).store(settings, maps).ok());
    IniFile file = IniFile::parse(readBack(settings.iniPath));
    EXPECT_EQ(file.string(u"Option", u"IncrementalSearchShift"), u"-1");
    EXPECT_EQ(file.string(u"Option", u"IncrementalTopCharJump"), u"1");
    // The maps weren't flagged as changed, so no key section may appear although the options were
    // written.
    EXPECT_FALSE(file.hasSection(u"KeyMap_Dir"));
    EXPECT_EQ(settings.Option.IncrementalSearchShift, -1);
    EXPECT_EQ(maps.jumpModifiers(), -1);

    maps.assignKey(WindowKind::Text, 27, 0);
    ASSERT_TRUE((KeyDialogOutcome{true, -1, true}).store(settings, maps).ok());
    file = IniFile::parse(readBack(settings.iniPath));
    EXPECT_EQ(file.string(u"KeyMap_Text", u"27"), u"0");
    // Changing one Text key still writes the Dir map in full: 101 is the number of its defaults.
    EXPECT_EQ(file.section(u"KeyMap_Dir").size(), 101);
}
