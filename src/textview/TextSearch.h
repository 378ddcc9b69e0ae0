#pragma once

#include "platform/Result.h"
#include "textview/TextCode.h"
#include "textview/TextTranscoder.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <cstdint>

namespace vexo {

class CTextData;

// Ids of the texts a search is refused with.
namespace TextSearchTextId {
constexpr int NotFound = 438;       // "「%s」は見つかりませんでした。"
constexpr int NotEncodable = 62200; // the string has a character the document's code lacks
constexpr int Empty = 62201;        // nothing to search for
constexpr int BadExpression = 62202; // the engine refused the expression; %s its reason
} // namespace TextSearchTextId

// What the view searches for, prepared for one document's code.
struct TextSearchPattern {
    QString text;
    bool caseSensitive = false;
    bool regularExpression = false;
    // A plain string in the document's code and the state its first byte
    // needs (JIS kanji mode when it starts with a double-byte character).
    QByteArray bytes;
    std::uint16_t startState = 0;
    // A regular expression runs over the decoded text.
    QRegularExpression expression;
    // The code the bytes were made for (its rules: Auto and UTF-7 never).
    TextCode code = TextCode::ShiftJis;
};

struct TextSearchMatch {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A search of the raw bytes of a text document, forward or backward from
// an offset. A plain string is looked for in the document's own code and
// compared character by character as the document's classifier cuts the
// file (letters of one-byte characters fold their case unless the search
// is case-sensitive; everything else compares exactly); a match counts only
// where a character starts. A regular expression runs over the decoded text
// in chunks of a few megabytes that overlap by 64 KB, so a match longer
// than that may be missed where chunks meet.
//
// Runs on a worker thread while the UI thread waits (the document must
// stay open and unchanged); polls cancel between steps and while it waits
// for the layout pass.
class TextSearch {
public:
    // The pattern for a document in code (Auto: its fallback), or an Error
    // with a TextSearchTextId: an empty text, a character the code cannot
    // encode (never searched as '?'), an expression the engine refuses
    // (the engine's errorString() in the error's detail; the text in it for
    // the others).
    static Result<TextSearchPattern> makePattern(const QString &text, bool caseSensitive, bool regularExpression,
                                                 TextCode code, const TranscodeOptions &options);
    // The index of the first character of text that code has no bytes for,
    // -1 when every one has.
    static qsizetype firstUnencodable(QStringView text, TextCode code);

    enum class Outcome { Found, NotFound, Cancelled, ReadFailed };
    struct SearchResult {
        Outcome outcome = Outcome::NotFound;
        TextSearchMatch match;
        Error error; // ReadFailed
    };

    TextSearch(const CTextData &document, const TextSearchPattern &pattern);

    // The first match that starts at from or later.
    SearchResult findForward(std::uint64_t from, const std::atomic<bool> &cancel) const;
    // The last match that starts before `before`.
    SearchResult findBackward(std::uint64_t before, const std::atomic<bool> &cancel) const;

    static constexpr std::uint64_t kWindowSize = 0x1000000;
    static constexpr std::uint64_t kWindowGranularity = 0x100000;
    static constexpr std::uint64_t kExpressionChunk = 0x400000;
    static constexpr std::uint64_t kExpressionOverlap = 0x10000;

private:
    SearchResult findPlainForward(std::uint64_t from, const std::atomic<bool> &cancel) const;
    SearchResult findPlainBackward(std::uint64_t before, const std::atomic<bool> &cancel) const;
    SearchResult findExpression(std::uint64_t position, bool forward, const std::atomic<bool> &cancel) const;
    // The bytes at p (available of them) hold the pattern, compared as the
    // classifier cuts them.
    bool matchesAt(const std::uint8_t *p, std::size_t available) const;

    const CTextData &m_document;
    const TextSearchPattern &m_pattern;
    TextCode m_rules;
    // The pattern byte candidates are found by, and its other case.
    std::size_t m_anchor = 0;
    std::uint8_t m_anchorByte = 0;
    std::uint8_t m_anchorOther = 0;
};

} // namespace vexo
