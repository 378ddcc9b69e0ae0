#pragma once

#include "pane/FoldedNames.h"
#include "pane/SearchExpression.h"

#include <QString>
#include <QStringView>

namespace vexo {

class CFileInfoArray;
class CMigemoDll;

// The incremental search over a pane's names, without its window: the
// typed text, the from-the-top and Migemo switches, the expression Migemo
// made of the text, and the two name searches. Names compare ignoring
// case. Keeps a folded copy of the names between keystrokes, so that a
// search over 100,000 names takes a few milliseconds. UI thread.
class IncrementalSearch {
public:
    // Texts of up to this many characters are searched (the edit box takes
    // no more).
    static constexpr int kLongestText = 255;

    // The cursor wraps from the last entry to the first and back (FilerOpt
    // 0x800000): searches then walk round the list.
    void setWrap(bool wrap) { m_wrap = wrap; }
    // Texts shorter than this are searched as plain text even with Migemo
    // on (MigemoMinChar).
    void setMigemoMinChars(int count) { m_migemoMinChars = count; }
    // The Migemo to ask, or null when it cannot be used; one with an open
    // dictionary.
    void setMigemo(CMigemoDll *migemo);

    void setText(const QString &text) { m_text = text.left(kLongestText); }
    const QString &text() const { return m_text; }
    void setFromTop(bool fromTop) { m_fromTop = fromTop; }
    bool fromTop() const { return m_fromTop; }
    void setUseMigemo(bool useMigemo) { m_useMigemo = useMigemo; }
    bool useMigemo() const { return m_useMigemo; }

    // Makes the folded copy of the names now (the first search would), so
    // that opening the dialog pays for it rather than the first keystroke.
    void prepare(const CFileInfoArray &entries) { m_names.update(entries); }

    // Whether the current text goes through Migemo: it is on, usable, and
    // the text has at least the least number of characters.
    bool usesExpression() const;
    // The expression of the last search that went through Migemo.
    const SearchExpression &expression() const { return m_expression; }

    // The search for the current text, from start in direction (+1 or -1):
    // through Migemo when usesExpression(), else as plain text. A text that
    // begins with '^' and has more than one character searches, through
    // Migemo, for names beginning with what Migemo makes of the rest.
    int search(const CFileInfoArray &entries, int start, int direction);
    // After the text changed: from the cursor entry itself, then from the
    // first entry; -1 when no name matches.
    int searchFromCursor(const CFileInfoArray &entries, int cursor);

    // The index of the first name, walking from start by direction, that
    // contains text (begins with it when fromTop); -1 when none. At most as
    // many names as the list holds are looked at; a step off either end
    // continues at the other end with wrapping, and stays at that end
    // without (so without wrapping "down from the last entry" looks at the
    // last entry only). An empty text matches the first name looked at.
    int searchNames(const CFileInfoArray &entries, QStringView text, int direction, int start, bool fromTop);
    // The same walk with names the expression matches.
    int searchNamesByExpression(const CFileInfoArray &entries, const SearchExpression &expression, int direction,
                                int start);

private:
    struct Walk;
    Walk walkFrom(int count, int start, int direction) const;
    void buildExpression();

    QString m_text;
    bool m_fromTop = true;
    bool m_useMigemo = false;
    bool m_wrap = false;
    int m_migemoMinChars = 3;
    CMigemoDll *m_migemo = nullptr;

    SearchExpression m_expression;
    bool m_expressionBuilt = false;
    QString m_expressionText; // what m_expression was built for
    bool m_expressionFromTop = false;

    FoldedNames m_names;
};

} // namespace vexo
