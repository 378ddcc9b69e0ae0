/*
 * Splits a mask text into wildcard patterns, or hands it whole to a regular expression, and tests
 * names against the result. The set method replaces the earlier mask and prepares upper-case
 * copies of the patterns, so that match folds just the name, one character at a time. A name is
 * accepted as soon as one pattern fits all of it, whereas a regular expression may match anywhere
 * inside.
 */
#include "pane/CMultiWildName.h"

namespace vexo {

namespace {

bool isSeparator(QChar c)
{
    return c.unicode() <= 0x20 || c == u',' || c == u';' || c.unicode() == 0x7F;
}

inline char16_t fold(QChar c)
{
    return c.toUpper().unicode();
}

// Pattern already folded. Iterative with one backtrack point per '*': the
// rest of the pattern is tried at each occurrence of the next character.
bool matchFolded(QStringView pattern, QStringView name, bool appendDot)
{
    // The appended dot exists as an extra index, not as a copy of the name. For "*.*" and
    // "Makefile" the length is 9, index 8 reads as '.', and the pattern's dot matches there.
    const qsizetype nameLength = name.size() + (appendDot ? 1 : 0);
    auto nameAt = [&](qsizetype i) -> char16_t { return i < name.size() ? fold(name.at(i)) : u'.'; };

    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    while (n < nameLength) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            // '*' absorbs any '*' and '?' right after it.
            while (p < pattern.size() && (pattern.at(p) == u'*' || pattern.at(p) == u'?'))
                ++p;
            if (p == pattern.size())
                return true;
            starPattern = p;
            starName = n;
            continue;
        }
        if (p < pattern.size() && (pattern.at(p) == u'?' || pattern.at(p).unicode() == nameAt(n))) {
            ++p;
            ++n;
            continue;
        }
        if (starPattern < 0)
            return false;
        // Lets the last '*' take one more character and retries what follows it. For A*B and
        // "axxb", B is tried at indexes 1, 2 and 3, and fits at 3. An earlier '*' never needs
        // revisiting.
        p = starPattern;
        n = ++starName;
    }
    // The name is used up, so what remains must begin with '*' and hold nothing but wildcards: A*?
    // accepts "a", while A? does not.
    if (p < pattern.size() && pattern.at(p) == u'*') {
        while (p < pattern.size() && (pattern.at(p) == u'*' || pattern.at(p) == u'?'))
            ++p;
    }
    return p == pattern.size();
}

} // namespace

QStringList CMultiWildName::splitPatterns(const QString &text)
{
    if (text == u"*.*")
        return {text};
    QStringList patterns;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        while (i < size && isSeparator(text.at(i)))
            ++i;
        if (i >= size)
            break;
        QString pattern;
        if (text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the text; i then lands past size, which ends
            // the loop.
            const qsizetype end = close < 0 ? size : close;
            pattern = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < size && !isSeparator(text.at(i)))
                ++i;
            pattern = text.mid(start, i - start);
        }
        if (pattern.isEmpty())
            continue;
        // Quoted patterns get this too: "my file" in quotes becomes *my file*.
        if (!pattern.contains(u'*') && !pattern.contains(u'?'))
            pattern = u'*' + pattern + u'*';
        patterns.append(pattern);
    }
    return patterns;
}

bool CMultiWildName::set(const QString &text, bool regularExpression)
{
    m_patterns.clear();
    m_foldedPatterns.clear();
    m_text.clear();
    m_regExp.release();
    m_isRegularExpression = regularExpression;
    if (regularExpression) {
        m_regExp.create();
        // Comes before setPattern, which compiles with the case setting in force at that moment.
        m_regExp.setIgnoreCase(true);
        return m_regExp.setPattern(text);
    }
    m_patterns = splitPatterns(text);
    for (const QString &pattern : m_patterns)
        m_foldedPatterns.append(pattern.toUpper());
    m_text = m_patterns.join(u',');
    return isValid();
}

bool CMultiWildName::matchPattern(QStringView pattern, QStringView name)
{
    const QString folded = pattern.toString().toUpper();
    return matchFolded(folded, name, folded.contains(u'.') && !name.contains(u'.'));
}

bool CMultiWildName::match(const QString &name) const
{
    if (m_isRegularExpression)
        return m_regExp.test(name);
    if (isAll())
        return true;
    const bool nameHasDot = name.contains(u'.');
    for (const QString &pattern : m_foldedPatterns) {
        if (matchFolded(pattern, name, !nameHasDot && pattern.contains(u'.')))
            return true;
    }
    return false;
}

} // namespace vexo
