#pragma once

#include <QRegularExpression>
#include <QString>

namespace vexo {

// A regular expression as users type them for masks and searches: the
// VBScript dialect (\uHHHH, \xHH, identity escapes of letters, '$' at the
// very end only, "[^]"), evaluated by PCRE through QRegularExpression.
// test() answers whether the pattern occurs anywhere in a text.
//
// Every match is bounded: an expression that backtracks without end
// (catastrophic patterns such as "(a+)+$") gives up after a fixed amount
// of work on one text and counts as no match, so filtering a large folder
// stays quick. Copying copies the pattern and the case setting.
class CRegExp {
public:
    // The regular-expression engine is part of the program: always true.
    bool create() { return true; }
    // False (and the object empty) when the engine refuses the pattern;
    // errorText() then says why.
    bool setPattern(const QString &pattern);
    void setIgnoreCase(bool ignoreCase);
    bool isValid() const { return m_valid; }
    bool test(QStringView text) const;
    const QString &pattern() const { return m_pattern; }
    const QString &errorText() const { return m_errorText; }
    void release();

    // The PCRE form of a VBScript pattern; ok false for what the dialect
    // refuses and PCRE would take as a verb ("(*"):
    //   "\\u00e9" => "\\x{00e9}",  "a$" => "a\\z",  "[^]" => "[\\s\\S]",  "\\q" => "q"
    static QString translate(const QString &pattern, bool *ok);

    // How much backtracking one test may do before it gives up.
    static constexpr int kMatchLimit = 50000;

private:
    void compile();

    QString m_pattern;
    QString m_errorText;
    QRegularExpression m_expression;
    bool m_ignoreCase = true;
    bool m_valid = false;
};

} // namespace vexo
