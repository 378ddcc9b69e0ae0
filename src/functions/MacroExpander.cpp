/*
 * Expands %variables% and "$" macros in command text, using a pane, its other pane, the program
 * directory and a file name query. expandPieces does the reading: it returns literal text, values
 * and entry lists as separate pieces, or nullopt as soon as a macro cannot be filled, and the
 * callers pass that on so that no half-expanded command results. expandText joins the pieces into
 * one string. expandWords splits the text first and expands each word afterwards, so a file name
 * with blanks stays one argument; expandArguments and expandCommand build on it. Editor arguments
 * take a simpler path that needs no pane.
 */
#include "functions/MacroExpander.h"

#include "functions/CommandTemplate.h"
#include "pane/CDirView.h"
#include "platform/Environment.h"

namespace vexo {

namespace {

// Entries besides the parent entry: a pane showing an empty folder has
// none, and a macro that needs one fails there.
bool hasEntries(const CDirView *pane)
{
    // Lets callers pass a missing other pane without a test of their own.
    if (!pane)
        return false;
    const CFileInfoArray &entries = pane->entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries[i].isParent())
            return true;
    }
    return false;
}

// The marked directories, then the marked files, each in list order; with
// nothing marked, the cursor entry.
QList<const CFileInfo *> selectedEntries(const CDirView &pane)
{
    // Two lists collect in one pass and are joined at the end, which puts directories first while
    // each group keeps its order. The pointers refer to the pane's own entries, so they must be
    // used before that list changes.
    QList<const CFileInfo *> directories;
    QList<const CFileInfo *> files;
    const CFileInfoArray &entries = pane.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const CFileInfo &entry = entries[i];
        if (!entry.mark || entry.isParent())
            continue;
        (entry.isDirectory() ? directories : files).append(&entry);
    }
    if (directories.isEmpty() && files.isEmpty()) {
        // The cursor entry goes into this list whatever its type; the lists are joined anyway.
        if (const CFileInfo *cursor = pane.cursorEntry())
            directories.append(cursor);
    }
    return directories + files;
}

// The text a macro letter takes from an entry: F full path, C name, X base
// name; "" for any other letter.
QString entryText(const CDirView &pane, const CFileInfo &entry, QChar which)
{
    switch (which.toUpper().unicode()) {
    case u'F':
        // No separator is added, so the pane's path has to end with one.
        return pane.path() + entry.name();
    case u'C':
        return entry.name();
    case u'X':
        return entry.baseName();
    default:
        return {};
    }
}

bool isEntryLetter(QChar c)
{
    const char16_t upper = c.toUpper().unicode();
    return upper == u'F' || upper == u'C' || upper == u'X';
}

void appendText(QList<MacroPiece> &pieces, const QString &text)
{
    // Literal text arrives a character at a time and is gathered into one piece. Values are kept
    // apart, so the first piece still shows whether a word begins with an entry name.
    if (!pieces.isEmpty() && pieces.last().kind == MacroPiece::Kind::Text)
        pieces.last().text += text;
    else
        pieces.append({MacroPiece::Kind::Text, text, {}, false, false});
}

void appendValue(QList<MacroPiece> &pieces, const QString &value, bool relativeName)
{
    pieces.append({MacroPiece::Kind::Value, value, {}, false, relativeName});
}

QString withoutOptionLook(const QString &text, bool startsWithRelativeName)
{
    // A file named "-rf" becomes "./-rf" and is not read as an option, while a "-l" typed in the
    // command text stays as it is.
    return startsWithRelativeName && text.startsWith(u'-') ? QStringLiteral("./") + text : text;
}

} // namespace

MacroExpander::MacroExpander(const CDirView &pane, QString programDirectory, FileNameQuery askFileName)
    : m_pane(pane), m_programDirectory(std::move(programDirectory)), m_askFileName(std::move(askFileName))
{
}

void MacroExpander::appendListEntries(QList<MacroPiece> &pieces, const CDirView *pane, QChar which, bool quoted) const
{
    MacroPiece piece{MacroPiece::Kind::List, {}, {}, quoted, which.toUpper() != u'F'};
    // With any other letter, or none at the end of the text, the list stays empty. The pane is
    // dereferenced without a test, so the caller must have checked it with hasEntries.
    if (isEntryLetter(which)) {
        for (const CFileInfo *entry : selectedEntries(*pane))
            piece.entries.append(entryText(*pane, *entry, which));
    }
    pieces.append(piece);
}

