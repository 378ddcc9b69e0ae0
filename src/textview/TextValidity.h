#pragma once

#include <cstddef>
#include <cstdint>

namespace vexo {

// The validity checks of automatic detection, also used by the file-type
// header display. Each walks the n bytes and succeeds as soon as a line end
// is reached (LF, FF, CR or SUB) or fewer bytes remain than its longest
// character needs (2 for Shift-JIS and EUC, 6 for UTF-8): only a byte
// sequence that is wrong for the code fails.
//
//   looksLikeShiftJis("\x82\xA0\x82\xA2")  => true
//   looksLikeShiftJis("\x82\x20")          => false (no trail byte)
//   looksLikeEuc("\xA4\xA2\xA4\xA4")       => true
//   looksLikeUtf8("\xE3\x81\x82......")    => true
bool looksLikeShiftJis(const std::uint8_t *bytes, std::size_t n);
bool looksLikeEuc(const std::uint8_t *bytes, std::size_t n);
bool looksLikeUtf8(const std::uint8_t *bytes, std::size_t n);
// Whether the n bytes, before a line end, hold a UTF-8 sequence of three
// or more bytes (a lead of E0 or above and its continuation bytes): the
// form of every kana and kanji in UTF-8, which Shift-JIS text gives by
// chance only.
bool holdsLongUtf8Sequence(const std::uint8_t *bytes, std::size_t n);

// Byte-order marks at the start of the data.
bool startsWithUtf16LeBom(const std::uint8_t *bytes, std::size_t n); // FF FE
bool startsWithUtf16BeBom(const std::uint8_t *bytes, std::size_t n); // FE FF
bool startsWithUtf8Bom(const std::uint8_t *bytes, std::size_t n);    // EF BB BF

} // namespace vexo
