/*
 * Tests names against a regular expression, ignoring case, and finds the first match in a long
 * list quickly. Setting a pattern compiles it for Qt's engine and, if it keeps to a small subset
 * of the syntax, also parses it into groups, sets and a bitmap of possible first characters. This
 * quick form works on folded names and only filters: the engine confirms what it lets through, but
 * never sees what it refuses. The parsed tables belong to the current pattern and count only while
 * m_quick is set.
 */
#include "pane/SearchExpression.h"

#include "pane/CFileInfoArray.h"
#include "pane/FoldedNames.h"
#include "platform/FileName.h"

#include <algorithm>

namespace vexo {

namespace {

// Deeper nesting than Migemo ever writes: such a pattern goes to the engine
// alone rather than deep into the recursion of the quick matcher.
constexpr int kDeepestGroup = 64;

// After a backslash, a letter or digit can mean a class, an assertion or a back reference, which
// the quick matcher does not know; other escaped characters stand for themselves.
bool isAsciiAlphanumeric(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// Characters that are operators outside a set when not escaped.
bool isOperator(char16_t unit)
{
    switch (unit) {
    case u'\\': case u'^': case u'$': case u'.': case u'|': case u'?': case u'*':
    case u'+': case u'(': case u')': case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

} // namespace

// What is left to match once a nested group is done: the enclosing sequence, the index of its next
// item and the continuation around that. In "a(b|c)d" the group is entered with item 2, the "d".
// The nodes live on the stack of matchFrom and are valid only during the nested call.
struct SearchExpression::Continuation {
    const Sequence *sequence;
    size_t item;
    const Continuation *next;
};

void SearchExpression::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    m_expression = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DontCaptureOption);
    // Qt accepts an empty pattern and would find it in every name; here it counts as invalid and
    // matches nothing.
    m_valid = !pattern.isEmpty() && m_expression.isValid();
    // A failed parse can leave the tables half filled, so they must not be read unless m_quick is
    // true.
    m_quick = m_valid && parse(pattern);
    if (m_valid)
        m_expression.optimize();
}

bool SearchExpression::matches(const QString &name) const
{
    if (!m_valid)
        return false;
    // The engine refuses a text that is not valid UTF-16; bytes of a name
    // that are not UTF-8 are shown, and tested, as replacement characters.
    if (platform::hasUndecodableBytes(name))
        return m_expression.match(platform::displayText(name)).hasMatch();
    return m_expression.match(name).hasMatch();
}

// foldedName must be the folded form of the same name, or the filter answers for a different text.
bool SearchExpression::matches(const QString &name, QStringView foldedName) const
{
    if (m_quick && !quickMatches(foldedName))
        return false;
    return matches(name);
}

// Searches from first up to but not including last, with both clamped to the list. names must hold
// the folded names of these entries at the same indexes.
int SearchExpression::findFirst(const CFileInfoArray &entries, const FoldedNames &names, int first, int last) const
{
    if (!m_valid)
        return -1;
    first = std::max(first, 0);
    last = std::min(last, entries.size());
    // A pattern that can match nothing may succeed in an empty name or where no first character
    // stands, so the scan below would miss it.
    if (!m_quick || m_matchesEmpty || m_anchored) {
        for (int i = first; i < last; ++i) {
            if (matches(entries[i].name(), names.name(i)))
                return i;
        }
        return -1;
    }
    // Most positions hold no character an alternative can begin with: one
    // tight loop over the folded names skips them, and the entry a
    // candidate lies in is found by walking along as the position grows.
    const char16_t *buffer = names.data();
    // One less than the start of the next name is the zero that ends this one: with starts 0 and
    // 3, the first name fills 0 and 1 and ends at 2. start is therefore also asked for last, even
    // when that is the number of entries.
    const qsizetype end = first < last ? names.start(last) - 1 : 0;
    int index = first;
    qsizetype nameEnd = first < last ? names.start(first + 1) - 1 : 0;
    for (qsizetype at = first < last ? names.start(first) : 0; at < end; ++at) {
        if (!isFirstUnit(buffer[at]))
            continue;
        // A loop, because the skipped stretch may span several names. The position is never on a
        // separating zero, since parse lets no zero into the first characters.
        while (at >= nameEnd)
            nameEnd = names.start(++index + 1) - 1;
        // nameEnd bounds the attempt, so a match cannot run on into the next name.
        if (!matchGroup(m_groups[0], buffer + at, buffer + nameEnd, nullptr))
            continue;
        if (matches(entries[index].name()))
            return index;
        at = nameEnd; // the engine said no: the rest of this name cannot change that
    }
    return -1;
}

bool SearchExpression::parse(QStringView pattern)
{
    m_groups.clear();
    m_sets.clear();
    // One bit for each UTF-16 unit, in 1024 words of 64 bits: unit 97 is bit 33 of word 1.
    m_firstUnits.assign(65536 / 64, 0);
    m_anchored = pattern.startsWith(u'^');
    qsizetype position = m_anchored ? 1 : 0;
    // Group 0 stands for the whole pattern and is where the matching starts.
    m_groups.emplace_back();
    if (!parseAlternatives(pattern, position, 0, 0) || position != pattern.size())
        return false;
    bool canBeEmpty = false;
    collectFirstUnits(0, canBeEmpty);
    m_matchesEmpty = canBeEmpty;
    indexGroups();
    return true;
}

// matchGroup reads only these two lists, so an alternative missing from both would never be tried.
// "ab|cd|[xy]" puts the first two under their first character and the third in others, where empty
// alternatives go too.
void SearchExpression::indexGroups()
{
    for (Group &group : m_groups) {
        for (int i = 0; i < int(group.alternatives.size()); ++i) {
            const Sequence &alternative = group.alternatives[size_t(i)];
            if (!alternative.empty() && alternative.front().kind == Item::Kind::Unit)
                group.byFirstUnit.emplace_back(alternative.front().unit, i);
            else
                group.others.push_back(i);
        }
        std::sort(group.byFirstUnit.begin(), group.byFirstUnit.end());
    }
}

// Reads alternatives up to the end or to a ')', which is left for the caller to consume. False
// means that the pattern is beyond the quick matcher, not that it is wrong.
bool SearchExpression::parseAlternatives(QStringView pattern, qsizetype &position, int group, int depth)
{
    if (depth > kDeepestGroup)
        return false;
    m_groups[size_t(group)].alternatives.emplace_back();
    while (position < pattern.size()) {
        const char16_t unit = pattern[position].unicode();
        if (unit == u')')
            return depth > 0;
        ++position;
        // A character beyond the first plane, or a zero (it would meet the
        // zeros between folded names): the engine alone.
        if (QChar::isSurrogate(unit) || unit == 0)
            return false;
        Item item{Item::Kind::Unit};
        if (unit == u'|') {
            m_groups[size_t(group)].alternatives.emplace_back();
            continue;
        }
        if (unit == u'(') {
            // Captures are turned off, so "(" and "(?:" mean the same. Other "(?" forms fail in
            // the nested call, where '?' is an operator.
            if (pattern.mid(position).startsWith(u"?:"))
                position += 2;
            const int inner = int(m_groups.size());
            m_groups.emplace_back();
            if (!parseAlternatives(pattern, position, inner, depth + 1) || position >= pattern.size())
                return false;
            ++position; // ')'
            item = Item{Item::Kind::Group, 0, inner};
        } else if (unit == u'[') {
            std::vector<char16_t> set;
            for (;;) {
                if (position >= pattern.size())
                    return false;
                char16_t member = pattern[position++].unicode();
                if (member == u']' && !set.empty())
                    break;
                // Ranges, negation, nested brackets and class escapes are
                // beyond the quick matcher.
                if (member == u'-' || member == u'[' || member == u']' || (member == u'^' && set.empty()))
                    return false;
                if (member == u'\\') {
                    if (position >= pattern.size())
                        return false;
                    member = pattern[position++].unicode();
                    if (isAsciiAlphanumeric(member))
                        return false;
                }
                if (QChar::isSurrogate(member) || member == 0)
                    return false;
                set.push_back(FoldedNames::foldUnit(member));
            }
            // matchFrom uses a binary search, which needs the members in order; folding can also
            // make two of them equal.
            std::sort(set.begin(), set.end());
            set.erase(std::unique(set.begin(), set.end()), set.end());
            item = Item{Item::Kind::Set, 0, int(m_sets.size())};
            m_sets.push_back(std::move(set));
        } else if (unit == u'\\') {
            if (position >= pattern.size())
                return false;
            const char16_t escaped = pattern[position++].unicode();
            if (isAsciiAlphanumeric(escaped) || QChar::isSurrogate(escaped) || escaped == 0)
                return false;
            item.unit = FoldedNames::foldUnit(escaped);
        } else if (isOperator(unit)) {
            // Refusing the repeat operators means that each item matches exactly once, so the
            // matcher needs no loops for repetition.
            return false;
        } else {
            item.unit = FoldedNames::foldUnit(unit);
        }
        // The group is looked up again by index because a nested call may have grown m_groups and
        // moved its elements.
        m_groups[size_t(group)].alternatives.back().push_back(item);
    }
    return depth == 0;
}

void SearchExpression::collectFirstUnits(int group, bool &canBeEmpty)
{
    for (const Sequence &sequence : m_groups[size_t(group)].alternatives) {
        bool sequenceEmpty = false;
        sequenceFirstUnits(sequence, sequenceEmpty);
        canBeEmpty = canBeEmpty || sequenceEmpty;
    }
}

// Records what can come first and stops at the first item that must take a character. In "(a|)b"
// the group gives 'a' but may be empty, so 'b' is added too and canBeEmpty stays false. The caller
// passes canBeEmpty in as false.
void SearchExpression::sequenceFirstUnits(const Sequence &sequence, bool &canBeEmpty)
{
    for (const Item &item : sequence) {
        switch (item.kind) {
        case Item::Kind::Unit:
            m_firstUnits[item.unit >> 6] |= std::uint64_t(1) << (item.unit & 63);
            return;
        case Item::Kind::Set:
            for (char16_t unit : m_sets[size_t(item.index)])
                m_firstUnits[unit >> 6] |= std::uint64_t(1) << (unit & 63);
            return;
        case Item::Kind::Group: {
            bool groupEmpty = false;
            collectFirstUnits(item.index, groupEmpty);
            if (!groupEmpty)
                return;
            break; // the group may match nothing: the next item may come first
        }
        }
    }
    canBeEmpty = true;
}

bool SearchExpression::quickMatches(QStringView folded) const
{
    if (m_matchesEmpty)
        return true;
    const char16_t *begin = reinterpret_cast<const char16_t *>(folded.data());
    const char16_t *end = begin + folded.size();
    const char16_t *last = m_anchored ? std::min(begin + 1, end) : end;
    for (const char16_t *at = begin; at < last; ++at) {
        if (isFirstUnit(*at) && matchGroup(m_groups[0], at, end, nullptr))
            return true;
    }
    return false;
}

// Only whether a match exists counts, so the alternatives need not be tried in pattern order.
bool SearchExpression::matchGroup(const Group &group, const char16_t *at, const char16_t *end,
                                  const Continuation *next) const
{
    if (at < end) {
        // Index 0 is the lowest there is, so the search lands on the first alternative that begins
        // with this character.
        const auto first = std::lower_bound(group.byFirstUnit.begin(), group.byFirstUnit.end(),
                                            std::pair<char16_t, int>(*at, 0));
        for (auto it = first; it != group.byFirstUnit.end() && it->first == *at; ++it) {
            // The first item was compared by the lookup, so matching goes on at item 1 and one
            // character further.
            if (matchFrom(group.alternatives[size_t(it->second)], 1, at + 1, end, next))
                return true;
        }
    }
    // These are tried at the end of the text as well, where an empty alternative can still match.
    for (const int other : group.others) {
        if (matchFrom(group.alternatives[size_t(other)], 0, at, end, next))
            return true;
    }
    return false;
}

bool SearchExpression::matchFrom(const Sequence &sequence, size_t item, const char16_t *at, const char16_t *end,
                                 const Continuation *next) const
{
    for (; item < sequence.size(); ++item) {
        const Item &current = sequence[item];
        switch (current.kind) {
        case Item::Kind::Unit:
            if (at == end || *at != current.unit)
                return false;
            ++at;
            break;
        case Item::Kind::Set: {
            const std::vector<char16_t> &set = m_sets[size_t(current.index)];
            if (at == end || !std::binary_search(set.begin(), set.end(), *at))
                return false;
            ++at;
            break;
        }
        case Item::Kind::Group: {
            // The rest of the sequence travels into the group, so an alternative counts only if
            // what follows matches too. For "(a|ab)c" on "abc", "a" fails when 'c' meets 'b', and
            // then "ab" is tried and succeeds.
            const Continuation rest{&sequence, item + 1, next};
            return matchGroup(m_groups[size_t(current.index)], at, end, &rest);
        }
        }
    }
    // With no continuation left the match is complete, even if characters remain before end.
    return !next || matchFrom(*next->sequence, next->item, at, end, next->next);
}

} // namespace vexo
