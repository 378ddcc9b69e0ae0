/*
 * Keeps lists of places and texts with the newest in front and converts them to menu items and
 * settings sections. Adding works alike for all of them: an equal entry is removed, the new one is
 * put in front and the tail is cut to the limit. save() writes the oldest entry first because
 * load() passes the lines through the same adding methods, which leaves the last line in front and
 * so restores the order.
 */
#include "pane/HistoryStore.h"

#include "pane/DriveSlotTable.h"
#include "settings/IniFile.h"
#include "settings/StringTable.h"

#include <QHash>

namespace vexo {

namespace {

constexpr int kTextDirectoryHistory = 184;
constexpr int kTextWorkHistory = 185;
constexpr QStringView kDirectorySection = u"DirHistory";
constexpr QStringView kFileMaskStart = u"*.*";

// The sections of the lists keyed "0", "1", ... in HistoryList order.
constexpr std::array<QStringView, 5> kListSections{
    u"CmdHistory", u"FindTextHistory", u"FindBinaryHistory", u"FindFileHistory", u"ActiveDirHistory",
};

// The most recent limit entries, keyed "0" (the oldest kept) upwards.
QList<IniFile::Entry> numberedLines(const QStringList &list, int limit)
{
    // Walks from the oldest kept entry to the newest: {"c", "b", "a"} with limit 2 gives "0" = "b"
    // and "1" = "c". A negative limit counts as 0 and gives no lines.
    QList<IniFile::Entry> lines;
    const qsizetype kept = std::min<qsizetype>(list.size(), std::max(limit, 0));
    for (qsizetype i = kept - 1; i >= 0; --i)
        lines.append({QString::number(lines.size()), list.at(i)});
    return lines;
}

} // namespace

HistoryStore::HistoryStore()
{
    // Offers a mask even when load() is never called.
    textList(HistoryList::FindFile).append(kFileMaskStart.toString());
}

// The directory and work histories share this limit, so both are cut here. The newest entries
// stand in front, so shrinking from the end loses the oldest.
void HistoryStore::setDirectoryLimit(int limit)
{
    m_directoryLimit = std::clamp(limit, 0, kMaximumDirectoryLimit);
    if (m_directories.size() > m_directoryLimit)
        m_directories.resize(m_directoryLimit);
    QStringList &work = textList(HistoryList::Work);
    if (work.size() > m_directoryLimit)
        work.resize(m_directoryLimit);
}

void HistoryStore::recordDirectory(const QString &path, const QString &cursorName, std::int32_t sort)
{
    const size_t hash = qHash(path);
    // The hash only rules out unequal paths cheaply; the path comparison decides, so a hash
    // collision removes nothing by mistake.
    m_directories.removeIf([&](const DirectoryHistoryEntry &entry) { return entry.hash == hash && entry.path == path; });
    m_directories.prepend(DirectoryHistoryEntry{path, cursorName, sort, hash});
    // With a limit of 0 this drops the record just inserted and the history stays empty.
    if (m_directories.size() > m_directoryLimit)
        m_directories.resize(m_directoryLimit);
}

bool HistoryStore::updateDirectory(const QString &path, const QString &cursorName, std::int32_t sort)
{
    const size_t hash = qHash(path);
    for (DirectoryHistoryEntry &entry : m_directories) {
        if (entry.hash == hash && entry.path == path) {
            entry.cursorName = cursorName;
            entry.sort = sort;
            return true;
        }
    }
    return false;
}

// The pointer refers into m_directories, so it must not be kept across a call that records, cuts
// or loads directories.
const DirectoryHistoryEntry *HistoryStore::directoryAt(int i) const
{
    const qsizetype index = std::max(i, 1) - 1;
    return index < m_directories.size() ? &m_directories[index] : nullptr;
}

const DirectoryHistoryEntry *HistoryStore::lookupDirectory(const QString &path) const
{
    const size_t hash = qHash(path);
    // The first match is the only one, since recordDirectory removes an older record of the same
    // path before it inserts.
    for (const DirectoryHistoryEntry &entry : m_directories) {
        if (entry.hash == hash && entry.path == path)
            return &entry;
    }
    return nullptr;
}

QStringList HistoryStore::directoryPaths() const
{
    QStringList paths;
    paths.reserve(m_directories.size());
    for (const DirectoryHistoryEntry &entry : m_directories)
        paths.append(entry.path);
    return paths;
}

QStringList HistoryStore::directoriesOnDrive(QChar letter, const DriveSlotTable &driveSlots) const
{
    QStringList found;
    const QChar upper = letter.toUpper();
    for (const DirectoryHistoryEntry &entry : m_directories) {
        // Paths for which the table has no slot are left out. The given letter is upper-cased, so
        // 'c' and 'C' give the same result.
        const DriveSlot *slot = driveSlots.slotForPath(entry.path);
        if (slot && slot->letter == upper)
            found.append(entry.path);
    }
    return found;
}

void HistoryStore::moveToFront(QStringList &list, const QString &text, int limit)
{
    if (text.isEmpty())
        return;
    // Removing before inserting keeps each text unique: adding "c" to {"a", "b", "c"} gives {"c",
    // "a", "b"} and pushes nothing out.
    list.removeAll(text);
    list.prepend(text);
    if (list.size() > limit)
        list.resize(std::max(limit, 0));
}

void HistoryStore::addWork(const QString &path)
{
    moveToFront(textList(HistoryList::Work), path, m_directoryLimit);
}

QString HistoryStore::workAt(int i) const
{
    // value() returns an empty string for an index outside the list, negative ones included.
    return texts(HistoryList::Work).value(i);
}

void HistoryStore::addText(HistoryList list, const QString &text)
{
    // The work history is ignored here because it has its own limit; add() sends it to addWork.
    if (list != HistoryList::Work)
        moveToFront(textList(list), text, kTextLimit);
}

void HistoryStore::add(HistoryList list, const QString &text)
{
    if (list == HistoryList::Work)
        addWork(text);
    else
        addText(list, text);
}

QList<PopupMenuItem> HistoryStore::historyMenuItems(bool workFirst) const
{
    // Function codes carry the position in their high byte: 255 at most.
    constexpr int kMaximumPosition = 255;
    QList<PopupMenuItem> directoryItems;
    for (int i = 1; i <= std::min<int>(int(m_directories.size()), kMaximumPosition); ++i) {
        // Entry 1 gets (1 << 8) | 132 = 388 and entry 255 gets 65412, which still fits in 16 bits;
        // entry 256 would not. The label counts from 0 while the code counts from 1.
        directoryItems.append(PopupMenuItem{
            QStringLiteral("&%1 %2").arg(popupLabel(i - 1), menuEscaped(m_directories[i - 1].path)),
            std::uint16_t((i << 8) | kDirectoryEntryFunction), {}});
    }
    QList<PopupMenuItem> workItems;
    const QStringList &work = texts(HistoryList::Work);
    for (int t = 1; t <= std::min<int>(int(work.size()), kMaximumPosition); ++t) {
        workItems.append(PopupMenuItem{QStringLiteral("&%1 %2").arg(popupLabel(t - 1), menuEscaped(work[t - 1])),
                                       std::uint16_t((t << 8) | kWorkEntryFunction), {}});
    }
    QList<PopupMenuItem> items = workFirst ? workItems : directoryItems;
    // The other history hangs below a title item whose own function code is 0.
    items.append(PopupMenuItem{uiText(workFirst ? kTextDirectoryHistory : kTextWorkHistory), 0,
                               workFirst ? directoryItems : workItems});
    return items;
}

void HistoryStore::load(const IniFile &file, int directoryLimit)
{
    m_directories.clear();
    for (QStringList &list : m_texts)
        list.clear();
    // Goes in before the saved masks, so they end up in front of it, and ten other masks push it
    // out.
    textList(HistoryList::FindFile).append(kFileMaskStart.toString());
    // Has to come before the lines are added, since each addition cuts to the current limit: under
    // the default of 16, a saved history of 100 would lose 84 entries.
    setDirectoryLimit(directoryLimit);

    // The index serves as the HistoryList value, so the section table, the enum and m_texts must
    // keep the same order and length.
    for (size_t i = 0; i < kListSections.size(); ++i) {
        const auto list = HistoryList(i);
        for (const IniFile::Entry &line : file.section(kListSections[i]))
            add(list, line.second);
    }
    for (const IniFile::Entry &line : file.sectionWithBareLines(kDirectorySection)) {
        // The sort is not stored in the file, so loaded records start with -1.
        if (!line.first.isEmpty())
            recordDirectory(line.first, line.second, -1);
    }
    m_registered.load(file);
}

void HistoryStore::save(IniFile &file) const
{
    for (size_t i = 0; i < kListSections.size(); ++i) {
        const auto list = HistoryList(i);
        file.replaceSection(kListSections[i],
                            numberedLines(texts(list), list == HistoryList::Work ? m_directoryLimit : kTextLimit));
    }
    QList<IniFile::Entry> lines;
    // Runs backwards to write the oldest record first, as load() needs.
    for (qsizetype i = m_directories.size() - 1; i >= 0; --i) {
        // The drive list ("") keeps its cursor only while the program runs.
        if (!m_directories[i].path.isEmpty())
            lines.append({m_directories[i].path, m_directories[i].cursorName});
    }
    file.replaceSection(kDirectorySection, lines);
}

} // namespace vexo
