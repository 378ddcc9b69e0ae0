/*
 * Keeps the file types and finds the one that fits a file. Plain extensions such as "*.TXT" go
 * into a map, other patterns into an ordered list, and additional commands into a separate list by
 * pattern. Lookups try the patterns first and then the extension, and findType starts the plug-in
 * scan when neither gives a usable type. The built-in types are registered first and the stored
 * lines replace them, so load must keep that order. Writing compares with a fresh default table
 * and leaves out built-in entries that haven't changed.
 */
#include "functions/FileTypeTable.h"

#include "functions/DefaultFileTypes.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/StringTable.h"

#include <QRegularExpression>

namespace vexo {

namespace {

constexpr int kTextFirstKind = 219;
// Archivers outside the fixed list are numbered from here in the order in which the table first
// meets them, so such a number has a meaning only within one table.
constexpr int kFirstPluginArchiveType = 14;

// The archivers of the archive kinds that have a name, by archive type.
constexpr std::pair<int, const char16_t *> kArchivers[] = {
    {2, u"7-zip64.dll"}, {3, u"unzip32.dll"}, {4, u"unlha64x.dll"}, {5, u"unlha32.dll"},
    {6, u"tar64.dll"},   {7, u"cab32.dll"},   {8, u"unrar64j.dll"}, {10, u"WinShell"},
};

// The labels of the kinds' parameters (strings), 0 for none.
int labelOf(std::uint32_t kind, int parameter)
{
    // A label of 0 does more than hide a caption: storedParameter and commandFromFields use it to
    // decide whether the parameter is written and read at all. A kind that gains a parameter needs
    // its label here.
    switch (kind) {
    case FileTypeKind::Command:
        return parameter == 1 ? 229 : 230;
    case FileTypeKind::SusieImage:
        return parameter == 1 ? 231 : 0;
    case FileTypeKind::TextViewer:
        return parameter == 1 ? 232 : 233;
    case FileTypeKind::VirtualFolder:
        return parameter == 1 ? 234 : 0;
    case FileTypeKind::Preview:
        return parameter == 1 ? 235 : 0;
    case FileTypeKind::ExtensionImage:
        return parameter == 1 ? 236 : 0;
    default:
        return 0;
    }
}

// Stored as described: a built-in entry that still equals its default need
// not be written. The whole rule counts (a changed read size or text code
// alone must survive), but two rules without a format are the same.
bool sameRule(const HeaderRule &a, const HeaderRule &b)
{
    if (a.format == HeaderRule::None && b.format == HeaderRule::None)
        return a.recognisesFiles() == b.recognisesFiles();
    return a == b;
}

const FileTypeTable &defaultTable()
{
    // Built on the first call and then kept unchanged, as the standard that writeTo compares with.
    static const FileTypeTable table;
    return table;
}

// The fields of a stored line up to its count - 1 commas; the last field
// takes the rest of the line.
QStringList splitFields(const QString &value, int count)
{
    QStringList fields;
    qsizetype start = 0;
    // Stops one field early so that the last may contain commas: with count 4, "1,0,a,b,c" gives
    // "1", "0", "a" and "b,c". Missing fields are padded with empty strings below, which lets
    // callers index up to count - 1 without checking.
    while (fields.size() < count - 1) {
        const qsizetype comma = value.indexOf(u',', start);
        if (comma < 0)
            break;
        fields.append(value.mid(start, comma - start));
        start = comma + 1;
    }
    fields.append(value.mid(start));
    while (fields.size() < count)
        fields.append(QString());
    return fields;
}

std::uint32_t numberField(const QString &text, int base = 10)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, base);
    // Text that is no number, and a value above 32 bits such as 4294967296, both give 0 rather
    // than an error or a cut-off value.
    return ok && value <= 0xFFFFFFFFull ? std::uint32_t(value) : 0;
}

QString storedParameter(const CFileCommand &command, int parameter)
{
    if (labelOf(command.kind, parameter) == 0)
        return {};
    // Only the second parameter is escaped. The first is written as it is, so it must not hold a
    // comma.
    return parameter == 1 ? command.parameter1 : FileTypeTable::escapeParameter(command.parameter2);
}

