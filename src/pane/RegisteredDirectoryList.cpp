/*
 * Edits a tree of bookmarks held as a flat list, turns its levels into popup items and converts it
 * to and from an ini section. Links between entries are numbers that find looks up by a linear
 * scan, so reordering the list breaks none of them. Adding, editing and loading accept a parent
 * only if it is a group in the list, and removing an entry hands its children to its own parent.
 * The recursive menu walk relies on these links being free of cycles.
 */
#include "pane/RegisteredDirectoryList.h"

#include "settings/IniFile.h"

namespace vexo {

namespace {

constexpr QChar kFieldSeparator = u'\t';

// The value of the hexadecimal digits text starts with, as the format
// "%x" wrote it ("1f" => 31, "20x" => 32); nullopt without a digit or
// above limit.
std::optional<int> leadingHexNumber(QStringView text, int limit)
{
    text = text.trimmed();
    int value = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        value = value * 16 + digit;
        // Testing after each digit keeps value small, so a long run of digits cannot overflow.
        // With a limit of 254, "fe" passes and "ff" gives nullopt.
        if (value > limit)
            return std::nullopt;
    }
    if (i == 0)
        return std::nullopt;
    return value;
}

} // namespace

QString RegisteredDirectoryList::displayText(const CRegisteredDir &entry) const
{
    if (entry.isGroup() || m_displayMode == ShowPlace)
        return entry.place;
    return entry.name;
}

const CRegisteredDir *RegisteredDirectoryList::find(int number) const
{
    for (const CRegisteredDir &entry : m_entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

const CRegisteredDir *RegisteredDirectoryList::findGroup(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const CRegisteredDir *nested = nullptr;
    for (const CRegisteredDir &entry : m_entries) {
        if (!entry.isGroup() || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (entry.parent == kNoParent)
            return &entry;
        // A nested match is only remembered, since a top-level group of the same name may still
        // follow; the first nested one in list order wins.
        if (!nested)
            nested = &entry;
    }
    return nested;
}

QList<CRegisteredDir> RegisteredDirectoryList::level(int parent) const
{
    QList<CRegisteredDir> entries;
    for (const CRegisteredDir &entry : m_entries) {
        if (entry.parent == parent)
            entries.append(entry);
    }
    return entries;
}

QList<PopupMenuItem> RegisteredDirectoryList::menuItems(int parent) const
{
    QList<PopupMenuItem> items;
    appendMenuLevel(items, parent, 0);
    return items;
}

// Scans the whole list once for each group it enters, so the items of a level come out in list
// order wherever their entries stand.
void RegisteredDirectoryList::appendMenuLevel(QList<PopupMenuItem> &items, int parent, int depth) const
{
    if (depth > kMaximumNumber)
        return; // parents form no cycle; this only bounds the walk
    int counter = 0;
    for (const CRegisteredDir &entry : m_entries) {
        if (entry.parent != parent)
            continue;
        // The label is taken before the empty-place test, so a skipped entry leaves a gap: with
        // the second of three entries empty, the labels shown are 0 and 2.
        const int label = counter;
        counter = (counter + 1) % 36;
        if (entry.place.isEmpty())
            continue;
        PopupMenuItem item;
        // Both arguments are filled in by one arg call, so a "%1" inside a name is shown as it is
        // and not replaced.
        item.text = QStringLiteral("&%1 %2").arg(popupLabel(label), menuEscaped(displayText(entry)));
        // A group without shown children gets neither children nor a code and so becomes a
        // disabled line. For a bookmark, number 2 gives (2 << 8) | 29 = 541; the highest number,
        // 254, gives 65053, which still fits 16 bits.
        if (entry.isGroup())
            appendMenuLevel(item.children, entry.number, depth + 1);
        else
            item.functionCode = std::uint16_t((entry.number << 8) | kFunctionCode);
        items.append(item);
    }
}

std::optional<int> RegisteredDirectoryList::add(const QString &name, const QString &place, int parent, bool isGroup)
{
    // Numbers freed by remove are used again: with 0, 1 and 3 taken, the new entry gets 2.
    for (int number = 0; number <= kMaximumNumber; ++number) {
        if (find(number))
            continue;
        // holder points into m_entries, so it is read while the new entry is built and must not be
        // used after the append.
        const CRegisteredDir *holder = find(parent);
        m_entries.append(CRegisteredDir{number, name, isGroup ? u'<' + name + u'>' : place,
                                        holder && holder->isGroup() ? parent : kNoParent});
        return number;
    }
    return std::nullopt;
}

bool RegisteredDirectoryList::edit(int number, const QString &name, const QString &place, int parent)
{
    for (CRegisteredDir &entry : m_entries) {
        if (entry.number != number)
            continue;
        // Being a group is recorded only in the brackets of place, so it is read before place is
        // overwritten. A group ignores the place argument and stays a group, which keeps the links
        // of its children valid.
        const bool group = entry.isGroup();
        entry.name = name;
        entry.place = group ? u'<' + name + u'>' : place;
        const CRegisteredDir *holder = find(parent);
        // A refused parent does not undo the edit: name and place have already changed, and the
        // result is still true.
        if (parent == kNoParent)
            entry.parent = kNoParent;
        else if (holder && holder->isGroup() && !isDescendantOrSelf(parent, number))
            entry.parent = parent;
        return true;
    }
    return false;
}

bool RegisteredDirectoryList::remove(int number)
{
    const CRegisteredDir *entry = find(number);
    if (!entry)
        return false;
    // Copied out first, because entry points into the list and must not be read once removeIf has
    // shifted the elements.
    const int parent = entry->parent;
    // The children are relinked before the removal; left alone, they would name a missing number
    // and show up in no level, or land in a later group that was given the same number.
    for (CRegisteredDir &child : m_entries) {
        if (child.parent == number)
            child.parent = parent;
    }
    m_entries.removeIf([number](const CRegisteredDir &e) { return e.number == number; });
    return true;
}

bool RegisteredDirectoryList::move(int number, int direction)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].number == number)
            index = i;
    }
    if (index < 0 || direction == 0)
        return false;
    const int parent = m_entries[index].parent;
    const int step = direction < 0 ? -1 : 1;
    // Entries of other levels in between are stepped over and stay put. In the order A, x (inside
    // A), B, moving B up swaps positions 2 and 0 and gives B, x, A, with x still inside A.
    for (qsizetype j = index + step; j >= 0 && j < m_entries.size(); j += step) {
        if (m_entries[j].parent == parent) {
            m_entries.swapItemsAt(index, j);
            return true;
        }
    }
    return false;
}

