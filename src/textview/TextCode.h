#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// The code of a text document. The values are stored in the settings file,
// the per-file history and the document, so they never change.
enum class TextCode : std::int16_t {
    Auto = 0, // detect while laying out; until then the fallback code applies
    ShiftJis = 1,
    Jis = 2, // ISO-2022-JP
    Euc = 3, // EUC-JP
    Utf8 = 4,
    Utf16Le = 5,
    Utf16Be = 6,
    Utf7 = 7, // laid out, decoded and searched with the Shift-JIS rules
};

// A stored value as a code: anything outside 1..7 means automatic.
constexpr TextCode textCodeFromValue(int value)
{
    return value >= 1 && value <= 7 ? static_cast<TextCode>(value) : TextCode::Auto;
}

// The code that stands in for Auto wherever no detection runs (decoding,
// search, copy): UTF-8 when the UnknownTextCode setting says 4, else
// Shift-JIS.
constexpr TextCode fallbackTextCode(int unknownTextCode)
{
    return unknownTextCode == static_cast<int>(TextCode::Utf8) ? TextCode::Utf8 : TextCode::ShiftJis;
}

// The code whose byte rules a document in `code` follows: Auto becomes the
// fallback, UTF-7 becomes Shift-JIS.
constexpr TextCode ruleTextCode(TextCode code, TextCode fallback)
{
    if (code == TextCode::Auto)
        code = fallback;
    return code == TextCode::Utf7 || code == TextCode::Auto ? TextCode::ShiftJis : code;
}

constexpr bool isUtf16(TextCode code)
{
    return code == TextCode::Utf16Le || code == TextCode::Utf16Be;
}

// The code pane of the status line: "SJIS", "JIS", "EUC", "UTF-8", "UTF-16",
// "UTF-16(Big)", "UTF-7"; Auto shows the label of unknownTextCode; any other
// stored value shows "".
QString textCodeLabel(int code, int unknownTextCode);

} // namespace vexo
