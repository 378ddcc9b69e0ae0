#include "pane/CRegExp.h"

namespace vexo {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool hexRunAt(const QString &text, qsizetype at, int count)
{
    if (at + count > text.size())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!isHex(text.at(at + i)))
            return false;
    }
    return true;
}

// The escapes the dialect gives a meaning; other letters stand for
// themselves (PCRE would refuse them or read them as something else).
bool isDialectEscape(QChar c)
{
    return QStringView(u"bBdDfnrsStwW").contains(c);
}

// Appends the translation of the escape at text[i] ('\\') and returns the
// index after it.
qsizetype translateEscape(const QString &text, qsizetype i, QString &out)
{
    if (i + 1 >= text.size()) {
        out += QStringLiteral("\\\\"); // a trailing backslash stands for itself
        return i + 1;
    }
    const QChar c = text.at(i + 1);
    if (c == u'u') {
        if (hexRunAt(text, i + 2, 4)) {
            out += QStringLiteral("\\x{") + text.mid(i + 2, 4) + u'}';
            return i + 6;
        }
        out += u'u';
        return i + 2;
    }
    if (c == u'x') {
        if (hexRunAt(text, i + 2, 2)) {
            out += QStringLiteral("\\x{") + text.mid(i + 2, 2) + u'}';
            return i + 4;
        }
        out += u'x';
        return i + 2;
    }
    if (c == u'v') {
        out += QStringLiteral("\\x{0B}");
        return i + 2;
    }
    if (c == u'c' && i + 2 < text.size() && text.at(i + 2).isLetter() && text.at(i + 2).unicode() < 0x80) {
        out += text.mid(i, 3);
        return i + 3;
    }
    if ((c.unicode() < 0x80 && c.isLetter() && !isDialectEscape(c))) {
        out += c;
        return i + 2;
    }
    out += u'\\';
    out += c;
    return i + 2;
}

// Replaces unpaired surrogates (bytes of a name that are not UTF-8): PCRE
// refuses a subject that is not valid UTF-16.
QString validUtf16(QStringView text)
{
    QString copy;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        bool unpaired = false;
        if (c.isHighSurrogate())
            unpaired = i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            unpaired = i == 0 || !text.at(i - 1).isHighSurrogate();
        if (unpaired && copy.isNull())
            copy = text.toString();
        if (unpaired)
            copy[i] = QChar(0xFFFD);
    }
    return copy;
}

} // namespace

QString CRegExp::translate(const QString &pattern, bool *ok)
{
    *ok = true;
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    const qsizetype size = pattern.size();
    while (i < size) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            i = translateEscape(pattern, i, out);
        } else if (c == u'$') {
            out += QStringLiteral("\\z"); // not before a final line break
            ++i;
        } else if (c == u'(' && i + 1 < size && pattern.at(i + 1) == u'*') {
            *ok = false; // "nothing to repeat" in the dialect; a verb in PCRE
            return {};
        } else if (c == u'[') {
            if (pattern.mid(i, 3) == u"[^]") {
                out += QStringLiteral("[\\s\\S]");
                i += 3;
                continue;
            }
            if (pattern.mid(i, 2) == u"[]") {
                out += QStringLiteral("(?!)");
                i += 2;
                continue;
            }
            out += u'[';
            ++i;
            if (i < size && pattern.at(i) == u'^') {
                out += u'^';
                ++i;
            }
            // A class runs to the first unescaped ']'; a '[' inside is
            // literal (PCRE would start a POSIX class at "[:").
            while (i < size && pattern.at(i) != u']') {
                if (pattern.at(i) == u'\\') {
                    i = translateEscape(pattern, i, out);
                } else {
                    if (pattern.at(i) == u'[')
                        out += u'\\';
                    out += pattern.at(i);
                    ++i;
                }
            }
            if (i < size) {
                out += u']';
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool CRegExp::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    compile();
    return m_valid;
}

void CRegExp::setIgnoreCase(bool ignoreCase)
{
    if (ignoreCase == m_ignoreCase)
        return;
    m_ignoreCase = ignoreCase;
    if (!m_pattern.isNull())
        compile();
}

void CRegExp::compile()
{
    m_valid = false;
    m_errorText.clear();
    bool ok = false;
    const QString translated = translate(m_pattern, &ok);
    if (!ok) {
        m_errorText = QStringLiteral("(*");
        m_expression = QRegularExpression();
        return;
    }
    // The limit heads the pattern, where PCRE reads it as a start option.
    m_expression = QRegularExpression(QStringLiteral("(*LIMIT_MATCH=%1)").arg(kMatchLimit) + translated,
                                      m_ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                   : QRegularExpression::NoPatternOption);
    m_valid = m_expression.isValid();
    if (!m_valid)
        m_errorText = m_expression.errorString();
}

bool CRegExp::test(QStringView text) const
{
    if (!m_valid)
        return false;
    const QString valid = validUtf16(text);
    // A match that hit the limit ends without a match: no match.
    return valid.isNull() ? m_expression.match(text).hasMatch() : m_expression.match(valid).hasMatch();
}

void CRegExp::release()
{
    m_pattern.clear();
    m_errorText.clear();
    m_expression = QRegularExpression();
    m_valid = false;
}

} // namespace vexo
