#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace vexo {

// One value for a conversion of TextFormat::format.
class TextArgument {
public:
    TextArgument(const QString &text) : m_text(text), m_isText(true) {}
    TextArgument(const char16_t *text) : m_text(QString::fromUtf16(text)), m_isText(true) {}
    TextArgument(QChar character) : m_text(character), m_isText(true) {}
    TextArgument(int number) : m_number(number) {}
    TextArgument(unsigned number) : m_number(number) {}
    TextArgument(qint64 number) : m_number(number) {}

    bool isText() const { return m_isText; }
    const QString &text() const { return m_text; }
    qint64 number() const { return m_number; }

private:
    QString m_text;
    qint64 m_number = 0;
    bool m_isText = false;
};

// Fills the printf conversions that texts of the string table carry ("%s",
// "%c", "%d", "%ld", "%u", "%x", "%X", with flags '-' and '0' and a width,
// and "%%") from arguments taken in order. A text comes from a catalogue
// file, so it is never handed to a real printf: a conversion without an
// argument becomes empty, a number for "%s" is written in decimal, a text
// for "%d" is written as it is, an unknown conversion is kept literally.
//   ("%s:%x(%s)", {"DIR", 31, "/tmp/"}) => "DIR:1f(/tmp/)"
//   ("0x%04x", {27})                    => "0x001b"
//   ("%s and %s", {"a"})                => "a and "
class TextFormat {
public:
    static QString format(const QString &pattern, const QList<TextArgument> &arguments);
};

} // namespace vexo
