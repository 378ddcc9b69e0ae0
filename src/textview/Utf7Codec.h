#pragma once

#include <QByteArrayView>
#include <QString>

namespace vexo {

// UTF-7 (RFC 2152) to UTF-16, for showing a UTF-7 document as the text it
// stands for (the viewer lays such a document out with the Shift-JIS rules,
// which show the raw letters). Never fails and never reads past the data:
//   "Hi Mom -+Jjo--!"  => "Hi Mom -\u263A-!"
//   "A+ImIDkQ."        => "A\u2262\u0391."
//   "+-"               => "+"
//   "x+MKI"            => "x\u30A2"  (a shift never closed ends with the data)
// Bytes >= 0x80, a partial unit left when a shift ends and unpaired
// surrogates become U+FFFD.
class Utf7Codec {
public:
    static QString decode(QByteArrayView bytes);
};

} // namespace vexo
