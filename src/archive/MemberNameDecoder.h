#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace vexo {

// How stored member names are read. Automatic: UTF-8 where the bytes are
// UTF-8, else the legacy code found for the archive.
enum class NameCode : std::uint8_t { Automatic = 0, Cp932 = 1, EucJp = 2, Utf8 = 3 };

// Turns the stored bytes of member names into text, one archive at a time
// (it remembers the legacy code it settled on). Archivers on Japanese
// Windows store CP932 without saying so; the second byte of a CP932
// character can be 0x5C, the byte of '\', which DOS archivers also use as
// the folder separator, so separators are resolved only after decoding.
// Not thread-safe; one per read of an archive.
class MemberNameDecoder {
public:
    // dosSeparators: the format comes from DOS/Windows, where '\' separates
    // folders (and readers may have turned it into '/' byte by byte).
    MemberNameDecoder(NameCode code, bool dosSeparators);
    ~MemberNameDecoder();

    QString decode(const QByteArray &raw);
    // Whether decode() read this name through a legacy code.
    static bool isUtf8(const QByteArray &raw);

    // The legacy code of an archive from the first name that is not UTF-8.
    // The text-code detector of the viewer plugs in here; until it does,
    // every such name is CP932, the Japanese default.
    using LegacyCodeDetector = NameCode (*)(const QByteArray &raw);
    static void setLegacyCodeDetector(LegacyCodeDetector detector);

private:
    QString decodeLegacy(const QByteArray &raw);

    struct Codec;
    NameCode m_code;
    bool m_dosSeparators;
    NameCode m_legacy = NameCode::Automatic; // settled at the first legacy name
    std::unique_ptr<Codec> m_codec;
};

} // namespace vexo
