#pragma once

#include "functions/CFileTypeData.h"
#include "platform/Result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vexo {

class AppSettings;
class IniFile;

// The file types: which command opening a file runs, chosen by its name
// (wildcard patterns, case ignored) or, for entries whose header rule says
// so, by its bytes. Starts from the built-in defaults; the FileType2 and
// FileTypeMulti sections and plug-ins override and extend it.
//
// Three parts, keyed by the upper-cased pattern: patterns "*.EXT" by their
// extension alone, every other pattern (tried in the order added, before
// the extensions), and the additional commands per pattern. UI thread; a
// lookup by name costs one pattern match per pattern entry, plus a small
// read of the file for each entry that recognises files by content.
class FileTypeTable {
public:
    static constexpr const char16_t *kSection = u"FileType2";
    static constexpr const char16_t *kCommandSection = u"FileTypeMulti";

    // Filled with the built-in defaults.
    FileTypeTable();

    // registerType: adds or replaces the entry of pattern. A user's entry
    // (no BuiltIn flag) is never replaced by a built-in one. A built-in
    // virtual-folder entry registered from the defaults or a plug-in adds
    // its archivers after those already there; fromFile (the settings file
    // and the dialog) takes the list as given. Without a header rule the old
    // entry's rule is kept. Kind Nothing with no rule and deleting only
    // deletes. Returns the archivers refused because an earlier name of the
    // list already stands for the same archive type (the first one stays).
    QStringList registerType(const QString &pattern, const CFileCommand &command,
                             const std::optional<HeaderRule> &header, bool fromFile, bool deleting = false);
    // Removes pattern's entry (its additional commands stay).
    void deleteType(const QString &pattern);

    // The additional commands that Return offers in a popup.
    void addCommand(const QString &pattern, const CFileCommand &command);
    void removeCommands(const QString &pattern);

    // findType(name, extension): the entry for a file, or the fallback (the
    // text viewer with no options) when nothing matches. fullPath lets the
    // entries that recognise files by their header look at the file; without
    // it they are passed over. The first time nothing (or kind Nothing) is
    // found, the plug-in scanner runs once and the lookup is tried again.
    CFileTypeData findType(const QString &name, QStringView extension, const QString &fullPath = {});
    // The additional commands of the first pattern that matches name.
    std::optional<QList<CFileCommand>> findCommands(const QString &name) const;
    // The header text of a file, by the rule of the entry its name finds
    // (as findType, without the scanner); none without a rule, a match or a
    // readable regular file. Reads the file: keep it off the path of cursor
    // moves (it is safe on a worker thread while the table is not changed).
    std::optional<QString> headerText(const QString &fullPath, const QString &name, QStringView extension) const;

    // The dialog's OK: the entry of pattern gets the rule and the first
    // command, the further commands become its additional ones. A changed
    // pattern first deletes the old entry and its commands. An edited
    // built-in entry stays built-in only when its pattern, kind, flags and
    // parameters (case ignored) are as they were. Returns what registerType
    // refused.
    QStringList applyEdit(const QString &oldPattern, const QString &pattern, const HeaderRule &rule,
                          const QList<CFileCommand> &commands);

    // Every pattern, extension entries first ("*.EXT"), for the list.
    QStringList patterns() const;
    const CFileTypeData *entry(const QString &pattern) const;
    QList<CFileCommand> commands(const QString &pattern) const;

    // The defaults, then FileType2 (a malformed offset macro leaves its entry
    // without a header rule), then FileTypeMulti line by line.
    void load(const IniFile &file);
    // Both sections whole. A built-in entry is left out while it equals its
    // default (kind and header rule); one from a plug-in only without a
    // header rule.
    void writeTo(IniFile &file) const;
    Result<void> save(AppSettings &settings) const;

    // Archive-type codes of archiver names, case ignored; an unknown name
    // (a plug-in) gets the next free code of the session.
    int archiveTypeOf(const QString &archiver);
    QString archiverName(int archiveType) const;

    // Scans the image plug-ins, which register their extensions.
    void setPluginScanner(std::function<void(FileTypeTable &)> scanner) { m_pluginScanner = std::move(scanner); }

    // Kind names (strings 219..228) and the labels of the parameters a kind
    // has (0 when it has none).
    static QString kindName(std::uint32_t kind);
    static int parameterLabel(std::uint32_t kind, int parameter);
    // The text of popup item index: "&0 テキストビュアー - 80 4".
    static QString popupItemText(int index, const CFileCommand &command);

    // The wildcard match of file types: '?' one character, '*' any run
    // (absorbing '*' and '?' right after it), case ignored; a name without a
    // dot gets one when the pattern has a dot:
    //   ("README", "*.*") => true,  ("a.TXT", "*.txt") => true,
    //   ("ab", "a?") => true,  ("a", "a*?") => true
    static bool matchesPattern(const QString &name, const QString &pattern);
    // The extension an "*.EXT" pattern is keyed by, or "" for a pattern of
    // the pattern part ("*.tar.gz", "*.t?t", "*.").
    static QString extensionKeyOf(const QString &pattern);

    static QString escapeParameter(const QString &text);
    static QString unescapeParameter(const QString &text);

private:
    struct PatternEntry {
        QString key;
        CFileTypeData data;
    };
    CFileTypeData *findEntry(const QString &pattern);
    const CFileTypeData *lookup(const QString &name, QStringView extension, const QString &fullPath) const;
    void registerDefaults();

    QMap<QString, CFileTypeData> m_extensions;
    QList<PatternEntry> m_patterns;
    QList<std::pair<QString, QList<CFileCommand>>> m_commands;
    QStringList m_pluginArchivers; // codes 14, 15, ...
    std::function<void(FileTypeTable &)> m_pluginScanner;
    bool m_pluginsScanned = false;
};

} // namespace vexo
