#pragma once

#include <QList>
#include <QString>

namespace vexo {

// One word of a command template.
struct CommandWord {
    QString text;
    // Some of it was in double quotes: the word stays even when it expands
    // to nothing ("" is an empty argument).
    bool quoted = false;

    bool operator==(const CommandWord &) const = default;
};

// Splits the program and parameter texts of commands into words the way
// users write them, before any macro is expanded: blanks (spaces, tabs)
// separate words, double quotes group blanks into a word and are not part
// of it, a quote may open and close inside a word, an unclosed quote runs
// to the end. There is no escape character: a backslash is an ordinary
// character of Linux names.
//   a "b c"   => [a] [b c]
//   x"y z"w   => [xy zw]
//   "$N"      => [$N]
//   ""        => [] (quoted)
class CommandTemplate {
public:
    static QList<CommandWord> split(const QString &text);
};

} // namespace vexo