std::optional<QList<MacroPiece>> MacroExpander::expandPieces(QStringView text, const QString &name) const
{
    const CDirView *other = m_pane.otherPane();
    QList<MacroPiece> pieces;
    const qsizetype length = text.size();
    qsizetype i = 0;
    // The character after a two-letter macro's first letter, consumed.
    auto takeNext = [&]() -> QChar { return i < length ? text[i++] : QChar(); };

    while (i < length) {
        const QChar c = text[i];
        if (c == u'%') {
            // Everything up to the next percent sign is the variable's name, even a "$" macro. An
            // unset variable is put back with its signs, and a value that is found is not scanned
            // again, so a "$" in it stays literal.
            const qsizetype close = text.indexOf(u'%', i + 1);
            if (close < 0) {
                ++i; // a lone '%' is dropped
                continue;
            }
            const QString variable = text.mid(i + 1, close - i - 1).toString();
            if (const std::optional<QString> value = platform::environmentValue(variable))
                appendValue(pieces, *value, false);
            else
                appendText(pieces, u'%' + variable + u'%');
            i = close + 1;
            continue;
        }
        if (c != u'$') {
            appendText(pieces, QString(c));
            ++i;
            continue;
        }
        if (i + 1 >= length)
            break; // a '$' at the end is dropped
        const QChar letter = text[i + 1];
        // Both characters are consumed before the switch, so takeNext reads the third one of
        // macros such as $OF.
        i += 2;
        switch (letter.toUpper().unicode()) {
        case u'$':
            appendText(pieces, QStringLiteral("$"));
            break;
        case u'~':
            appendValue(pieces, m_programDirectory, false);
            break;
        case u'C':
        case u'F':
        case u'X': {
            const CFileInfo *cursor = m_pane.cursorEntry();
            if (!hasEntries(&m_pane) || !cursor)
                return std::nullopt;
            appendValue(pieces, entryText(m_pane, *cursor, letter), letter.toUpper() != u'F');
            break;
        }
        case u'D':
            appendValue(pieces, m_pane.path(), false);
            break;
        case u'N': {
            if (!m_askFileName)
                return std::nullopt;
            // The other pane's folder is offered as a second choice when there is one.
            QStringList directories{m_pane.path()};
            if (other)
                directories.append(other->path());
            const std::optional<QString> chosen = m_askFileName(name, directories);
            // No chosen name abandons the whole expansion. Each $N in the text asks anew.
            if (!chosen)
                return std::nullopt;
            appendValue(pieces, *chosen, false);
            break;
        }
        case u'O': {
            const QChar which = takeNext();
            if (which.toUpper() == u'D') {
                // Without another pane the folder is empty text, whereas an entry of the other
                // pane fails the expansion. Other letters after $O are dropped with it.
                appendValue(pieces, other ? other->path() : QString(), false);
            } else if (isEntryLetter(which)) {
                const CFileInfo *cursor = other ? other->cursorEntry() : nullptr;
                if (!hasEntries(other) || !cursor)
                    return std::nullopt;
                appendValue(pieces, entryText(*other, *cursor, which), which.toUpper() != u'F');
            }
            break;
        }
        case u'M':
        case u'P':
        case u'Q':
        case u'R': {
            const char16_t kind = letter.toUpper().unicode();
            const bool otherPane = kind == u'Q' || kind == u'R';
            // This pane's entries decide for every list macro; a list of the
            // other pane also needs entries there, or the command would run
            // without the files it names.
            if (!hasEntries(&m_pane) || (otherPane && !hasEntries(other)))
                return std::nullopt;
            // $M and $P list this pane, $Q and $R the other one. The quotes of $M and $Q matter in
            // expandText only, since separate words need none.
            appendListEntries(pieces, otherPane ? other : &m_pane, takeNext(), kind == u'M' || kind == u'Q');
            break;
        }
        default:
            break; // '$' and an unknown character are both dropped
        }
    }
    return pieces;
}

