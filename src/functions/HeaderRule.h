#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// How a file type finds a header text in a file's bytes (shown on the
// status line), and, when asked to, recognises its files by those bytes.
// Plain data; reading a header is safe on any thread.
struct HeaderRule {
    enum Format : std::uint32_t { None = 0, CString = 1, PascalString = 2, FixedLength = 3 };

    // Rule flags: read the last readSize bytes instead of the first; the
    // file type applies only to files whose header the offset macro finds
    // (recognition by content, whatever the name); the text code of the
    // header (0x10 automatic ... 0x70 UTF-16 big-endian, 0 not given).
    static constexpr std::uint32_t kFromEnd = 0x1;
    static constexpr std::uint32_t kRecognisesFiles = 0x2;
    static constexpr std::uint32_t kTextCodeMask = 0x70;
    static constexpr std::uint32_t kDefaultReadSize = 512;
    // However large a stored read size, no more is read for a header.
    static constexpr std::uint32_t kReadLimit = 1 << 20;
    // Only this much of a header is decoded.
    static constexpr qsizetype kTextLimit = 1024;

    std::uint32_t format = None;
    std::uint8_t terminator = 0;
    std::uint32_t readSize = kDefaultReadSize;
    std::uint32_t fixedLength = 0;
    std::uint32_t ruleFlags = 0;
    QByteArray program; // compiled offset macro (OffsetMacro); empty: none
    QString macroText;  // its stored text

    bool fromEnd() const { return ruleFlags & kFromEnd; }
    bool recognisesFiles() const { return ruleFlags & kRecognisesFiles; }

    // A rule from its stored fields; none when the macro is malformed.
    static std::optional<HeaderRule> make(std::uint32_t format, std::uint8_t terminator, std::uint32_t readSize,
                                          std::uint32_t fixedLength, std::uint32_t ruleFlags, QStringView macro);

    // The bytes of the file the rule looks at: the first readSize, or the
    // last ones (none when the file is shorter than readSize). None when the
    // file cannot be opened or read, or is no regular file.
    std::optional<QByteArray> readData(const QString &path) const;

    // Where the offset macro points in data, inside it, or none.
    std::optional<qsizetype> locate(const QByteArray &data) const;

    // The header's bytes in data: a C string up to the terminator or a 0
    // byte, a Pascal string of the length byte's count, or fixedLength
    // bytes, each cut to the data. None without a format or a position.
    std::optional<QByteArray> extract(const QByteArray &data) const;

    // The header text of the file at path, decoded; none when there is none.
    std::optional<QString> headerText(const QString &path) const;

    // Whether the file's bytes carry the header this rule looks for.
    bool matchesFile(const QString &path) const;

    // Decodes header bytes by the text code of the rule flags. Without one
    // (as in every built-in rule): UTF-16 with a byte-order mark, else UTF-8
    // when the bytes are UTF-8, else Shift-JIS.
    static QString decode(const QByteArray &bytes, std::uint32_t textCode);

    bool operator==(const HeaderRule &) const = default;
};

} // namespace vexo
