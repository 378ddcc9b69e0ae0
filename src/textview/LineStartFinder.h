#pragma once

#include "textview/TextCode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vexo {

// Finds where logical lines start in a stretch of a document from its bytes
// alone, as the layout pass, which walks the whole file from its start,
// will find them: so that rows far ahead of the pass can be laid out now.
//
// A byte is not a line break because it is 0A: in UTF-16 it may be either
// half of a unit and a high surrogate takes the unit after it, JIS kanji
// mode takes every byte, and CR LF is one break (a Shift-JIS, EUC or UTF-8
// lead takes no byte below 0x20). The stretch is therefore walked from
// every position (and, for JIS, in either mode) that the file's own walk
// could be in at its first bytes; a character is never longer than the
// positions tried, so one of the walks
// is the file's own, and where all of them have come together their walk
// is the file's from there on. Only after that point are line starts
// reported, each with the state in force there (kanji mode for JIS).
//
// Walks that never meet leave the stretch unresolved: JIS without an
// escape that every walk sees, or bytes that keep the walks apart.
//
// Cost: a classification per byte and walk (at most six walks, and they
// usually meet within a few bytes). Any thread.
class LineStartFinder {
public:
    struct LineStart {
        std::uint64_t offset = 0;
        std::uint16_t state = 0; // LineStartState, BeginsLogicalLine set
    };

    // rules: the code whose classifier lays the document out (not Auto).
    explicit LineStartFinder(TextCode rules);

    // bytes: the document's bytes from file offset base on; reachesEnd:
    // they run to the end of the file (else the last few are left unwalked,
    // so that no character is classified from a part of its bytes). The
    // line starts after the point where the walks meet, up to and including
    // limit, in file order; nothing when the walks do not meet before limit.
    std::optional<std::vector<LineStart>> find(const std::uint8_t *bytes, std::size_t size, std::uint64_t base,
                                               bool reachesEnd, std::uint64_t limit) const;
    // The same when bytes[0] is known to start a character in state (the
    // file's start, a segment of the table): no walks to bring together.
    std::vector<LineStart> findFrom(const std::uint8_t *bytes, std::size_t size, std::uint64_t base, bool reachesEnd,
                                    std::uint64_t limit, std::uint16_t state) const;

private:
    struct Walk {
        std::size_t at; // index into the stretch
        std::uint16_t state;
    };
    // Steps over one character; broke: it ended a line.
    void step(Walk &walk, const std::uint8_t *bytes, std::size_t size, bool &broke) const;
    // The line starts the walk meets up to last.
    std::vector<LineStart> collect(Walk walk, const std::uint8_t *bytes, std::size_t size, std::uint64_t base,
                                   std::size_t last) const;

    TextCode m_rules;
};

} // namespace vexo
