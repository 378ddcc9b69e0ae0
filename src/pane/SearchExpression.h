#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vexo {

// A regular expression that names are tested against, ignoring case, in
// QRegularExpression's syntax.
//
// Testing 100,000 names one by one with the engine costs tens of
// milliseconds, too slow for a keystroke. Expressions made only of
// characters, escaped characters, "[...]" sets, "(...)" groups, '|' and a
// leading '^' (which is all Migemo produces) are therefore also compiled
// into a small matcher of their own that works on case-folded names; it
// accepts every name the engine accepts, and a name it accepts is confirmed
// by the engine before it counts. Other expressions go to the engine alone.
// UI thread.
class CFileInfoArray;
class FoldedNames;

class SearchExpression {
public:
    SearchExpression() = default;

    void setPattern(const QString &pattern);
    const QString &pattern() const { return m_pattern; }
    // False for an empty or malformed pattern: nothing matches then.
    bool isValid() const { return m_valid; }
    // Whether the quick matcher could be built (for tests and benchmarks).
    bool hasQuickMatcher() const { return m_quick; }

    // The expression's verdict on a name.
    bool matches(const QString &name) const;
    // The same, given also the name folded as FoldedNames folds it: when
    // the quick matcher rejects the folded name the engine is not asked.
    bool matches(const QString &name, QStringView foldedName) const;
    // The first of the entries first .. last - 1 whose name matches; -1 when
    // none. names is folded from entries. One pass over the folded names.
    int findFirst(const CFileInfoArray &entries, const FoldedNames &names, int first, int last) const;

private:
    struct Item {
        enum class Kind : std::uint8_t { Unit, Set, Group } kind;
        char16_t unit = 0; // a folded UTF-16 unit
        int index = 0;     // into m_sets or m_groups
    };
    using Sequence = std::vector<Item>;
    // The alternatives of one "(...)": most begin with a character of their
    // own (Migemo writes a trie), so they are found by the character at hand.
    struct Group {
        std::vector<Sequence> alternatives;
        std::vector<std::pair<char16_t, int>> byFirstUnit; // sorted
        std::vector<int> others; // beginning with a set, a group, or empty
    };
    struct Continuation;

    bool parse(QStringView pattern);
    bool parseAlternatives(QStringView pattern, qsizetype &position, int group, int depth);
    bool quickMatches(QStringView folded) const;
    bool matchFrom(const Sequence &sequence, size_t item, const char16_t *at, const char16_t *end,
                   const Continuation *next) const;
    bool matchGroup(const Group &group, const char16_t *at, const char16_t *end, const Continuation *next) const;
    void indexGroups();
    void collectFirstUnits(int group, bool &canBeEmpty);
    void sequenceFirstUnits(const Sequence &sequence, bool &canBeEmpty);
    bool isFirstUnit(char16_t unit) const { return m_firstUnits[unit >> 6] & (std::uint64_t(1) << (unit & 63)); }

    QString m_pattern;
    QRegularExpression m_expression;
    bool m_valid = false;
    bool m_quick = false;
    bool m_anchored = false;  // a leading '^'
    bool m_matchesEmpty = false;
    std::vector<Group> m_groups;                 // group 0 is the whole
    std::vector<std::vector<char16_t>> m_sets;   // sorted folded units
    std::vector<std::uint64_t> m_firstUnits;     // a bit per UTF-16 unit
};

} // namespace vexo
