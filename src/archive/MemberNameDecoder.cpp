/*
 * Reads a name by the first interpretation that fits: plain ASCII, UTF-8, then a legacy code, with
 * the platform's file name decoding as the fallback. The legacy code is settled once per object,
 * at the first name that needs it, and the codec built then serves the later names. The detector
 * is shared by the whole process, so setting it has no effect on an object that has already
 * settled.
 */
#include "archive/MemberNameDecoder.h"

#include "platform/FileName.h"

#include <QStringDecoder>

#include <atomic>

namespace vexo {

namespace {

// Atomic because it may be set on one thread while a decoder on another reads it. Null means no
// detector, and CP932 is used.
std::atomic<MemberNameDecoder::LegacyCodeDetector> s_detector{nullptr};

} // namespace

struct MemberNameDecoder::Codec {
    explicit Codec(const char *name) : decoder(name, QStringDecoder::Flag::Stateless) {}
    QStringDecoder decoder;
};

MemberNameDecoder::MemberNameDecoder(NameCode code, bool dosSeparators) : m_code(code), m_dosSeparators(dosSeparators)
{
}

// Defined here, where Codec is complete, because unique_ptr needs the full type to delete it.
MemberNameDecoder::~MemberNameDecoder() = default;

void MemberNameDecoder::setLegacyCodeDetector(LegacyCodeDetector detector)
{
    s_detector.store(detector);
}

bool MemberNameDecoder::isUtf8(const QByteArray &raw)
{
    // Stateless makes a sequence cut off at the end of the name count as an error instead of
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(raw); // decoding is lazy: make it happen
    return !utf8.hasError();
}

QString MemberNameDecoder::decode(const QByteArray &raw)
{
    bool ascii = true;
    for (char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(raw);
    // A forced legacy code skips the UTF-8 test, as some bytes are valid in both: C3 A9 is one
    // accented letter in UTF-8 but two half-width katakana in CP932.
    const bool forcedLegacy = m_code == NameCode::Cp932 || m_code == NameCode::EucJp;
    if (!forcedLegacy && isUtf8(raw))
        return QString::fromUtf8(raw);
    if (m_code == NameCode::Utf8)
        return platform::decodeFileName(raw); // keeps the bytes that are not UTF-8
    return decodeLegacy(raw);
}

QString MemberNameDecoder::decodeLegacy(const QByteArray &raw)
{
    if (!m_codec) {
        m_legacy = m_code;
        if (m_legacy == NameCode::Automatic) {
            const LegacyCodeDetector detector = s_detector.load();
            m_legacy = detector ? detector(raw) : NameCode::Cp932;
        }
        // Whatever else the detector answers, even Automatic or Utf8, ends as CP932, so the codec
        // has one of two names.
        if (m_legacy != NameCode::EucJp)
            m_legacy = NameCode::Cp932;
        m_codec = std::make_unique<Codec>(m_legacy == NameCode::EucJp ? "EUC-JP" : "windows-31j");
    }
    // In a DOS name '/' cannot occur: where a reader shows one, the byte was
    // a '\'. Put it back so that it can be the second byte of a character.
    QByteArray bytes = raw;
    // Example: 83 5C is one katakana character in CP932. A reader that changed 5C to '/' left 83
    // 2F, which does not decode until the 5C is back.
    if (m_dosSeparators)
        bytes.replace('/', '\\');
    if (!m_codec->decoder.isValid())
        return platform::decodeFileName(raw);
    QString text = m_codec->decoder.decode(bytes);
    if (m_codec->decoder.hasError()) {
        // Clears the error so that the next name starts afresh. The fallback gets raw, not the
        // bytes with changed separators.
        m_codec->decoder.resetState();
        return platform::decodeFileName(raw);
    }
    if (m_dosSeparators)
        text.replace(u'\\', u'/');
    return text;
}

} // namespace vexo
