#pragma once

#include "pane/PopupMenuItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace vexo {

class IniFile;

// One registered directory: a named bookmark, or a sub-list ("group")
// holding others.
struct CRegisteredDir {
    int number = 0; // 0..254, unique; the parameter of function 29
    QString name;
    QString place;   // a folder (environment references allowed), or "<name>" for a sub-list
    int parent = -1; // number of the sub-list holding it, -1 at the top level

    bool isGroup() const { return place.size() >= 2 && place.startsWith(u'<') && place.endsWith(u'>'); }
    bool operator==(const CRegisteredDir &) const = default;
};

// The user's registered directories: one ordered list in which each entry's
// parent decides the level it is shown in, kept in [RegisteredDir]. Plain
// data; the directory-jump dialog edits a copy and hands it back. Parents
// always name an existing sub-list and never form a cycle (loading and
// editing both keep that), so walking a level's descendants ends.
class RegisteredDirectoryList {
public:
    static constexpr QStringView kSection = u"RegisteredDir";
    static constexpr int kMaximumNumber = 254;
    static constexpr int kFunctionCode = 29;
    static constexpr int kNoParent = -1;

    // Display modes: the place (0) or the name (1).
    enum DisplayMode { ShowPlace = 0, ShowName = 1 };

    const QList<CRegisteredDir> &entries() const { return m_entries; }
    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode) { m_displayMode = mode == ShowPlace ? ShowPlace : ShowName; }

    // The text an entry is shown with: a sub-list always its place
    // ("<Docs>"), else its name or its place by the display mode.
    QString displayText(const CRegisteredDir &entry) const;

    const CRegisteredDir *find(int number) const;
    // The sub-list named name (ignoring case), a top-level one first, else
    // one at any level; nullptr when there is none. "" names nothing.
    const CRegisteredDir *findGroup(const QString &name) const;
    // The entries of one level (parent number, or kNoParent), in list order.
    QList<CRegisteredDir> level(int parent) const;

    // The popup of a level: items "&%c %s" labelled by a counter that
    // counts every entry of the level and wraps after 35; sub-lists become
    // submenus; entries with an empty place are left out (their label is
    // still used); the others run (number << 8) | 29.
    QList<PopupMenuItem> menuItems(int parent = kNoParent) const;

    // Adds at the end of the list with the lowest free number (0 first);
    // for a group the place becomes "<name>". nullopt when all 255 numbers
    // are taken (the list stays as it was). A parent that is no sub-list
    // puts the entry at the top level.
    std::optional<int> add(const QString &name, const QString &place, int parent, bool isGroup);
    // Replaces name, place and parent, keeping the number and the position.
    // A parent that would make a cycle (the entry itself or one of its
    // descendants) or is no sub-list leaves the entry at its old level.
    bool edit(int number, const QString &name, const QString &place, int parent);
    // Removes the entry; the entries it held move up to its own level so
    // that nothing disappears unseen.
    bool remove(int number);
    // Swaps the entry with the previous (-1) or next (+1) entry of the same
    // level; false at the end of the level.
    bool move(int number, int direction);

    // The sub-lists an entry may be put in: every group except the entry
    // itself and its descendants (number -1: every group).
    QList<CRegisteredDir> parentCandidates(int number) const;
    // The chain of sub-list names from the outermost down to a group, each
    // in angle brackets ("<Work><Projects>").
    QString groupChain(int number) const;

    // Reads [RegisteredDir]; when it holds no entry, the built-in ones.
    void load(const IniFile &file);
    // Replaces [RegisteredDir] with "mode" and one "dir%x" line per entry.
    void save(IniFile &file) const;
    // User home, the system's configuration folder and its programs.
    static QList<CRegisteredDir> builtIns();

private:
    bool isDescendantOrSelf(int number, int ancestor) const;
    void appendMenuLevel(QList<PopupMenuItem> &items, int parent, int depth) const;

    QList<CRegisteredDir> m_entries;
    int m_displayMode = ShowName;
};

} // namespace vexo
