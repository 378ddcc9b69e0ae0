/*
 * Looks up interface texts by number in two tables of the same form, one parsed from bytes built
 * into the program and one from an optional catalogue file. text asks the loaded catalogue first
 * and the built-in table second, so switching languages only means filling or clearing
 * m_catalogue.
 */
#include "settings/StringTable.h"

#include "platform/FileSystem.h"

// Generated from resources/lang/ja.lng at build time.
extern const unsigned char g_vexoBuiltInStrings[];
extern const unsigned long g_vexoBuiltInStringsSize;

namespace vexo {

StringTable &StringTable::instance()
{
    static StringTable s_table;
    return s_table;
}

// fromRawData does not copy the bytes. That is enough here, because the array lasts as long as the
// program and parseCatalogue builds strings of its own.
StringTable::StringTable()
    : m_builtIn(parseCatalogue(QByteArray::fromRawData(reinterpret_cast<const char *>(g_vexoBuiltInStrings), qsizetype(g_vexoBuiltInStringsSize))))
{
}

QString StringTable::text(int id) const
{
    if (!m_catalogue.isEmpty()) {
        const auto found = m_catalogue.constFind(id);
        if (found != m_catalogue.constEnd())
            return *found;
    }
    return m_builtIn.value(id);
}

Result<void> StringTable::loadCatalogue(const QString &path)
{
    Result<QByteArray> bytes = platform::fileSystem().readFile(path, 16 * 1024 * 1024);
    if (!bytes)
        return bytes.error();
    QHash<int, QString> catalogue = parseCatalogue(*bytes);
    // A file without a single usable line counts as a failure. The result is parsed into a local
    // table first, so the catalogue in force stays when loading fails.
    if (catalogue.isEmpty())
        return Error::withMessage(0, path);
    m_catalogue = std::move(catalogue);
    return {};
}

void StringTable::useBuiltIn()
{
    m_catalogue.clear();
}

QHash<int, QString> StringTable::parseCatalogue(const QByteArray &bytes)
{
    QHash<int, QString> table;
    const QString text = QString::fromUtf8(bytes);
    // The pieces are views into text, which therefore has to outlive the loop.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.startsWith(u'#'))
            continue;
        bool ok = false;
        const int id = line.left(equals).trimmed().toInt(&ok);
        if (!ok)
            continue;
        QString value;
        const QStringView raw = line.mid(equals + 1);
        value.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == u'\\' && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
            } else {
                value += raw.at(i);
            }
        }
        // insert overwrites, so of two lines with the same id the later one counts.
        table.insert(id, value);
    }
    return table;
}

} // namespace vexo
