/*
 * Finds a header text in a file's bytes and decodes it. headerText() runs the whole chain: it
 * reads one end of the file, lets the compiled offset macro pick a position, cuts the bytes out by
 * format and converts them to text. matchesFile() stops after the position, which is enough to
 * recognise a file. Each step that fails ends the chain with no value.
 */
#include "functions/HeaderRule.h"

#include "functions/OffsetMacro.h"
#include "platform/FileName.h"
#include "platform/FileSystem.h"

#include <QStringDecoder>

#include <algorithm>

namespace vexo {

namespace {

QString decodeWith(const char *encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding);
    // If Qt has no decoder for the encoding, every byte becomes one Latin-1 character, so some
    // text still results.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder(bytes);
}

bool isUtf8(const QByteArray &bytes)
{
    return !platform::hasUndecodableBytes(platform::decodeFileName(bytes));
}

QString fromUtf16(const QByteArray &bytes, bool bigEndian)
{
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
    return decoder(bytes);
}

} // namespace

std::optional<HeaderRule> HeaderRule::make(std::uint32_t format, std::uint8_t terminator, std::uint32_t readSize,
                                           std::uint32_t fixedLength, std::uint32_t ruleFlags, QStringView macro)
{
    const std::optional<QByteArray> program = OffsetMacro::compile(macro);
    if (!program)
        return std::nullopt;
    // An empty macro is kept as no program, as in a rule made empty.
    const QByteArray stored = *program == QByteArray(1, '\0') ? QByteArray() : *program;
    // The macro text is produced from the compiled program, not copied from the argument.
    return HeaderRule{format, terminator, readSize, fixedLength, ruleFlags, stored, OffsetMacro::text(*program)};
}

std::optional<QByteArray> HeaderRule::readData(const QString &path) const
{
    const std::int64_t size = std::min(readSize, kReadLimit);
    Result<QByteArray> data = platform::fileSystem().readFilePart(path, size, fromEnd());
    // A file of 300 bytes with a read size of 512 is accepted when read from the start but gives
    // none when read from the end.
    if (!data || (fromEnd() && data->size() < size))
        return std::nullopt;
    return std::move(data).value();
}

std::optional<qsizetype> HeaderRule::locate(const QByteArray &data) const
{
    // The evaluator gets the single 0 byte that make() replaced by an empty array.
    return OffsetMacro::evaluate(program.isEmpty() ? QByteArray(1, '\0') : program, data, fromEnd());
}

std::optional<QByteArray> HeaderRule::extract(const QByteArray &data) const
{
    if (format == None)
        return std::nullopt;
    const std::optional<qsizetype> found = locate(data);
    if (!found)
        return std::nullopt;
    const qsizetype i = *found;
    const qsizetype available = data.size() - i;
    switch (format) {
    case CString: {
        qsizetype end = i;
        // The cast matters where char is signed: a byte 0xFF would compare as -1 and never equal
        // the terminator 255.
        while (end < data.size() && quint8(data[end]) != terminator && data[end] != '\0')
            ++end;
        return data.mid(i, end - i);
    }
    case PascalString: {
        // The length byte, then as many bytes as it says, as far as the
        // data goes: a length byte of 200 gives up to 200 bytes.
        const qsizetype length = std::min<qsizetype>(quint8(data[i]), available - 1);
        // With 50 bytes left from i, available - 1 = 49 caps a length byte of 200.
        return data.mid(i + 1, length);
    }
    case FixedLength:
        return data.mid(i, std::min<qsizetype>(fixedLength, available));
    default:
        return std::nullopt;
    }
}

std::optional<QString> HeaderRule::headerText(const QString &path) const
{
    if (format == None)
        return std::nullopt;
    const std::optional<QByteArray> data = readData(path);
    if (!data)
        return std::nullopt;
    const std::optional<QByteArray> bytes = extract(*data);
    if (!bytes)
        return std::nullopt;
    return decode(bytes->left(kTextLimit), ruleFlags & kTextCodeMask);
}

bool HeaderRule::matchesFile(const QString &path) const
{
    const std::optional<QByteArray> data = readData(path);
    // The format is not consulted, so a rule with format None can recognise files although
    // headerText() gives nothing for it.
    return data && locate(*data).has_value();
}

QString HeaderRule::decode(const QByteArray &bytes, std::uint32_t textCode)
{
    // This comes before the switch, so a single byte is read as Shift-JIS even when a text code is
    // given.
    if (bytes.size() < 2)
        return decodeWith("Shift_JIS", bytes);
    switch (textCode) {
    case 0x20:
        return decodeWith("Shift_JIS", bytes);
    case 0x30:
        return decodeWith("ISO-2022-JP", bytes);
    case 0x40:
        return decodeWith("EUC-JP", bytes);
    case 0x50:
        return QString::fromUtf8(bytes);
    case 0x60:
        return fromUtf16(bytes, false);
    case 0x70:
        return fromUtf16(bytes, true);
    default:
        break;
    }
    // Codes 0 and 0x10 both arrive here. The byte-order mark is tested first and its two bytes are
    // cut off before decoding.
    if (bytes.startsWith("\xFF\xFE"))
        return fromUtf16(bytes.mid(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return fromUtf16(bytes.mid(2), true);
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWith("Shift_JIS", bytes);
}

} // namespace vexo