bool RegisteredDirectoryList::isDescendantOrSelf(int number, int ancestor) const
{
    int current = number;
    // Climbs from number towards the top level. The step limit matters while load is still
    // checking links, when a cycle that does not contain ancestor would otherwise never end.
    for (qsizetype steps = 0; current != kNoParent && steps <= m_entries.size(); ++steps) {
        if (current == ancestor)
            return true;
        const CRegisteredDir *entry = find(current);
        current = entry ? entry->parent : kNoParent;
    }
    return false;
}

QList<CRegisteredDir> RegisteredDirectoryList::parentCandidates(int number) const
{
    QList<CRegisteredDir> groups;
    for (const CRegisteredDir &entry : m_entries) {
        if (entry.isGroup() && (number < 0 || !isDescendantOrSelf(entry.number, number)))
            groups.append(entry);
    }
    return groups;
}

QString RegisteredDirectoryList::groupChain(int number) const
{
    QString chain;
    int current = number;
    for (qsizetype steps = 0; current != kNoParent && steps <= m_entries.size(); ++steps) {
        const CRegisteredDir *entry = find(current);
        if (!entry)
            break;
        // The climb goes from the inside out, so each name is put in front: "<Projects>" first,
        // then "<Work><Projects>".
        chain.prepend(u'<' + entry->name + u'>');
        current = entry->parent;
    }
    return chain;
}

void RegisteredDirectoryList::load(const IniFile &file)
{
    m_entries.clear();
    m_displayMode = file.integer(kSection, u"mode", ShowName) == ShowPlace ? ShowPlace : ShowName;
    // Parents wait here, at the same index as their entry, until every line is read, since a child
    // may come before its group in the file.
    QList<int> parents;
    for (const IniFile::Entry &line : file.section(kSection)) {
        if (!line.first.startsWith(u"dir", Qt::CaseInsensitive))
            continue;
        const std::optional<int> number = leadingHexNumber(QStringView(line.first).mid(3), kMaximumNumber);
        // The first line with a given number wins. Skipping happens before either append, which
        // keeps m_entries and parents aligned.
        if (!number || find(*number))
            continue;
        // Lines written by hand before tabs were used separate by commas.
        const QChar separator = line.second.contains(kFieldSeparator) ? kFieldSeparator : QChar(u',');
        const QStringList fields = IniFile::splitListFields(line.second, separator);
        m_entries.append(CRegisteredDir{*number, fields.value(0), fields.value(1), kNoParent});
        const std::optional<int> parent =
            fields.size() > 2 ? leadingHexNumber(fields.at(2), kMaximumNumber) : std::nullopt;
        parents.append(parent.value_or(kNoParent));
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const CRegisteredDir *holder = find(parents[i]);
        m_entries[i].parent = holder && holder->isGroup() ? parents[i] : kNoParent;
    }
    // Sub-lists that hold each other (edited by hand) would never be reached
    // from the top and would loop a menu: the first entry found on a cycle
    // moves to the top level, which breaks it.
    for (CRegisteredDir &entry : m_entries) {
        // The walk starts at the parent, as starting at the entry would succeed at once. If 1 and
        // 2 hold each other, 1 is found above itself and moves to the top; 2 then passes and stays
        // inside 1.
        if (entry.parent != kNoParent && isDescendantOrSelf(entry.parent, entry.number))
            entry.parent = kNoParent;
    }
    if (m_entries.isEmpty())
        m_entries = builtIns();
}

void RegisteredDirectoryList::save(IniFile &file) const
{
    QList<IniFile::Entry> lines;
    lines.append({QStringLiteral("mode"), QString::number(m_displayMode)});
    for (const CRegisteredDir &entry : m_entries) {
        QString value = IniFile::escapeListField(entry.name, kFieldSeparator) + kFieldSeparator
            + IniFile::escapeListField(entry.place, kFieldSeparator);
        // At the top level the field is left out, and load reads a missing third field as
        // kNoParent. Numbers are written in base 16 to suit leadingHexNumber: 31 becomes "dir1f".
        if (entry.parent != kNoParent)
            value += kFieldSeparator + QString::number(entry.parent, 16);
        lines.append({QStringLiteral("dir") + QString::number(entry.number, 16), value});
    }
    file.replaceSection(kSection, lines);
}

QList<CRegisteredDir> RegisteredDirectoryList::builtIns()
{
    return {
        CRegisteredDir{0, QStringLiteral("User home"), QStringLiteral("%HOME%"), kNoParent},
        CRegisteredDir{1, QStringLiteral("Windows Directory"), QStringLiteral("/etc/"), kNoParent},
        CRegisteredDir{2, QStringLiteral("System Directory"), QStringLiteral("/usr/bin/"), kNoParent},
    };
}

} // namespace vexo