std::optional<QString> MacroExpander::expandText(const QString &text, const QString &name) const
{
    const std::optional<QList<MacroPiece>> pieces = expandPieces(text, name);
    if (!pieces)
        return std::nullopt;
    QString result;
    for (const MacroPiece &piece : *pieces) {
        if (piece.kind != MacroPiece::Kind::List) {
            result += piece.text;
            continue;
        }
        for (const QString &entry : piece.entries) {
            result += piece.quotedEntries ? u'"' + entry + u'"' : entry;
            result += u' ';
        }
        // Removes the blank after the last entry, so "a" "b" ends at the quote. After an empty
        // list it also removes blanks that stood before the macro.
        while (result.endsWith(u' '))
            result.chop(1);
    }
    return result;
}

std::optional<QList<MacroExpander::Word>> MacroExpander::expandWords(const QString &text, const QString &name) const
{
    QList<Word> words;
    for (const CommandWord &word : CommandTemplate::split(text)) {
        const std::optional<QList<MacroPiece>> pieces = expandPieces(word.text, name);
        if (!pieces)
            return std::nullopt;
        // A word that is just a list macro becomes one word per entry: $MF with three marked files
        // gives three arguments, and an empty list gives none.
        if (pieces->size() == 1 && pieces->first().kind == MacroPiece::Kind::List) {
            for (const QString &entry : pieces->first().entries)
                words.append({entry, pieces->first().relativeName});
            continue;
        }
        Word expanded;
        // A list inside a longer word cannot be divided, so its entries are joined: x$MC with a
        // and b marked gives the single word "xa b".
        for (const MacroPiece &piece : *pieces)
            expanded.text += piece.kind == MacroPiece::Kind::List ? piece.entries.join(u' ') : piece.text;
        // Only the start of a word can look like an option, so the first piece alone decides.
        expanded.startsWithRelativeName = !pieces->isEmpty() && pieces->first().relativeName;
        // An unquoted word that expands to nothing disappears, while a quoted one remains as an
        // empty argument.
        if (!expanded.text.isEmpty() || word.quoted)
            words.append(expanded);
    }
    return words;
}

std::optional<QStringList> MacroExpander::expandArguments(const QString &text, const QString &name) const
{
    const std::optional<QList<Word>> words = expandWords(text, name);
    if (!words)
        return std::nullopt;
    QStringList arguments;
    for (const Word &word : *words)
        arguments.append(withoutOptionLook(word.text, word.startsWithRelativeName));
    return arguments;
}

std::optional<ExpandedCommand> MacroExpander::expandCommand(const QString &program, const QString &parameters,
                                                            const QString &name) const
{
    // The program text is expanded before the parameters, so its questions for file names come
    // first, and its failure prevents those of the parameters.
    const std::optional<QList<Word>> programWords = expandWords(program, name);
    if (!programWords)
        return std::nullopt;
    const std::optional<QStringList> arguments = expandArguments(parameters, name);
    if (!arguments)
        return std::nullopt;
    ExpandedCommand command;
    for (qsizetype i = 0; i < programWords->size(); ++i) {
        const Word &word = programWords->at(i);
        if (i == 0) {
            // An entry name gets "./" here whatever it starts with, because a program name without
            // a slash is normally looked up in PATH.
            command.program = word.startsWithRelativeName ? QStringLiteral("./") + word.text : word.text;
        } else {
            command.arguments.append(withoutOptionLook(word.text, word.startsWithRelativeName));
        }
    }
    // Words after the program's first come before the parameters: program "less -R" with parameter
    // "a" gives the arguments -R and a. If there are no program words, the program stays empty.
    command.arguments += *arguments;
    return command;
}

QStringList MacroExpander::expandEditorArguments(const QString &text, qint64 line, const QString &path)
{
    QStringList arguments;
    for (const CommandWord &word : CommandTemplate::split(text)) {
        QString expanded;
        for (qsizetype i = 0; i < word.text.size(); ++i) {
            const QChar c = word.text[i];
            if (c != u'$') {
                expanded += c;
                continue;
            }
            // Steps onto the letter after the "$"; a "$" at the end of the word is dropped.
            if (++i >= word.text.size())
                break;
            // Letters other than L and P add nothing, and neither does "$$".
            const char16_t letter = word.text[i].toUpper().unicode();
            if (letter == u'L')
                expanded += QString::number(line);
            else if (letter == u'P')
                expanded += path;
        }
        if (!expanded.isEmpty() || word.quoted)
            arguments.append(expanded);
    }
    return arguments;
}

} // namespace vexo
