#pragma once

#include "textview/CharClass.h"
#include "textview/TextClassifier.h"
#include "textview/TextCode.h"

#include <cstddef>
#include <cstdint>

namespace vexo {

struct DetectionResult {
    TextCode code = TextCode::Auto; // Auto: the bytes never decided
    bool hasControlCharacters = false;
};

// Automatic detection of the text code, for one layout pass. The pass hands
// every character position to classify(), which answers with a real class:
// when the automatic classifier cannot decide it runs the validity checks on
// the next 80 bytes, commits to the one code left, defers to the fallback
// until the line ends when several are left, and reclassifies the byte. A
// control character marks the document and, in a pass that started
// automatic, switches it to Shift-JIS. The caller keeps the LineStartState:
// it sets the kanji mode on the JIS escapes and clears the deferred bit at
// each line break (classify sets it).
//
// Cost: a classification per character; the checks run at most once a line
// while the code is open.
class TextCodeDetector {
public:
    // documentCode: the code the pass starts from (Auto to detect);
    // unknownTextCode: the setting (1..7), the fallback and the code taken
    // when every candidate has been ruled out.
    TextCodeDetector(TextCode documentCode, int unknownTextCode);

    // At file offset 0 of an automatic document: FF FE commits to UTF-16 LE,
    // FE FF to UTF-16 BE, EF BB BF to UTF-8. Returns the bytes of the mark,
    // which the layout skips (0 when there is none).
    int applyByteOrderMark(const std::uint8_t *data, std::size_t available);

    ClassifiedChar classify(const std::uint8_t *p, std::size_t available, std::uint16_t &state)
    {
        const ClassifiedChar c = m_code == TextCode::Auto ? classifyAuto(p, available, state, m_fallback)
                                                          : classifyCommitted(m_rules, p, available, state);
        if (c.charClass == CharClass::Control || c.charClass == CharClass::AutoUndecided ||
            c.charClass == CharClass::AutoJisStart)
            return resolve(c, p, available, state);
        return c;
    }

    // The committed code; Auto while undecided (users then take the fallback).
    TextCode code() const { return m_code; }
    bool hasControlCharacters() const { return m_hasControlCharacters; }

    // Detection over a whole buffer, walked as a layout pass walks a file.
    static DetectionResult detect(const std::uint8_t *data, std::size_t size, int unknownTextCode);

private:
    ClassifiedChar resolve(ClassifiedChar c, const std::uint8_t *p, std::size_t available, std::uint16_t &state);
    void commit(TextCode code);

    TextCode m_code;
    TextCode m_rules;    // whose classifier runs once committed
    TextCode m_fallback; // whose classifier runs while deferred
    TextCode m_unknown;  // taken when every candidate is ruled out
    bool m_startedAutomatic;
    bool m_hasControlCharacters = false;
    std::uint8_t m_ruledOut = 0;
};

} // namespace vexo
