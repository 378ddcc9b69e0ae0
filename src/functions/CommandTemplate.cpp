/*
 * Cuts a command text into words in one pass, with inQuotes deciding whether a blank separates or
 * belongs to the word.
 */
#include "functions/CommandTemplate.h"

namespace vexo {

QList<CommandWord> CommandTemplate::split(const QString &text)
{
    QList<CommandWord> words;
    CommandWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            // A quote alone starts a word, so "" yields an empty one.
            inWord = true;
            word.quoted = true;
        } else if (!inQuotes && (c == u' ' || c == u'\t')) {
            // Runs of blanks add nothing; the exchange also resets quoted.
            if (inWord)
                words.append(std::exchange(word, CommandWord{}));
            inWord = false;
        } else {
            word.text.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

} // namespace vexo
