#pragma once

#include "pane/CRegExp.h"

#include <QString>
#include <QStringList>

namespace vexo {

// A name mask: a list of wildcard patterns, or a regular expression that
// must occur in the name (ignoring case). Names are matched by the
// program's own rules, never handed to the system: "*.*" accepts Makefile.
// An empty list accepts nothing.
class CMultiWildName {
public:
    // Sets the mask from its text: wildcard patterns (see splitPatterns), or
    // the whole text as a regular expression. False when no pattern results
    // or the engine refuses the expression (the mask then accepts nothing;
    // regularExpression().errorText() says why).
    bool set(const QString &text, bool regularExpression = false);

    bool isValid() const { return m_isRegularExpression ? m_regExp.isValid() : !m_patterns.isEmpty(); }
    bool isAll() const
    {
        return !m_isRegularExpression && m_patterns.size() == 1 && m_patterns.front() == u"*.*";
    }
    bool isRegularExpression() const { return m_isRegularExpression; }
    const CRegExp &regularExpression() const { return m_regExp; }
    bool match(const QString &name) const;

    // The patterns joined with ",", or the expression's pattern.
    QString text() const { return m_isRegularExpression ? m_regExp.pattern() : m_text; }
    const QStringList &patterns() const { return m_patterns; }

    // Splits a mask text into patterns: blanks, control characters, ',' and
    // ';' separate; a double-quoted pattern may hold separators; a pattern
    // without '*' or '?' matches names that contain it.
    //   "*.*"            => {"*.*"}
    //   "txt"            => {"*txt*"}
    //   "*.c;*.h, *.cpp" => {"*.c", "*.h", "*.cpp"}
    //   "\"my file*\""   => {"my file*"}
    static QStringList splitPatterns(const QString &text);

    // One pattern against one name, ignoring case; when the pattern holds a
    // dot and the name none, the name is taken with a dot appended.
    //   ("*.*", "Makefile") => true,  ("*.", "a.b") => false,
    //   ("ab?", "ab") => false,  ("a*b", "axxb") => true
    static bool matchPattern(QStringView pattern, QStringView name);

private:
    QStringList m_patterns;      // as given
    QStringList m_foldedPatterns; // upper case, for matching
    QString m_text;
    CRegExp m_regExp;
    bool m_isRegularExpression = false;
};

} // namespace vexo
