/*
 * Gathers the selected ranges into one string. Sizes are added up and checked before anything is
 * read; then each non-empty range gets the decoding state at its start, and its bytes pass piece
 * by piece through one shared window to the decoder, which appends to the text. The state carries
 * over between pieces but is looked up afresh for each range.
 */
#include "textview/SelectionText.h"

#include "textview/LineEndKinds.h"
#include "textview/detail/DecodeWalk.h"
#include "textview/detail/FileWindow.h"

#include <algorithm>
#include <new>

namespace vexo {

namespace {

// Read in pieces, so that a large range does not take a second copy of its
// bytes.
constexpr std::size_t kPiece = 0x100000;

} // namespace

QString SelectionText::lineEnd(std::uint16_t lineEndKinds)
{
    // The kinds are a bit set compared whole: LF with CR is 0x6, matches neither test and gives CR
    // LF, as does 0.
    if (lineEndKinds == LineEndKinds::Lf)
        return QStringLiteral("\n");
    if (lineEndKinds == LineEndKinds::Cr)
        return QStringLiteral("\r");
    return QStringLiteral("\r\n");
}

Result<QString> SelectionText::build(CTextData &document, const QList<MarkOffset_t> &ranges,
                                     const CTextData::KeepWaiting &keepWaiting)
{
    std::uint64_t total = 0;
    for (const MarkOffset_t &range : ranges)
        total += range.length();
    if (total == 0)
        return QString();
    if (total > kCopyLimit)
        return Error::withMessage(TooLarge);
    QString text;
    try {
        text.reserve(qsizetype(total));
    } catch (const std::bad_alloc &) {
        return Error::withMessage(TooLarge);
    }
    const QString separator = lineEnd(document.lineEndKinds());
    const TextCode rules = ruleTextCode(document.textCode(), document.fallbackCode());
    detail::FileWindow window(kPiece + detail::kDecodeWalkTail);
    for (qsizetype r = 0; r < ranges.size(); ++r) {
        const MarkOffset_t &range = ranges[r];
        if (range.length() == 0)
            continue;
        // The empty test matters when earlier ranges held no bytes: r is above 0 then, yet there
        // is nothing to separate.
        if (r > 0 && !text.isEmpty() && !text.endsWith(u'\r') && !text.endsWith(u'\n'))
            text += separator;
        std::optional<std::uint16_t> state = document.characterStateAt(range.start, window, keepWaiting);
        // Without a state, keepWaiting is asked again: a refusal cancels the copy, otherwise the
        // start state of the segment found for range.start serves, or 0.
        if (!state) {
            if (keepWaiting && !keepWaiting())
                return Error::cancelled();
            const std::optional<TextLineOfs_t> segment = document.segmentAtWaiting(range.start, keepWaiting);
            state = segment ? segment->startState : 0;
        }
        std::uint16_t walkState = *state;
        std::uint64_t at = range.start;
        while (at < range.end) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(range.end - at, kPiece + detail::kDecodeWalkTail));
            Result<ByteSpan> bytes = document.readInto(window, at, want);
            if (!bytes)
                return bytes.error();
            if (bytes->size == 0)
                break; // the file is shorter now
            const bool final = at + bytes->size >= range.end;
            const std::size_t taken =
                detail::decodeForCopy(bytes->data, bytes->size, rules, walkState, final, text, nullptr);
            // Without progress the same read would repeat for ever, so the range ends here.
            if (taken == 0)
                break;
            at += taken;
        }
    }
    return text;
}

} // namespace vexo