CFileCommand commandFromFields(const QStringList &fields)
{
    CFileCommand command;
    command.kind = numberField(fields[0]);
    // The flags keep their low 16 bits: a stored 65537 becomes 1.
    command.flags = std::uint16_t(numberField(fields[1]));
    if (labelOf(command.kind, 1))
        command.parameter1 = fields[2];
    if (labelOf(command.kind, 2))
        command.parameter2 = FileTypeTable::unescapeParameter(fields[3]);
    return command;
}

} // namespace

FileTypeTable::FileTypeTable()
{
    registerDefaults();
}

void FileTypeTable::registerDefaults()
{
    for (const DefaultFileType &row : DefaultFileTypes::rows()) {
        // A row without a header format passes no rule at all, which tells registerType to keep
        // the rule of an entry already there instead of clearing it.
        std::optional<HeaderRule> rule;
        if (row.headerFormat != HeaderRule::None)
            rule = HeaderRule::make(row.headerFormat, 0, row.readSize, row.fixedLength, row.ruleFlags,
                                    QStringView(row.offsetMacro));
        registerType(QString::fromUtf16(row.pattern),
                     {row.kind, row.flags, QString::fromUtf16(row.parameter1), QString()}, rule, false);
    }
}

bool FileTypeTable::matchesPattern(const QString &name, const QString &pattern)
{
    const QString p = pattern.toUpper();
    QString n = name.toUpper();
    // Lets "*.*" match a name without an extension: "README" is compared as "README.", where the
    // star takes the letters and the dot finds its partner.
    if (p.contains(u'.') && !n.contains(u'.'))
        n += u'.';
    const qsizetype m = p.size();
    qsizetype i = 0; // in n
    qsizetype j = 0; // in p
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    // Wildcards directly after a star are swallowed with it, so a question mark there demands no
    // character: "A*?" also matches "A".
    auto skipStar = [&] {
        ++j;
        while (j < m && (p[j] == u'*' || p[j] == u'?'))
            ++j;
    };
    while (i < n.size()) {
        if (j < m && p[j] == u'*') {
            skipStar();
            starPattern = j;
            starName = i;
        } else if (j < m && (p[j] == u'?' || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (starPattern >= 0) {
            // On a mismatch the last star takes one more character and the rest of the pattern is
            // tried again. For "*AB" and "AAB", the first A fits but the second isn't B, so
            // matching restarts at index 1 and succeeds. Only the latest star needs remembering.
            i = ++starName;
            j = starPattern;
        } else {
            return false;
        }
    }
    // The name is used up, so whatever is left of the pattern may consist of stars alone.
    while (j < m && p[j] == u'*')
        skipStar();
    return j == m;
}

QString FileTypeTable::extensionKeyOf(const QString &pattern)
{
    // The key decides where an entry lives: "*.txt" gives "TXT" for the map, while "*.tar.gz" and
    // "*.t?t" give an empty string and go to the pattern list.
    if (!pattern.startsWith(QStringLiteral("*.")))
        return {};
    const QString extension = pattern.mid(2);
    // A wildcard in the extension could never equal a file's extension, so
    // such a pattern is matched as a pattern.
    if (extension.isEmpty() || extension.contains(u'.') || extension.contains(u'*') || extension.contains(u'?'))
        return {};
    return extension.toUpper();
}

QString FileTypeTable::escapeParameter(const QString &text)
{
    QString escaped = text;
    // The percent sign has to go first; otherwise the one in a fresh "%2C" would be escaped again
    // and a comma would end up as "%252C".
    escaped.replace(u'%', QStringLiteral("%25"));
    escaped.replace(u',', QStringLiteral("%2C"));
    return escaped;
}

QString FileTypeTable::unescapeParameter(const QString &text)
{
    QString plain = text;
    // Runs in the reverse order of escaping. A literal "%2C" is stored as "%252C", which the comma
    // step leaves alone and the second step restores; the other order would turn it into a comma.
    plain.replace(QStringLiteral("%2C"), QStringLiteral(","));
    plain.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return plain;
}

// Finds an entry by its own pattern, ignoring case, and not by a file name that fits it. The
// pointer leads into the table's storage, so don't hold it across a change to the table.
CFileTypeData *FileTypeTable::findEntry(const QString &pattern)
{
    const QString extension = extensionKeyOf(pattern);
    if (!extension.isEmpty()) {
        auto found = m_extensions.find(extension);
        return found == m_extensions.end() ? nullptr : &*found;
    }
    const QString key = pattern.toUpper();
    for (PatternEntry &entry : m_patterns) {
        if (entry.key == key)
            return &entry.data;
    }
    return nullptr;
}

const CFileTypeData *FileTypeTable::entry(const QString &pattern) const
{
    return const_cast<FileTypeTable *>(this)->findEntry(pattern);
}

int FileTypeTable::archiveTypeOf(const QString &archiver)
{
    for (const auto &[type, name] : kArchivers) {
        if (archiver.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return type;
    }
    for (qsizetype i = 0; i < m_pluginArchivers.size(); ++i) {
        if (archiver.compare(m_pluginArchivers[i], Qt::CaseInsensitive) == 0)
            return kFirstPluginArchiveType + int(i);
    }
    // An unknown name is taken in and numbered on the spot, so asking changes the table: the third
    // such archiver has index 2 and gets type 16.
    m_pluginArchivers.append(archiver);
    return kFirstPluginArchiveType + int(m_pluginArchivers.size() - 1);
}

QString FileTypeTable::archiverName(int archiveType) const
{
    for (const auto &[type, name] : kArchivers) {
        if (type == archiveType)
            return QString::fromUtf16(name);
    }
    // A number that belongs to no archiver lies outside the list and gives an empty name.
    return m_pluginArchivers.value(archiveType - kFirstPluginArchiveType);
}

// Replaces an entry in steps: decide what survives from the old one, remove it, then insert the
// new data. The result names the archivers refused as duplicates. It is also empty when nothing
// was registered, so it doesn't tell whether the entry was taken.
QStringList FileTypeTable::registerType(const QString &pattern, const CFileCommand &command,
                                        const std::optional<HeaderRule> &header, bool fromFile, bool deleting)
{
    const bool builtIn = command.flags & FileTypeFlag::BuiltIn;
    QList<int> keptTypes;
    HeaderRule rule = header.value_or(HeaderRule{});
    const QString extension = extensionKeyOf(pattern);
    const QString key = extension.isEmpty() ? pattern.toUpper() : extension;
    qsizetype position = -1; // where a replaced pattern entry stood
    if (CFileTypeData *existing = findEntry(pattern)) {
        // A built-in definition doesn't replace one without the built-in flag, so what the user
        // has set wins whichever is registered later.
        if (!existing->isBuiltIn() && builtIn)
            return {};
        // Built-in archive types for one pattern add up when they don't come from the file: the
        // archivers already known stay in front and the new ones follow.
        if (command.kind == FileTypeKind::VirtualFolder && builtIn && !fromFile
            && existing->command.kind == FileTypeKind::VirtualFolder)
            keptTypes = existing->archiveTypes;
        if (!header)
            rule = existing->header;
        if (extension.isEmpty()) {
            for (qsizetype i = 0; i < m_patterns.size(); ++i) {
                if (m_patterns[i].key == key)
                    position = i;
            }
            m_patterns.removeAt(position);
        } else {
            m_extensions.remove(key);
        }
    }
    // The old entry is gone at this point, so returning completes the deletion. Without the
    // deleting argument, an entry of kind Nothing is stored like any other.
    if (command.kind == FileTypeKind::Nothing && rule.format == HeaderRule::None && deleting)
        return {};

    CFileTypeData data{command, rule, {}};
    QStringList refused;
    if (command.kind == FileTypeKind::VirtualFolder) {
        static const QRegularExpression separators(QStringLiteral("[;,]"));
        data.archiveTypes = keptTypes;
        for (const QString &part : command.parameter1.split(separators)) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            const int type = archiveTypeOf(name);
            // Duplicates are found by type, which ignores case: "7-zip64.dll,
            // unzip32.dll;7-ZIP64.DLL" gives types 2 and 3 and refuses the third name.
            if (data.archiveTypes.contains(type))
                refused.append(name);
            else
                data.archiveTypes.append(type);
        }
        QStringList names;
        for (int type : std::as_const(data.archiveTypes))
            names.append(archiverName(type));
        // Rebuilt from the types with semicolons, so that the parameter holds no comma and fits
        // into its field of the stored line.
        data.command.parameter1 = names.join(u';');
        data.command.parameter2.clear();
    }
    if (!extension.isEmpty())
        m_extensions.insert(key, data);
    else if (position >= 0)
        m_patterns.insert(position, {key, data});
    else
        m_patterns.append({key, data});
    return refused;
}

void FileTypeTable::deleteType(const QString &pattern)
{
    // The empty rule is passed on purpose: without one, registerType would carry over the old
    // header rule, and an entry with a format would then survive the deletion. Additional commands
    // are kept separately and stay.
    registerType(pattern, {FileTypeKind::Nothing, 0, {}, {}}, HeaderRule{}, false, true);
}

void FileTypeTable::addCommand(const QString &pattern, const CFileCommand &command)
{
    const QString key = pattern.toUpper();
    // Commands gather under their pattern in the order of the calls, which is the order of the
    // popup. Here the key is the whole pattern in upper case, with "*." kept, even for plain
    // extensions.
    for (auto &[existing, list] : m_commands) {
        if (existing == key) {
            list.append(command);
            return;
        }
    }
    m_commands.append({key, {command}});
}

void FileTypeTable::removeCommands(const QString &pattern)
{
    const QString key = pattern.toUpper();
    m_commands.removeIf([&key](const auto &item) { return item.first == key; });
}

QList<CFileCommand> FileTypeTable::commands(const QString &pattern) const
{
    const QString key = pattern.toUpper();
    for (const auto &[existing, list] : m_commands) {
        if (existing == key)
            return list;
    }
    return {};
}

const CFileTypeData *FileTypeTable::lookup(const QString &name, QStringView extension, const QString &fullPath) const
{
    // A type that recognises files by their header fits only if the file at fullPath passes its
    // rule. With an empty path it can't apply, and the search goes on.
    auto applies = [&fullPath](const CFileTypeData &data) {
        return !data.header.recognisesFiles() || (!fullPath.isEmpty() && data.header.matchesFile(fullPath));
    };
    // Patterns outrank extensions, and among themselves the earlier one wins. A pattern whose
    // header test fails doesn't end the search, so the extension can still supply the type.
    for (const PatternEntry &entry : m_patterns) {
        if (matchesPattern(name, entry.key) && applies(entry.data))
            return &entry.data;
    }
    if (!extension.isEmpty()) {
        auto found = m_extensions.constFind(extension.toString().toUpper());
        if (found != m_extensions.constEnd() && applies(*found))
            return &*found;
    }
    return nullptr;
}

CFileTypeData FileTypeTable::findType(const QString &name, QStringView extension, const QString &fullPath)
{
    const CFileTypeData *found = lookup(name, extension, fullPath);
    if ((!found || found->command.kind == FileTypeKind::Nothing) && !m_pluginsScanned && m_pluginScanner) {
        // Set before the call, so that a scanner which itself calls findType doesn't start a
        // second scan. The lookup is then repeated, because the scanner may have added types and
        // the earlier pointer may no longer hold.
        m_pluginsScanned = true;
        m_pluginScanner(*this);
        found = lookup(name, extension, fullPath);
    }
    return found ? *found : CFileTypeData{};
}

std::optional<QList<CFileCommand>> FileTypeTable::findCommands(const QString &name) const
{
    // The first pattern that fits supplies the whole list; later ones aren't merged in. Unlike
    // commands(), this compares a file name with the patterns.
    for (const auto &[pattern, list] : m_commands) {
        if (matchesPattern(name, pattern))
            return list;
    }
    return std::nullopt;
}

std::optional<QString> FileTypeTable::headerText(const QString &fullPath, const QString &name,
                                                 QStringView extension) const
{
    // Uses lookup directly, so asking for a header text never starts the plug-in scan.
    const CFileTypeData *found = lookup(name, extension, fullPath);
    if (!found)
        return std::nullopt;
    return found->header.headerText(fullPath);
}

QStringList FileTypeTable::applyEdit(const QString &oldPattern, const QString &pattern, const HeaderRule &rule,
                                     const QList<CFileCommand> &commands)
{
    // A copy, not the pointer, since deleting or registering below changes the storage it leads
    // into.
    std::optional<CFileTypeData> before;
    if (const CFileTypeData *old = oldPattern.isEmpty() ? nullptr : entry(oldPattern))
        before = *old;
    const bool samePattern = !oldPattern.isEmpty() && oldPattern.toUpper() == pattern.toUpper();
    // A real rename clears the type and its commands under the old pattern. A change of case alone
    // isn't a rename, as keys are kept in upper case.
    if (!oldPattern.isEmpty() && !samePattern) {
        deleteType(oldPattern);
        removeCommands(oldPattern);
    }
    CFileCommand first = commands.value(0, CFileCommand{FileTypeKind::Nothing, 0, {}, {}});
    // An edited command loses the built-in mark, so that later defaults don't replace it. The mark
    // returns below if the command is the same as before. A changed header rule needn't be
    // compared there, because writeTo checks the rule itself.
    first.flags &= ~FileTypeFlag::BuiltIn;
    if (before && before->isBuiltIn()) {
        const CFileCommand &old = before->command;
        const bool unchanged = samePattern && old.kind == first.kind
            && (old.flags & ~FileTypeFlag::BuiltIn) == first.flags
            && old.parameter1.compare(first.parameter1, Qt::CaseInsensitive) == 0
            && old.parameter2.compare(first.parameter2, Qt::CaseInsensitive) == 0;
        if (unchanged)
            first.flags |= FileTypeFlag::BuiltIn;
    }
    // The list the user sees is the whole list: never merged with the old.
    const QStringList refused = registerType(pattern, first, rule, true);
    removeCommands(pattern);
    // Starts at 1 because the first command went into the type entry above. The old list is
    // removed beforehand, or each edit would append the commands again.
    for (qsizetype i = 1; i < commands.size(); ++i)
        addCommand(pattern, commands[i]);
    return refused;
}

QStringList FileTypeTable::patterns() const
{
    QStringList result;
    for (auto it = m_extensions.constBegin(); it != m_extensions.constEnd(); ++it)
        result.append(QStringLiteral("*.") + it.key());
    for (const PatternEntry &entry : m_patterns)
        result.append(entry.key);
    return result;
}

void FileTypeTable::load(const IniFile &file)
{
    m_extensions.clear();
    m_patterns.clear();
    m_commands.clear();
    // Clearing the types also drops those the scanner added, so the next file without a type may
    // start it again. The list of plug-in archivers stays, which keeps the numbers already given
    // valid.
    m_pluginsScanned = false;
    registerDefaults();
    for (const IniFile::Entry &line : file.section(kSection)) {
        // Ten fields, of which the last is the offset macro and takes the rest of the line, commas
        // included.
        const QStringList fields = splitFields(line.second, 10);
        const CFileCommand command = commandFromFields(fields);
        if (command.kind >= FileTypeKind::Count || line.first.isEmpty())
            continue;
        const std::optional<HeaderRule> rule =
            HeaderRule::make(numberField(fields[4]), std::uint8_t(numberField(fields[5], 16)), numberField(fields[6]),
                             numberField(fields[7]), numberField(fields[8]), fields[9]);
        // A rule that make() refuses is replaced by an empty one and still passed, so the built-in
        // entry's rule doesn't show through. Passing true keeps the archivers from being merged
        // with the defaults.
        registerType(line.first, command, rule.value_or(HeaderRule{}), true);
    }
    // A pattern may occur on several lines; addCommand collects them into one list in file order.
    for (const IniFile::Entry &line : file.section(kCommandSection)) {
        const CFileCommand command = commandFromFields(splitFields(line.second, 4));
        if (command.kind < FileTypeKind::Count && !line.first.isEmpty())
            addCommand(line.first, command);
    }
}

void FileTypeTable::writeTo(IniFile &file) const
{
    const FileTypeTable &defaults = defaultTable();
    QList<IniFile::Entry> lines;
    const auto write = [&](const QString &pattern, const CFileTypeData &data) {
        if (data.isBuiltIn()) {
            const CFileTypeData *original = defaults.entry(pattern);
            // Only kind and rule are compared, since the built-in flag already says that the
            // command is unchanged. A built-in entry without a default here, such as one a plug-in
            // scan may add, is written only if it has a header format.
            if (original ? original->command.kind == data.command.kind && sameRule(original->header, data.header)
                         : data.header.format == HeaderRule::None)
                return;
        }
        // Joined, not filled in with arg(): a parameter may hold "%1".
        const HeaderRule &rule = data.header;
        // The order must match the indexes load reads, with the terminator in base 16 and the
        // macro last, where its commas do no harm.
        const QStringList fields{QString::number(data.command.kind),
                                 QString::number(data.command.flags),
                                 storedParameter(data.command, 1),
                                 storedParameter(data.command, 2),
                                 QString::number(rule.format),
                                 QString::number(rule.terminator, 16),
                                 QString::number(rule.readSize),
                                 QString::number(rule.fixedLength),
                                 QString::number(rule.ruleFlags),
                                 rule.macroText};
        lines.append({pattern, fields.join(u',')});
    };
    for (auto it = m_extensions.constBegin(); it != m_extensions.constEnd(); ++it)
        write(QStringLiteral("*.") + it.key(), it.value());
    for (const PatternEntry &entry : m_patterns)
        write(entry.key, entry.data);
    file.replaceSection(kSection, lines);

    QList<IniFile::Entry> commandLines;
    for (const auto &[pattern, list] : m_commands) {
        // One line per command with the pattern repeated: a pattern with three commands gives
        // three lines, in popup order.
        for (const CFileCommand &command : list) {
            const QStringList fields{QString::number(command.kind), QString::number(command.flags),
                                     storedParameter(command, 1), storedParameter(command, 2)};
            commandLines.append({pattern, fields.join(u',')});
        }
    }
    file.replaceSection(kCommandSection, commandLines);
}

Result<void> FileTypeTable::save(AppSettings &settings) const
{
    return settings.updateFile([this](IniFile &file) { writeTo(file); });
}

QString FileTypeTable::kindName(std::uint32_t kind)
{
    // A kind outside the known range gives an empty name instead of reaching into the texts that
    // follow the kinds.
    return kind < FileTypeKind::Count ? uiText(kTextFirstKind + int(kind)) : QString();
}

int FileTypeTable::parameterLabel(std::uint32_t kind, int parameter)
{
    return labelOf(kind, parameter);
}

QString FileTypeTable::popupItemText(int index, const CFileCommand &command)
{
    QString text = kindName(command.kind);
    if (command.kind == FileTypeKind::Preview) {
        // The dash is left out when a preview names no handler; other kinds with a first parameter
        // get it even if the parameter is empty.
        if (!command.parameter1.isEmpty())
            text += QStringLiteral(" - ") + command.parameter1;
    } else if (labelOf(command.kind, 1)) {
        text += QStringLiteral(" - ") + command.parameter1;
        if (labelOf(command.kind, 2))
            text += u' ' + command.parameter2;
    }
    // The index becomes the item's access key, so item 0 is chosen with the 0 key. Both values go
    // in with one arg() call, which leaves a "%1" inside a parameter as it is.
    return QStringLiteral("&%1 %2").arg(QChar(char16_t(u'0' + index)), text);
}

} // namespace vexo
