/*
 * Reads settings text into sections made of lines, answers lookups from them, and edits them so
 * that untouched lines keep their text. parse stores the text of a line beside its decoded key and
 * value; lookups use the decoded pair while serialize writes only the text, so an edit has to
 * change both together. The encode and decode helpers mirror each other, and a change to one side
 * needs the same change on the other. update joins the parts into one cycle: lock the folder,
 * load, edit, replace the file.
 */
#include "settings/IniFile.h"

#include "platform/FileName.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <limits>

namespace vexo {

namespace {

// Two characters long, which decodeKey and decodeValue rely on when they cut it off with mid(2).
constexpr QStringView kEscapeMarker = u"\\!";
// A settings file larger than this is not a settings file.
constexpr qint64 kMaximumFileSize = 256 * 1024 * 1024;

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// toUpper lifts the x together with the digits, so the x is put back: unescapeText looks for a
// lower-case one. '=' becomes \x3D and 0x1F becomes \x1F. Two digits are enough because the
// characters escapeText sends here all lie below 0x80.
QString hexEscape(QChar c)
{
    return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
}

// "\!" + the text with every character that could change how the line reads
// escaped. Blanks and quotes are escaped only at the ends.
QString escapeText(QStringView text, bool isKey)
{
    QString out(kEscapeMarker.toString());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // decodeValue trims before it unescapes, so a blank at the end would be lost if written
        // plainly. A blank, an "a" and the character 0x01 come out as \!\x20a\x01, while a blank
        // inside the text stays readable.
        const bool atEnd = i == 0 || i == text.size() - 1;
        // Doubled, or a backslash followed by an n in the text would come back as a line break.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (isControl(c) || (isKey && c == u'=') || (atEnd && (isBlank(c) || isQuote(c)))
                 || (isKey && i == 0 && (c == u'[' || c == u';' || c == u'#')))
            out += hexEscape(c);
        else
            out += c;
    }
    return out;
}

// Expects the text behind the marker. It goes left to right once, so \\n gives a backslash and an
// n, not a line break. An unknown escape gives the character after the backslash, and a lone
// backslash at the end is kept.
QString unescapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == u'n') {
            out += u'\n';
        } else if (next == u'r') {
            out += u'\r';
        } else if (next == u't') {
            out += u'\t';
        } else if (next == u'x' && i + 2 < text.size()) {
            // Reached only when two characters follow the x, since i stands on the x here. If they
            // are not hexadecimal, the x stays as a letter and the characters behind it are read
            // as ordinary text.
            bool ok = false;
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
            } else {
                out += next;
            }
        } else {
            out += next;
        }
    }
    return out;
}

// A text that begins with the marker by itself must be escaped too, or reading it back would
// unescape it.
bool needsEscape(QStringView text)
{
    if (text.startsWith(kEscapeMarker))
        return true;
    for (QChar c : text) {
        if (isControl(c))
            return true;
    }
    return false;
}

// A key may stay plain only if parse would read it back the same: it cuts at the first '=', trims
// blanks, and takes a leading '[', ';' or '#' for a header or a comment. The key a=b is written
// \!a\x3Db, which leaves no '=' to cut at too early. The test for an empty key comes first because
// front and back need a character.
QString encodeKey(QStringView key)
{
    bool plain = !key.isEmpty() && !needsEscape(key) && !isBlank(key.front()) && !isBlank(key.back())
        && key.front() != u'[' && key.front() != u';' && key.front() != u'#' && !key.contains(u'=');
    return plain ? key.toString() : escapeText(key, true);
}

// The escape test comes first, since quotes cannot hold a line break on one line. Otherwise a pair
// of quotes is put around whatever quotes the value has: decodeValue strips one pair only, so "a"
// stored as ""a"" comes back with its own quotes.
QString encodeValue(QStringView value)
{
    if (needsEscape(value))
        return escapeText(value, false);
    if (!value.isEmpty()
        && (isBlank(value.front()) || isBlank(value.back()) || isQuote(value.front()) || isQuote(value.back())))
        return u'"' + value.toString() + u'"';
    return value.toString();
}

QString decodeKey(QStringView rawKey)
{
    const QStringView key = rawKey.trimmed();
    return key.startsWith(kEscapeMarker) ? unescapeText(key.mid(2)) : key.toString();
}

QString decodeValue(QStringView rawValue)
{
    const QStringView value = rawValue.trimmed();
    if (value.startsWith(kEscapeMarker))
        return unescapeText(value.mid(2));
    // The length test keeps a value that is one single quote character, where front and back are
    // the same character.
    if (value.size() >= 2 && isQuote(value.front()) && value.front() == value.back())
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

} // namespace

