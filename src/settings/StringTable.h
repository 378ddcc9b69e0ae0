#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vexo {

// The texts shown to the user, by number. The Japanese table is built into
// the program; an English catalogue ("<dir><base>ENU.lng", one "id=text" per
// line with \n, \t and \\ escapes) replaces it when the language asks for
// it. Ids the catalogue lacks fall back to the built-in text. UI thread.
class StringTable {
public:
    static StringTable &instance();

    // The text of id in the language in force ("" for an unknown id).
    QString text(int id) const;

    // Loads a catalogue and makes it the source of texts.
    Result<void> loadCatalogue(const QString &path);
    // Goes back to the built-in Japanese texts.
    void useBuiltIn();
    bool hasCatalogue() const { return !m_catalogue.isEmpty(); }

    // Parses "id=text" lines; lines that are not such are skipped.
    static QHash<int, QString> parseCatalogue(const QByteArray &text);

private:
    StringTable();
    QHash<int, QString> m_builtIn;
    QHash<int, QString> m_catalogue;
};

// Shorthand for StringTable::instance().text(id).
inline QString uiText(int id)
{
    return StringTable::instance().text(id);
}

// Ids of texts this program added beside the described string table.
namespace TextId {
constexpr int SettingsUnreadable = 61000;
constexpr int SettingsWriteFailed = 61001;
constexpr int NoDisplay = 61002;
constexpr int ReadingFolder = 61003;
constexpr int InstanceRefused = 61004;
} // namespace TextId

} // namespace vexo
