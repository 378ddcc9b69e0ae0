#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexo {

// The offset language of header rules: where in a file's first (or last)
// bytes its header text starts. Items, blanks between them ignored:
//   8 / 0x1f     move by the number (its value modulo 256)
//   + / -        move forward / backward from now on
//   s(0xff,3)    search for these bytes, in the current direction
// Compiled, one byte per opcode: 0 end, 1 n move, 2 forward, 3 backward,
// 4 k b1..bk search; at most kMaximumSize bytes with the final 0.
//   "8"                     => the byte at offset 8
//   "s(0xff,0x3)+2"         => two bytes after the first FF 03
//   "-s(0x54,0x41,0x47)+3"  => read from the end: three bytes after the last "TAG"
class OffsetMacro {
public:
    static constexpr int kMaximumSize = 1024;

    // The compiled program, or none when the text is malformed (an unknown
    // character, "0x" without digits, an empty or unclosed search, a search
    // of more than 255 bytes, a program longer than kMaximumSize).
    static std::optional<QByteArray> compile(QStringView text);

    // The stored text of a compiled program: numbers in decimal, searches as
    // "s(0x..,0x..)", no blanks except one between two numbers in a row
    // (which would otherwise read back as one number).
    static QString text(const QByteArray &program);

    // Runs program over data: from offset 0, or from the last byte when
    // fromEnd, moving forward. Stops (not found) as soon as the position
    // leaves the data before an opcode, or a search runs off it; a
    // comparison never reads past the end. The result lies inside data.
    static std::optional<qsizetype> evaluate(const QByteArray &program, const QByteArray &data, bool fromEnd);
};

} // namespace vexo
