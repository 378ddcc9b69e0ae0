/*
 * Finds names that match the typed text, either as case-folded plain text or through an expression
 * made by Migemo. search() chooses the way, walkFrom() turns start, direction and wrapping into at
 * most two runs of indices, and the two name searches apply their test along them. Forward
 * searches hand whole ranges to a finder, while backward ones test one index at a time. Both
 * update m_names from the entries first, so that an index means the same name in either.
 */
#include "pane/IncrementalSearch.h"

#include "pane/CFileInfoArray.h"
#include "pane/CMigemoDll.h"

#include <QRegularExpression>

namespace vexo {

namespace {

int characterCount(const QString &text)
{
    // A surrogate pair counts as one character because its low half is skipped, so a pair followed
    // by "a" gives 2 although size() is 3.
    int count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace

// The indices a search looks at, as at most two runs, each from `from` to
// `to` inclusive in the walk's direction.
struct IncrementalSearch::Walk {
    struct Run {
        int from;
        int to;
    };
    Run runs[2];
    // Stays 0 for an empty list, which makes both find methods return -1 without calling their
    // test.
    int runCount = 0;
    int direction = 1;

    // The first index of a forward walk that findInRange(first, last)
    // finds among first .. last - 1, -1 if none: forward runs are ranges of
    // the folded names, searched in one pass each.
    template <typename FindInRange>
    int findForward(FindInRange &&findInRange) const
    {
        for (int r = 0; r < runCount; ++r) {
            // Runs include their last index, the finder's range excludes it, hence the + 1.
            const int found = findInRange(runs[r].from, runs[r].to + 1);
            if (found >= 0)
                return found;
        }
        return -1;
    }

    // The first index of the walk that passes test, -1 if none.
    template <typename Test>
    int find(Test &&test) const
    {
        for (int r = 0; r < runCount; ++r) {
            for (int i = runs[r].from;; i += direction) {
                if (test(i))
                    return i;
                // Checked after the test so that the last index is looked at too, and by equality
                // so that it works in both directions.
                if (i == runs[r].to)
                    break;
            }
        }
        return -1;
    }
};

// With wrapping, 5 entries and start 3, a forward walk gives the runs 3..4 and 0..2, a backward
// one 3..0 and 4..4, so each index is visited once. Without wrapping only the first run exists.
IncrementalSearch::Walk IncrementalSearch::walkFrom(int count, int start, int direction) const
{
    Walk walk;
    walk.direction = direction < 0 ? -1 : 1;
    if (count <= 0)
        return walk;
    // With 5 entries, a start of -1 becomes 4 when wrapping and 0 otherwise; a start of 5 becomes
    // 0 or 4.
    if (start < 0)
        start = m_wrap ? count - 1 : 0;
    else if (start >= count)
        start = m_wrap ? 0 : count - 1;
    if (walk.direction > 0) {
        walk.runs[walk.runCount++] = {start, count - 1};
        if (m_wrap && start > 0)
            walk.runs[walk.runCount++] = {0, start - 1};
    } else {
        walk.runs[walk.runCount++] = {start, 0};
        if (m_wrap && start < count - 1)
            walk.runs[walk.runCount++] = {count - 1, start + 1};
    }
    return walk;
}

void IncrementalSearch::setMigemo(CMigemoDll *migemo)
{
    m_migemo = migemo;
    // Another Migemo may answer differently for the same text, so the kept expression is no longer
    // valid.
    m_expressionBuilt = false;
}

// Also guards buildExpression, which calls m_migemo without a null check.
bool IncrementalSearch::usesExpression() const
{
    return m_useMigemo && m_migemo && characterCount(m_text) >= m_migemoMinChars;
}

void IncrementalSearch::buildExpression()
{
    // Repeated steps up or down with the same text reuse the expression instead of asking Migemo
    // again.
    if (m_expressionBuilt && m_expressionText == m_text && m_expressionFromTop == m_fromTop)
        return;
    QString query = m_text;
    bool anchored = m_fromTop;
    // A lone "^" stays ordinary text. In "^^ab" all leading carets go, "ab" is asked for, and the
    // match is anchored even with the from-the-top switch off.
    if (query.size() > 1 && query.startsWith(u'^')) {
        qsizetype carets = 0;
        while (carets < query.size() && query[carets] == u'^')
            ++carets;
        query = query.mid(carets);
        anchored = true;
    }
    const QString prefix = anchored ? QStringLiteral("^") : QString();
    const QString expression = query.isEmpty() ? QString() : m_migemo->query(query);
    m_expression.setPattern(prefix + expression);
    // Nothing usable from Migemo: the text itself, as plain search takes it.
    if (expression.isEmpty() || !m_expression.isValid())
        m_expression.setPattern(prefix + QRegularExpression::escape(query));
    // Remembers the typed text, not the stripped query, because the check at the top compares with
    // m_text.
    m_expressionText = m_text;
    m_expressionFromTop = m_fromTop;
    m_expressionBuilt = true;
}

int IncrementalSearch::search(const CFileInfoArray &entries, int start, int direction)
{
    if (usesExpression()) {
        buildExpression();
        return searchNamesByExpression(entries, m_expression, direction, start);
    }
    return searchNames(entries, m_text, direction, start, m_fromTop);
}

int IncrementalSearch::searchFromCursor(const CFileInfoArray &entries, int cursor)
{
    // Starting at the cursor entry itself keeps the cursor in place while its name still matches
    // the longer text.
    const int found = search(entries, cursor, 1);
    // A wrapping walk has already been round the whole list.
    if (found >= 0 || m_wrap)
        return found;
    return search(entries, 0, 1);
}

int IncrementalSearch::searchNames(const CFileInfoArray &entries, QStringView text, int direction, int start,
                                   bool fromTop)
{
    m_names.update(entries);
    const Walk walk = walkFrom(entries.size(), start, direction);
    // The text is folded the same way as the names, so plain comparisons below ignore case.
    const QString folded = FoldedNames::fold(text);
    if (walk.direction > 0)
        return walk.findForward([&](int first, int last) { return m_names.findForward(folded, fromTop, first, last); });
    return walk.find([&](int i) {
        const QStringView name = m_names.name(i);
        return fromTop ? name.startsWith(folded) : name.contains(folded);
    });
}

int IncrementalSearch::searchNamesByExpression(const CFileInfoArray &entries, const SearchExpression &expression,
                                               int direction, int start)
{
    // An expression without a valid pattern finds nothing, and the names are not even folded for
    // it.
    if (!expression.isValid())
        return -1;
    m_names.update(entries);
    const Walk walk = walkFrom(entries.size(), start, direction);
    if (walk.direction > 0)
        return walk.findForward([&](int first, int last) { return expression.findFirst(entries, m_names, first, last); });
    return walk.find([&](int i) { return expression.matches(entries[i].name(), m_names.name(i)); });
}

} // namespace vexo
