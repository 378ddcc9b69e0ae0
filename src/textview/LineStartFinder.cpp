#include "textview/LineStartFinder.h"

#include "textview/LineStartState.h"
#include "textview/TextClassifier.h"

#include <algorithm>

namespace vexo {

namespace {

// Bytes left unwalked before the end of a stretch that is not the file's
// end: the longest character and then some, as the pass leaves at a window's
// end, so every character walked is classified as the pass classifies it.
constexpr std::size_t kTail = 8;

// The longest character of the code in bytes.
std::size_t longestCharacter(TextCode rules)
{
    switch (rules) {
    case TextCode::Utf8: return 6;
    case TextCode::Jis: return 3;
    case TextCode::Utf16Le:
    case TextCode::Utf16Be: return 4;
    default: return 2;
    }
}

std::size_t walkEndOf(std::size_t size, bool reachesEnd)
{
    return reachesEnd ? size : size > kTail ? size - kTail : 0;
}

} // namespace

LineStartFinder::LineStartFinder(TextCode rules) : m_rules(rules) {}

void LineStartFinder::step(Walk &walk, const std::uint8_t *bytes, std::size_t size, bool &broke) const
{
    const ClassifiedChar c = classifyCommitted(m_rules, bytes + walk.at, size - walk.at, walk.state);
    if (c.charClass == CharClass::JisKanjiIn)
        walk.state |= LineStartState::JisKanjiMode;
    else if (c.charClass == CharClass::JisKanjiOut)
        walk.state &= ~LineStartState::JisKanjiMode;
    walk.at += c.length;
    broke = endsLine(c.charClass);
}

std::vector<LineStartFinder::LineStart> LineStartFinder::collect(Walk walk, const std::uint8_t *bytes,
                                                                 std::size_t size, std::uint64_t base,
                                                                 std::size_t last) const
{
    std::vector<LineStart> starts;
    bool broke = false;
    while (walk.at < last) {
        step(walk, bytes, size, broke);
        if (broke && walk.at <= last)
            starts.push_back({base + walk.at, std::uint16_t(walk.state | LineStartState::BeginsLogicalLine)});
    }
    return starts;
}

std::optional<std::vector<LineStartFinder::LineStart>>
LineStartFinder::find(const std::uint8_t *bytes, std::size_t size, std::uint64_t base, bool reachesEnd,
                      std::uint64_t limit) const
{
    if (limit < base)
        return std::nullopt;
    const std::size_t last = std::size_t(std::min<std::uint64_t>(limit - base, walkEndOf(size, reachesEnd)));

    // A UTF-16 character starts at an even offset of the file.
    const std::size_t stride = isUtf16(m_rules) ? 2 : 1;
    const std::size_t first = (stride == 2 && (base & 1)) ? 1 : 0;
    std::vector<Walk> walks;
    for (std::size_t i = first; i < first + longestCharacter(m_rules); i += stride) {
        walks.push_back({i, 0});
        if (m_rules == TextCode::Jis)
            walks.push_back({i, LineStartState::JisKanjiMode});
    }

    // The walk furthest behind steps on; one that lands where another stands
    // in the same state is that walk from there on.
    bool broke = false;
    while (walks.size() > 1) {
        const auto behind = std::min_element(walks.begin(), walks.end(),
                                             [](const Walk &a, const Walk &b) { return a.at < b.at; });
        if (behind->at >= last)
            return std::nullopt;
        step(*behind, bytes, size, broke);
        const Walk moved = *behind;
        if (std::count_if(walks.begin(), walks.end(),
                          [&](const Walk &w) { return w.at == moved.at && w.state == moved.state; }) > 1)
            walks.erase(behind);
    }
    return collect(walks.front(), bytes, size, base, last);
}

std::vector<LineStartFinder::LineStart> LineStartFinder::findFrom(const std::uint8_t *bytes, std::size_t size,
                                                                  std::uint64_t base, bool reachesEnd,
                                                                  std::uint64_t limit, std::uint16_t state) const
{
    if (limit < base)
        return {};
    const std::size_t last = std::size_t(std::min<std::uint64_t>(limit - base, walkEndOf(size, reachesEnd)));
    return collect({0, std::uint16_t(state & LineStartState::JisKanjiMode)}, bytes, size, base, last);
}

} // namespace vexo
