#pragma once

#include "textview/TextCode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace vexo {

// What a conversion needs from the document beside the bytes.
struct TranscodeOptions {
    // The code that Auto stands for (fallbackTextCode of UnknownTextCode).
    TextCode fallback = TextCode::ShiftJis;
    // LineStartState at the first source byte: a JIS source may start in
    // kanji mode.
    std::uint16_t initialState = 0;
    // Final bytes of the escapes written into JIS: the ones the document met.
    char kanjiInFinal = 'B';
    char kanjiOutFinal = 'J';
};

struct TranscodeResult {
    // Bytes written including the terminator (two zero bytes for the UTF-16
    // codes, else one); -1 when the output would not fit.
    qsizetype size = -1;
    // A JIS result whose first character is double-byte is written without
    // the kanji-in escape: the caller compares it in kanji mode.
    bool startsInKanjiMode = false;

    bool ok() const { return size >= 0; }
};

// Converts a byte string between two codes, character by character as the
// source code's classifier cuts it; used to encode a search string (UTF-16 LE
// to the document's code) and to turn a selection into UTF-16 LE for the
// clipboard and for commands. To UTF-16 the characters decode as the viewer
// shows them, except that control, break, tab and SUB bytes keep their own
// values and byte-order marks and JIS escapes are dropped. From UTF-16 to a
// Japanese code, characters the code page lacks become '?'. Codes with the same
// rules (Auto and its fallback, UTF-7 and Shift-JIS) copy the bytes unchanged.
// Never reads past `length` bytes or writes past `capacity`.
TranscodeResult transcodeText(const std::uint8_t *source, qsizetype length, TextCode from, TextCode to,
                              std::uint8_t *output, qsizetype capacity, const TranscodeOptions &options = {});

// The output size that always suffices for `length` source bytes: the
// terminator plus n for equal codes, 3n for a JIS or UTF-8 target, 2n for a
// UTF-16 target and for EUC from a byte code (a half-width kana byte becomes
// two), n otherwise.
qsizetype transcodeCapacity(TextCode from, TextCode to, qsizetype length);

// transcodeText into a QByteArray without the terminator.
QByteArray transcodeBytes(QByteArrayView source, TextCode from, TextCode to,
                          const TranscodeOptions &options = {}, bool *startsInKanjiMode = nullptr);
// The source decoded to UTF-16 as transcodeText does it.
QString decodeText(QByteArrayView source, TextCode from, const TranscodeOptions &options = {});
// The text encoded into `to` as a search string is.
QByteArray encodeText(QStringView text, TextCode to, const TranscodeOptions &options = {},
                      bool *startsInKanjiMode = nullptr);

// In-place converters of the file-type header display. Each works up to the
// first NUL (the rest is cut off) and shrinks the array to the result.
//   JIS: ESC '$' x starts two-byte mode, ESC '(' x ends it, escapes dropped;
//        a two-byte pair of 0x21..0x7E bytes becomes its Shift-JIS pair,
//        any other byte stays as it is.
//   EUC: 0x8E x becomes x; a pair of 0xA1..0xFE bytes the Shift-JIS pair of
//        its JIS value.
//   UTF-16: every unit byte-swapped (a lone last byte stays).
void jisToShiftJisInPlace(QByteArray &text);
void eucToShiftJisInPlace(QByteArray &text);
void swapUtf16InPlace(QByteArray &text);

} // namespace vexo
