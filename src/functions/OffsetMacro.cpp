/*
 * Compiles a small text language for finding a position in a byte buffer, turns compiled programs
 * back into text and runs them. compile scans the text once and appends opcodes with their
 * operands; text and evaluate walk those bytes with the same operand sizes, so a change to one
 * opcode's layout concerns all three. A direction opcode stays in force for the moves and searches
 * after it. Failure is an empty optional in compile and evaluate, while text returns what it has
 * decoded so far.
 */
#include "functions/OffsetMacro.h"

#include <QStringList>

#include <cstring>

namespace vexo {

namespace {

// These values are the bytes of a compiled program. Move is followed by one operand byte, Search
// by a count and that many pattern bytes.
enum Opcode : char { End = 0, Move = 1, Forward = 2, Backward = 3, Search = 4 };

void skipBlanks(QStringView text, qsizetype &i)
{
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
}

// A decimal or 0x-hexadecimal number at i, modulo 256.
std::optional<int> readNumber(QStringView text, qsizetype &i)
{
    int base = 10;
    // The prefix is consumed before digits are looked for, so "0x" alone fails below instead of
    // reading as 0.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    int value = 0;
    const qsizetype start = i;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        // Reducing at each digit keeps value small however long the number is, with the same
        // outcome as reducing once: "300" goes 3, 30, 44.
        value = (value * base + digit) % 256;
    }
    if (i == start)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QByteArray> OffsetMacro::compile(QStringView text)
{
    QByteArray program;
    qsizetype i = 0;
    for (;;) {
        skipBlanks(text, i);
        if (i >= text.size())
            break;
        const QChar c = text[i];
        if (c == u'+' || c == u'-') {
            program.append(c == u'+' ? Forward : Backward);
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            const std::optional<int> number = readNumber(text, i);
            if (!number)
                return std::nullopt;
            program.append(Move);
            program.append(char(*number));
        } else if ((c == u's' || c == u'S') && i + 1 < text.size() && text[i + 1] == u'(') {
            i += 2;
            QByteArray pattern;
            for (;;) {
                skipBlanks(text, i);
                // A digit is required here each time round, which rejects "s()" and a trailing
                // comma as in "s(1,)".
                const std::optional<int> number = readNumber(text, i);
                if (!number)
                    return std::nullopt;
                pattern.append(char(*number));
                skipBlanks(text, i);
                if (i < text.size() && text[i] == u',') {
                    ++i;
                    continue;
                }
                if (i < text.size() && text[i] == u')') {
                    ++i;
                    break;
                }
                return std::nullopt;
            }
            // The count has to fit the single byte stored ahead of the pattern.
            if (pattern.size() > 255)
                return std::nullopt;
            program.append(Search);
            program.append(char(pattern.size()));
            program.append(pattern);
        } else {
            return std::nullopt;
        }
        // The extra 1 keeps room for the closing End byte.
        if (program.size() + 1 > kMaximumSize)
            return std::nullopt;
    }
    program.append(End);
    return program;
}

QString OffsetMacro::text(const QByteArray &program)
{
    QString result;
    bool afterNumber = false;
    for (qsizetype i = 0; i < program.size() && program[i] != End;) {
        // Operands cut off at the end of program read as 0, so a truncated program still gives
        // text without reading past the array.
        const auto byte = [&](qsizetype at) { return at < program.size() ? quint8(program[at]) : 0; };
        switch (program[i]) {
        case Move:
            if (afterNumber)
                result += u' ';
            result += QString::number(byte(i + 1));
            afterNumber = true;
            i += 2;
            // continue skips the reset below the switch, so a second Move in a row sees
            // afterNumber set and gets its blank.
            continue;
        case Forward:
            result += u'+';
            ++i;
            break;
        case Backward:
            result += u'-';
            ++i;
            break;
        case Search: {
            const int count = byte(i + 1);
            QStringList bytes;
            for (int k = 0; k < count; ++k)
                bytes.append(QStringLiteral("0x%1").arg(byte(i + 2 + k), 0, 16));
            result += QStringLiteral("s(") + bytes.join(u',') + u')';
            i += 2 + count;
            break;
        }
        default:
            return result; // not a program this class compiled
        }
        afterNumber = false;
    }
    return result;
}

std::optional<qsizetype> OffsetMacro::evaluate(const QByteArray &program, const QByteArray &data, bool fromEnd)
{
    const qsizetype n = data.size();
    // With empty data this is -1 or 0, both outside, so even an empty program finds nothing.
    qsizetype position = fromEnd ? n - 1 : 0;
    int direction = 1;
    const auto inside = [&] { return position >= 0 && position < n; };
    for (qsizetype i = 0; i < program.size() && program[i] != End;) {
        // Checked before each opcode: a move that leaves the data cannot be undone by a later move
        // back.
        if (!inside())
            return std::nullopt;
        switch (program[i]) {
        case Move:
            if (i + 1 >= program.size())
                return std::nullopt;
            // The operand is unsigned and the direction gives the sign: from the last byte of 10,
            // "-3" goes from 9 to 6.
            position += qsizetype(quint8(program[i + 1])) * direction;
            i += 2;
            break;
        case Forward:
        case Backward:
            direction = program[i] == Forward ? 1 : -1;
            ++i;
            break;
        case Search: {
            const qsizetype count = i + 1 < program.size() ? quint8(program[i + 1]) : 0;
            // The pattern must lie wholly inside program before memcmp gets a pointer to it.
            if (i + 2 + count > program.size())
                return std::nullopt;
            const char *pattern = program.constData() + i + 2;
            // The length test comes first and guards memcmp. A match at the current position
            // counts, and position stays on its first byte: in 00 FF 03 41, "s(0xff,3)+2" stops at
            // 1 and then moves to 3.
            while (!(position + count <= n && std::memcmp(data.constData() + position, pattern, size_t(count)) == 0)) {
                position += direction;
                if (!inside())
                    return std::nullopt;
            }
            i += 2 + count;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // Catches a last move that ended outside, which the check in the loop no longer sees.
    if (!inside())
        return std::nullopt;
    return position;
}

} // namespace vexo
