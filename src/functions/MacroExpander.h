#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vexo {

class CDirView;

// Asks for the file name of $N: the caption and the folders to offer (this
// pane's, then the other pane's); the chosen full path, or none when the
// user cancelled.
using FileNameQuery = std::function<std::optional<QString>(const QString &caption, const QStringList &directories)>;

// One piece of an expanded text: literal text, one value of a macro, or the
// entries of a list macro.
struct MacroPiece {
    enum class Kind { Text, Value, List };
    Kind kind = Kind::Text;
    QString text;        // Text and Value
    QStringList entries; // List
    // $M and $Q: in the text form each entry is put in double quotes.
    bool quotedEntries = false;
    // A name relative to a pane's folder ($C, $X, $MC, $PX, $OC ...), which
    // a program could take for an option when it begins with '-'.
    bool relativeName = false;
};

// A command ready to start: the program (a pane-relative name as "./name")
// and its arguments.
struct ExpandedCommand {
    QString program;
    QStringList arguments;
};

// Replaces the parameter macros of command texts with names and paths of
// the two panes, a name asked for, the program's folder or environment
// variables:
//
//   $$ "$"   $C cursor name   $D folder   $F full path   $X base name
//   $N asked name   $OC $OD $OF $OX the other pane's   $~ program folder
//   $MF $MC $MX marked entries, quoted   $PF $PC $PX the same unquoted
//   $QF.. $RF.. as $M.. and $P.. for the other pane   %NAME% environment
//
// Letters ignore case. The marked entries are the marked directories, then
// the marked files, each in list order; with nothing marked, the cursor
// entry alone. An unknown letter after '$' drops both characters; a '%'
// without a closing one is dropped; an undefined %NAME% stays as written.
// The expansion fails (nothing may run) when a macro needs entries of a
// pane that has none besides the parent entry, or $N is cancelled.
//
// Commands are never handed to a shell: a template is split into words
// first (CommandTemplate) and each word is expanded alone, so a name holding
// blanks, quotes, '$' or a line break stays one argument. A word made of a
// list macro alone gives one argument per entry. A word that begins with a
// relative name beginning with '-' gets "./" in front, so that it is never
// taken for an option. UI thread (the $N dialog).
class MacroExpander {
public:
    MacroExpander(const CDirView &pane, QString programDirectory, FileNameQuery askFileName);

    // The text form, as one string (list entries separated by single spaces
    // and the spaces before the next piece removed):
    //   "$MF" with sub/ and a.txt marked in /d/ => "\"/d/sub\" \"/d/a.txt\""
    //   "100%" => "100",  "$$D" => "$D"
    // name is the caption of the $N dialog.
    std::optional<QString> expandText(const QString &text, const QString &name) const;

    // The pieces of one word, for callers that assemble them their own way
    // (a shell command passes the values as positional parameters).
    std::optional<QList<MacroPiece>> expandPieces(QStringView text, const QString &name) const;

    // A parameter template as an argument vector.
    std::optional<QStringList> expandArguments(const QString &text, const QString &name) const;

    // The program and parameter templates of a command. Further words of the
    // program template go before the parameters; a program that is a name
    // from a pane becomes "./name" (it names a file there, not one on PATH).
    // An empty program is returned empty.
    std::optional<ExpandedCommand> expandCommand(const QString &program, const QString &parameters,
                                                 const QString &name) const;

    // The editor's command line of the text viewer: $L the line number, $P
    // the file's path; '$' with any other character drops both. Split into
    // words first as the other templates.
    //   ("+$L \"$P\"", 12, "/d/a b.txt") => ["+12", "/d/a b.txt"]
    static QStringList expandEditorArguments(const QString &text, qint64 line, const QString &path);

private:
    struct Word {
        QString text;
        bool startsWithRelativeName = false;
    };
    std::optional<QList<Word>> expandWords(const QString &text, const QString &name) const;
    void appendListEntries(QList<MacroPiece> &pieces, const CDirView *pane, QChar which, bool quoted) const;

    const CDirView &m_pane;
    QString m_programDirectory;
    FileNameQuery m_askFileName;
};

} // namespace vexo