// The first section has no header and takes the lines before the first one, so last() is valid all
// through the loop. Carriage returns at line ends are dropped here, and serialize ends its lines
// with a plain line feed.
IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile file;
    file.m_sections.append(Section{});
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (text.isEmpty())
        return file;
    QList<QByteArray> rawLines = text.split('\n');
    // split leaves an empty piece behind a final line feed: "a\n" gives "a" and "". If it were
    // kept, each load and save would add a blank line.
    if (text.endsWith('\n'))
        rawLines.removeLast();
    for (QByteArray raw : rawLines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.text = platform::decodeFileName(raw);
        const QStringView trimmed = QStringView(line.text).trimmed();
        if (raw.contains('\0')) {
            file.m_sections.last().lines.append(line); // kept, never understood
            continue;
        }
        // The name ends at the first ']' and what follows it stays only in the text: "[ Main ] x"
        // is the section Main. Without a ']' the line goes on to the test below, so "[a=1" is an
        // entry with the key "[a".
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                Section section;
                section.name = trimmed.mid(1, close - 1).trimmed().toString();
                section.hasHeader = true;
                section.lines.append(line);
                file.m_sections.append(section);
                continue;
            }
        }
        const qsizetype equals = line.text.indexOf(u'=');
        // An '=' in the first column leaves no key, so the line stays of kind Other, as does one
        // with nothing but blanks before the '='.
        if (equals > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            line.key = decodeKey(QStringView(line.text).left(equals));
            if (!line.key.isEmpty()) {
                line.kind = Line::Kind::Entry;
                line.value = decodeValue(QStringView(line.text).mid(equals + 1));
            }
        }
        file.m_sections.last().lines.append(line);
    }
    return file;
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Section &section : m_sections) {
        for (const Line &line : section.lines) {
            text += line.text;
            text += u'\n';
        }
    }
    return platform::encodeFileName(text);
}

Result<IniFile> IniFile::load(const QString &path)
{
    Result<QByteArray> bytes = platform::fileSystem().readFile(path, kMaximumFileSize);
    if (!bytes) {
        if (bytes.error().errorCode == ENOENT)
            return IniFile::parse({});
        return bytes.error();
    }
    return IniFile::parse(*bytes);
}

// The lock is taken before the file is read and held by the local variable until the return, so
// the text that gets edited is the text that gets replaced. edit runs with the lock held and is
// given the fresh document, not one the caller loaded earlier.
Result<void> IniFile::update(const QString &path, const std::function<void(IniFile &)> &edit, IniFile *updated)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "/a.ini" the slash is at 0 and left(0) would be empty, so the root is named outright;
    // "/x/a.ini" gives "/x".
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    Result<std::unique_ptr<platform::FolderLock>> lock = platform::fileSystem().lockFolder(folder);
    if (!lock)
        return lock.error();
    Result<IniFile> current = load(path);
    if (!current)
        return current.error();
    edit(*current);
    Result<void> written = platform::fileSystem().replaceFile(path, current->serialize());
    // Moved only after the file was replaced; on failure the caller's document keeps what it had.
    if (written && updated)
        *updated = std::move(*current);
    return written;
}

