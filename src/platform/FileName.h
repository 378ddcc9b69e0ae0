#pragma once

#include <QByteArray>
#include <QString>

namespace vexo::platform {

// File names cross into the kernel only as bytes. Valid UTF-8 decodes
// normally; every byte that is not part of a valid UTF-8 sequence becomes the
// lone surrogate U+DC80 + byte and encodes back to that same byte, so every
// name found on disk round-trips exactly. (Valid UTF-8 never encodes a
// surrogate, so the two forms cannot collide.)
//
//   "a\xC3\xA9"  => u"aé"        => "a\xC3\xA9"
//   "a\xFF"      => u"a\uDCFF"   => "a\xFF"
//   "\xED\xB2\x80" (an encoded surrogate, invalid) => u"\uDCED\uDCB2\uDC80"
QString decodeFileName(const char *data, qsizetype size);
inline QString decodeFileName(const QByteArray &bytes)
{
    return decodeFileName(bytes.constData(), bytes.size());
}

QByteArray encodeFileName(const QString &name);

// True when a decoded name holds bytes that are not UTF-8 (shown with a
// replacement glyph by the views).
bool hasUndecodableBytes(const QString &name);

// The name for showing: each byte that is not UTF-8 becomes U+FFFD.
QString displayText(const QString &name);

} // namespace vexo::platform
