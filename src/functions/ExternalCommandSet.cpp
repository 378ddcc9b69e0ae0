/*
 * Keeps external commands in a fixed array of optional slots, where the position is the command's
 * index and an empty slot means no command. load() refills the array from the file's section, and
 * writeTo() replaces that section with the filled slots. The listing methods build on indexes(),
 * which gives them their ascending order.
 */
#include "functions/ExternalCommandSet.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/StringTable.h"

namespace vexo {

namespace {
constexpr int kTextNewText = 179;
}

// The pointer leads into the array, so it must not be kept across setCommand(), removeCommand() or
// load() for that slot.
const ExternalCommandClass *ExternalCommandSet::commandAt(int index) const
{
    if (index < 0 || index >= kCapacity || !m_commands[size_t(index)])
        return nullptr;
    return &*m_commands[size_t(index)];
}

int ExternalCommandSet::commandFlags(int index) const
{
    const ExternalCommandClass *command = commandAt(index);
    return command ? command->flags : -1;
}

int ExternalCommandSet::setCommand(int index, const ExternalCommandClass &command)
{
    // With slots 0, 1 and 3 taken, -1 becomes 2. With all slots taken it stays -1 and fails the
    // range check below.
    if (index == -1) {
        for (int free = 0; free < kCapacity; ++free) {
            if (!m_commands[size_t(free)]) {
                index = free;
                break;
            }
        }
    }
    if (index < 0 || index >= kCapacity)
        return -1;
    m_commands[size_t(index)] = command;
    return index;
}

void ExternalCommandSet::removeCommand(int index)
{
    if (index >= 0 && index < kCapacity)
        m_commands[size_t(index)].reset();
}

QList<int> ExternalCommandSet::indexes() const
{
    QList<int> result;
    for (int i = 0; i < kCapacity; ++i) {
        if (m_commands[size_t(i)])
            result.append(i);
    }
    return result;
}

int ExternalCommandSet::size() const
{
    return int(indexes().size());
}

void ExternalCommandSet::load(const IniFile &file)
{
    m_commands = {};
    for (const IniFile::Entry &line : file.section(kSection)) {
        const std::optional<qint64> index = IniFile::parseProfileInteger(line.first);
        // The array was emptied above, so a filled slot can only come from an earlier line of this
        // section; skipping here lets the first line win.
        if (!index || *index < 0 || *index >= kCapacity || m_commands[size_t(*index)])
            continue;
        m_commands[size_t(*index)] = ExternalCommandClass::fromIniValue(line.second);
    }
}

void ExternalCommandSet::writeTo(IniFile &file) const
{
    QList<IniFile::Entry> lines;
    for (int index : indexes())
        lines.append({QString::number(index), m_commands[size_t(index)]->toIniValue()});
    file.replaceSection(kSection, lines);
}

Result<void> ExternalCommandSet::save(AppSettings &settings) const
{
    return settings.updateFile([this](IniFile &file) { writeTo(file); });
}

QList<ExternalCommandItem> ExternalCommandSet::treeItems() const
{
    QList<ExternalCommandItem> items;
    for (int index : indexes())
        items.append({m_commands[size_t(index)]->name, m_commands[size_t(index)]->program, index});
    return items;
}

// Returns the index used, or -1 when no slot is free.
int ExternalCommandSet::addFirstRunCommand(const QString &program)
{
    return setCommand(-1, {uiText(kTextNewText), 0, program, QStringLiteral("\"$N\"")});
}

} // namespace vexo
