#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vexo {

// An INI document with the semantics of the Windows private-profile
// functions, which the settings of this program were written for:
// - sections and keys compare without case; the first of duplicates wins;
// - blanks around keys and values are dropped, and one pair of matching
//   outer quotes (" or ') around a value is stripped;
// - integers read as the profile reader reads them (parseProfileInteger).
// Lines it does not understand, comments and unknown sections are kept as
// they were and written back unchanged.
//
// Every value round-trips: a value with outer blanks or quotes is written in
// quotes; one holding a line break or another control character (or starting
// with the marker itself) is written escaped, as "\!" followed by the text
// with \\, \n, \r, \t and \xHH. Keys that hold '=' or would read otherwise
// are escaped the same way. Only this writer produces the marker, so a value
// a user typed is never taken for an escape.
//
// The file is UTF-8; bytes that are not UTF-8 survive a read and a write.
class IniFile {
public:
    using Entry = std::pair<QString, QString>; // key, value (decoded)

    IniFile() = default;

    // Parses text; never fails (a malformed line is kept, not understood).
    static IniFile parse(const QByteArray &text);
    QByteArray serialize() const;

    // Reads the file at path. A missing file is an empty document; a file
    // that exists but cannot be read (an I/O error, a folder, too large) is
    // an error, and the caller must then not write over it.
    static Result<IniFile> load(const QString &path);

    // Re-reads the file under the lock of its folder, applies edit and
    // replaces the file atomically, so that another instance's changes to
    // other keys are not lost. On failure the old file stays as it was.
    // updated, when given, receives the document as written.
    static Result<void> update(const QString &path, const std::function<void(IniFile &)> &edit,
                               IniFile *updated = nullptr);

    std::optional<QString> value(QStringView section, QStringView key) const;
    QString string(QStringView section, QStringView key, const QString &defaultValue = {}) const;
    // The integer of the profile reader, or defaultValue when the key is
    // missing or its text is not an integer.
    qint64 integer(QStringView section, QStringView key, qint64 defaultValue) const;

    bool hasSection(QStringView section) const;
    // The key=value lines of a section in file order (all duplicates).
    QList<Entry> section(QStringView section) const;
    // The same with the lines that hold no '=' (a bare text) as entries
    // with that text as the key and an empty value, in file order; blank
    // lines and comments are left out.
    QList<Entry> sectionWithBareLines(QStringView section) const;
    QStringList sectionNames() const;

    // Sets the first occurrence of the key (adding the section and the key
    // at its end when missing).
    void setValue(QStringView section, QStringView key, const QString &value);
    // Writes the value in double quotes, as a value whose own quotes and
    // outer blanks must survive ("\"%s\"").
    void setQuotedValue(QStringView section, QStringView key, const QString &value);
    void removeKey(QStringView section, QStringView key);
    void removeSection(QStringView section);
    // Replaces the section's key=value lines by entries, in one step: the
    // section keeps its place, its comments go, missing it is appended.
    void replaceSection(QStringView section, const QList<Entry> &entries);

    // Leading optional '-', then decimal digits (the rest of the text is
    // ignored): "12" => 12, "-1" => -1, "7abc" => 7, "abc" => none, "" =>
    // none, a run that overflows 64 bits => none.
    static std::optional<qint64> parseProfileInteger(QStringView text);

    // Escapes a list field so that it holds no sep, no line break and no
    // backslash of its own; splitListFields undoes it.
    //   ("a,b", ',') => "a\,b"
    static QString escapeListField(const QString &field, QChar separator);
    static QStringList splitListFields(const QString &text, QChar separator);

private:
    struct Line {
        enum class Kind { Entry, Other };
        Kind kind = Kind::Other;
        QString text; // the line as read or as generated
        QString key;  // decoded (Entry)
        QString value;
    };
    struct Section {
        QString name; // empty for the lines before the first header
        bool hasHeader = false;
        QList<Line> lines;
    };

    Section *findSection(QStringView name);
    const Section *findSection(QStringView name) const;
    Section &sectionForWrite(QStringView name);
    void setEncodedValue(QStringView section, QStringView key, const QString &value, const QString &encoded);

    QList<Section> m_sections;
};

} // namespace vexo