// hasHeader is checked because the lines before the first header also have an empty name, which a
// search for "" would match. The pointer leads into m_sections and must not be kept across adding
// or removing sections.
IniFile::Section *IniFile::findSection(QStringView name)
{
    for (Section &section : m_sections) {
        if (section.hasHeader && sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniFile::Section *IniFile::findSection(QStringView name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

// The reference leads into m_sections, so it is good only until that list changes again.
IniFile::Section &IniFile::sectionForWrite(QStringView name)
{
    if (Section *found = findSection(name))
        return *found;
    // A default-constructed document has no sections, unlike a parsed one. The section without a
    // header is added so that last() below is valid and both have the same shape.
    if (m_sections.isEmpty())
        m_sections.append(Section{});
    // Keep a blank line between sections, as hand-written files have.
    Section &previous = m_sections.last();
    if (!previous.lines.isEmpty() && !previous.lines.last().text.trimmed().isEmpty())
        previous.lines.append(Line{});
    Section section;
    section.name = name.toString();
    section.hasHeader = true;
    section.lines.append(Line{Line::Kind::Other, u'[' + section.name + u']', {}, {}});
    m_sections.append(section);
    return m_sections.last();
}

// Goes through all sections of that name, so a key the first one lacks is still found in a later
// one.
std::optional<QString> IniFile::value(QStringView sectionName, QStringView key) const
{
    for (const Section &section : m_sections) {
        if (!section.hasHeader || !sameName(section.name, sectionName))
            continue;
        for (const Line &line : section.lines) {
            if (line.kind == Line::Kind::Entry && sameName(line.key, key))
                return line.value;
        }
    }
    return std::nullopt;
}

QString IniFile::string(QStringView section, QStringView key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

qint64 IniFile::integer(QStringView section, QStringView key, qint64 defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    return parseProfileInteger(*text).value_or(defaultValue);
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

QList<IniFile::Entry> IniFile::section(QStringView sectionName) const
{
    QList<Entry> entries;
    for (const Section &section : m_sections) {
        if (!section.hasHeader || !sameName(section.name, sectionName))
            continue;
        for (const Line &line : section.lines) {
            if (line.kind == Line::Kind::Entry)
                entries.append({line.key, line.value});
        }
    }
    return entries;
}

QList<IniFile::Entry> IniFile::sectionWithBareLines(QStringView sectionName) const
{
    QList<Entry> entries;
    for (const Section &section : m_sections) {
        if (!section.hasHeader || !sameName(section.name, sectionName))
            continue;
        for (qsizetype i = 1; i < section.lines.size(); ++i) {
            const Line &line = section.lines[i];
            if (line.kind == Line::Kind::Entry) {
                entries.append({line.key, line.value});
                continue;
            }
            const QString text = line.text.trimmed();
            if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#') || text.contains(u'=')
                || text.contains(QChar(u'\0')))
                continue;
            entries.append({text, QString()});
        }
    }
    return entries;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            names.append(section.name);
    }
    return names;
}

// Works on the first section of that name only. A key that stands just in a later section of the
// same name is left there, and the new line in the first section is the one value finds.
void IniFile::setEncodedValue(QStringView sectionName, QStringView key, const QString &value,
                              const QString &encoded)
{
    Section &section = sectionForWrite(sectionName);
    const QString text = encodeKey(key) + u'=' + encoded;
    qsizetype lastEntry = 0; // after the header
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        Line &line = section.lines[i];
        if (line.kind != Line::Kind::Entry)
            continue;
        if (sameName(line.key, key)) {
            line.text = text;
            line.value = value;
            return;
        }
        lastEntry = i;
    }
    // A new key goes behind the last entry, ahead of the blank lines and comments that end the
    // section. Without entries lastEntry is still 0, so the line lands right under the header.
    section.lines.insert(lastEntry + 1, Line{Line::Kind::Entry, text, key.toString(), value});
}

void IniFile::setValue(QStringView section, QStringView key, const QString &value)
{
    setEncodedValue(section, key, value, encodeValue(value));
}

// The quotes are written even where the value would read back without them. A value that needs
// escaping goes without quotes, because the escaped form already protects its ends.
void IniFile::setQuotedValue(QStringView section, QStringView key, const QString &value)
{
    setEncodedValue(section, key, value, needsEscape(value) ? escapeText(value, false) : u'"' + value + u'"');
}

// Every duplicate goes, in all sections of that name; otherwise value would find the next one and
// the key would seem to live on.
void IniFile::removeKey(QStringView sectionName, QStringView key)
{
    for (Section &section : m_sections) {
        if (!section.hasHeader || !sameName(section.name, sectionName))
            continue;
        section.lines.removeIf([&](const Line &line) {
            return line.kind == Line::Kind::Entry && sameName(line.key, key);
        });
    }
}

void IniFile::removeSection(QStringView sectionName)
{
    m_sections.removeIf([&](const Section &section) {
        return section.hasHeader && sameName(section.name, sectionName);
    });
}

void IniFile::replaceSection(QStringView sectionName, const QList<Entry> &entries)
{
    Section &section = sectionForWrite(sectionName);
    // Keep the header and the blank lines that end the section.
    QList<Line> trailing;
    // Taking from the end and prepending keeps the lines in order, and the size test stops the
    // loop at the header.
    while (section.lines.size() > 1 && section.lines.last().text.trimmed().isEmpty())
        trailing.prepend(section.lines.takeLast());
    section.lines.resize(1);
    for (const Entry &entry : entries)
        section.lines.append(
            Line{Line::Kind::Entry, encodeKey(entry.first) + u'=' + encodeValue(entry.second), entry.first, entry.second});
    section.lines.append(trailing);
    // Later duplicates of the section would shadow nothing but confuse.
    bool seen = false;
    // sectionForWrite returned the first section of that name, so the one kept here is the one
    // just filled. The reference section must not be used after this call, since elements may have
    // moved.
    m_sections.removeIf([&](const Section &s) {
        if (!s.hasHeader || !sameName(s.name, sectionName))
            return false;
        if (!seen) {
            seen = true;
            return false;
        }
        return true;
    });
}

std::optional<qint64> IniFile::parseProfileInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    qsizetype i = 0;
    if (i < text.size() && text.at(i) == u'-') {
        negative = true;
        ++i;
    }
    // At least one digit must stand right after the sign: "-", "- 5" and "+5" all give none.
    if (i >= text.size() || text.at(i).unicode() < u'0' || text.at(i).unicode() > u'9')
        return std::nullopt;
    quint64 magnitude = 0;
    // This is 2^63, the magnitude of the lowest qint64 and one more than the highest, so it is
    // valid only with a minus sign.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) + 1;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    if (!negative && magnitude == kLimit)
        return std::nullopt;
    // Subtracting from 0 in unsigned arithmetic avoids negating a signed value: for 2^63 it yields
    // the bits of the lowest qint64, which has no positive counterpart.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The backslash is escaped along with the separator; without that, a field ending in a backslash
// would swallow the separator written after it.
QString IniFile::escapeListField(const QString &field, QChar separator)
{
    QString out;
    out.reserve(field.size());
    for (QChar c : field) {
        if (c == u'\\' || c == separator)
            out += u'\\', out += c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// An escaped separator is added to the field instead of ending it: "a\,b,c" gives "a,b" and "c".
// The last field has no separator behind it and is added after the loop, so an empty text gives
// one empty field, not an empty list.
QStringList IniFile::splitListFields(const QString &text, QChar separator)
{
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            current += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
        } else if (c == separator) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    return fields;
}

} // namespace vexo
