/*
 * Loads a Migemo library and one dictionary, then uses them to turn typed text into a regular
 * expression. The blocking calls first join the worker thread and then do their work, partly
 * through the Now variants, which the worker calls directly. Opening a dictionary works out its
 * encoding from a sample of the file and keeps it in m_encoding. A query encodes its text that
 * way, decodes the answer likewise and adapts the syntax. The library has to be loaded before the
 * dictionary.
 */
#include "pane/CMigemoDll.h"

#include "platform/FileName.h"
#include "platform/MigemoLibrary.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>

namespace vexo {

namespace {

constexpr int kEncodingSampleBytes = 4096;

const char *codecName(CMigemoDll::Encoding encoding)
{
    switch (encoding) {
    case CMigemoDll::Encoding::ShiftJis:
        return "windows-31j"; // Shift_JIS with the extensions the dictionaries use
    case CMigemoDll::Encoding::EucJp:
        return "EUC-JP";
    case CMigemoDll::Encoding::Utf8:
    case CMigemoDll::Encoding::Undetermined:
        break;
    }
    return "UTF-8";
}

} // namespace

CMigemoDll::CMigemoDll(QByteArray libraryName)
    : m_library(std::make_unique<platform::MigemoLibrary>(std::move(libraryName)))
{
}

CMigemoDll::~CMigemoDll()
{
    // The worker uses this object, and destroying a std::thread that is still joinable would end
    // the program.
    waitForBackgroundLoad();
}

CMigemoDll &CMigemoDll::instance()
{
    static CMigemoDll s_instance;
    return s_instance;
}

QByteArray CMigemoDll::defaultLibraryName()
{
    return platform::MigemoLibrary::kDefaultLibraryName;
}

QString CMigemoDll::defaultDictionaryPath()
{
    return QStringLiteral("/usr/share/cmigemo/utf-8/migemo-dict");
}

QString CMigemoDll::dictionaryPathFor(const QString &setting)
{
    return setting.isEmpty() ? defaultDictionaryPath() : setting;
}

void CMigemoDll::waitForBackgroundLoad()
{
    // After the join the thread is no longer joinable, so later calls pass straight through and
    // loadInBackground may start a new one.
    if (m_loader.joinable())
        m_loader.join();
}

Result<void> CMigemoDll::loadLibrary()
{
    waitForBackgroundLoad();
    return loadLibraryNow();
}

Result<void> CMigemoDll::loadLibraryNow()
{
    Result<void> loaded = m_library->load();
    // Just ENOSYS is turned into the program's own message; other failures pass through with their
    // errno.
    if (!loaded && loaded.error().errorCode == ENOSYS)
        return Error::withMessage(kTextCantUseMigemo, loaded.error().path);
    return loaded;
}

Result<void> CMigemoDll::loadDictionary(const QString &path)
{
    waitForBackgroundLoad();
    return loadDictionaryNow(path);
}

Result<void> CMigemoDll::loadDictionaryNow(const QString &path)
{
    if (m_library->isDictionaryOpen())
        return {};
    if (!m_library->isLoaded())
        return Error::withMessage(kTextCantLoadDictionary, path);
    const QByteArray file = platform::encodeFileName(path);
    Result<QByteArray> start = platform::MigemoLibrary::readFileStart(file, kEncodingSampleBytes);
    if (!start)
        return Error{kTextCantLoadDictionary, start.error().errorCode, path, {}};
    const Encoding encoding = detectEncoding(*start);
    // Qt may lack a converter for the Japanese encodings. Checking before the open keeps out a
    // dictionary whose queries could not be converted.
    if (!QStringEncoder(codecName(encoding)).isValid())
        return Error::withMessage(kTextCantLoadDictionary, path);
    const auto bytes = encoding == Encoding::Utf8 ? platform::MigemoLibrary::CharacterBytes::Utf8
                                                  : platform::MigemoLibrary::CharacterBytes::BytePairs;
    if (!m_library->openDictionary(file, bytes))
        return Error::withMessage(kTextCantLoadDictionary, path);
    // Set after the open succeeded, so a failed load leaves the previous value in place.
    m_encoding = encoding;
    return {};
}

void CMigemoDll::loadInBackground(const QString &dictionaryPath)
{
    // A worker that has finished still counts as busy until another call joins it: assigning to a
    // joinable std::thread would end the program.
    if (m_loader.joinable() || m_library->isDictionaryOpen())
        return;
    // The worker has to use the Now variants, since loadLibrary and loadDictionary would try to
    // join the very thread they run on. The path is captured by copy because the caller's string
    // may be gone by then.
    m_loader = std::thread([this, dictionaryPath] {
        if (loadLibraryNow())
            (void)loadDictionaryNow(dictionaryPath);
    });
}

bool CMigemoDll::isReady()
{
    waitForBackgroundLoad();
    return m_library->isDictionaryOpen();
}

void CMigemoDll::closeDictionary()
{
    waitForBackgroundLoad();
    m_library->closeDictionary();
}

CMigemoDll::Encoding CMigemoDll::encoding()
{
    waitForBackgroundLoad();
    return m_encoding;
}

QString CMigemoDll::query(const QString &text)
{
    // isReady joins the worker, so m_encoding is read below after the worker's last write to it.
    if (!isReady() || text.isEmpty())
        return {};
    QStringEncoder encoder(codecName(m_encoding));
    const QByteArray answer = m_library->query(encoder.encode(text));
    QStringDecoder decoder(codecName(m_encoding));
    const QString expression = decoder.decode(answer);
    return toRegularExpressionSyntax(expression, m_library->escapesLiterals());
}

// Reads the bytes as all three encodings in one pass and compares the scores. E6 A4 9C scores 2
// for UTF-8 (two continuation bytes), 1 for Shift_JIS (the pair E6 A4) and 1 for EUC-JP (the same
// pair), so the answer is Utf8.
CMigemoDll::Encoding CMigemoDll::detectEncoding(QByteArrayView start)
{
    int shiftJis = 0;
    int eucJp = 0;
    int utf8 = 0;
    bool utf8Broken = false;
    bool shiftJisTrail = false; // the byte after a Shift_JIS lead
    bool eucTrail = false;
    int utf8Pending = 0; // continuation bytes still due
    for (const char signedByte : start) {
        const auto byte = static_cast<unsigned char>(signedByte);
        // A pair scores when its second byte fits. A second byte that does not fit is used up all
        // the same and is not tried as a new lead.
        if (shiftJisTrail) {
            if ((byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC))
                ++shiftJis;
            shiftJisTrail = false;
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xF0)) {
            shiftJisTrail = true;
        }
        const bool eucByte = byte >= 0xA1 && byte <= 0xFE;
        if (eucTrail) {
            if (eucByte)
                ++eucJp;
            eucTrail = false;
        } else {
            eucTrail = eucByte;
        }
        if (utf8Broken)
            continue;
        if (utf8Pending > 0) {
            if ((byte & 0xC0) == 0x80) {
                ++utf8;
                --utf8Pending;
            } else {
                utf8Broken = true;
            }
        } else if (byte & 0x80) {
            if ((byte & 0xE0) == 0xC0)
                utf8Pending = 1;
            else if ((byte & 0xF0) == 0xE0)
                utf8Pending = 2;
            else if ((byte & 0xF8) == 0xF0)
                utf8Pending = 3;
            else if ((byte & 0xFC) == 0xF8)
                utf8Pending = 4;
            else if ((byte & 0xFE) == 0xFC)
                utf8Pending = 5;
            else
                utf8Broken = true;
        }
        // Runs at most once, because the loop skips the UTF-8 part after the first break.
        if (utf8Broken)
            utf8 = std::max(0, utf8 - 1); // the sequence that broke counts against it
    }
    // The comparisons are strict, so a tie for first place gives Undetermined. Plain ASCII does
    // too, with all scores 0, and codecName then falls back to UTF-8.
    if (eucJp > shiftJis && eucJp > utf8)
        return Encoding::EucJp;
    // A sequence still pending at the end does not count as broken, since the sample may cut a
    // character in two.
    if (!utf8Broken && utf8 > eucJp && utf8 > shiftJis)
        return Encoding::Utf8;
    if (shiftJis > eucJp && shiftJis > utf8)
        return Encoding::ShiftJis;
    return Encoding::Undetermined;
}

// Escapes what the library leaves bare, tracking whether the scan is inside a set: a+[-b] becomes
// a\+[\-b].
QString CMigemoDll::toRegularExpressionSyntax(const QString &expression, bool escapedLiterals)
{
    if (escapedLiterals)
        return expression;
    QString converted;
    converted.reserve(expression.size() + 16);
    bool inSet = false;
    bool setStart = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        // An escaped pair is copied whole; otherwise the '+' of \+ would get a second backslash
        // and become an operator again.
        if (c == u'\\' && i + 1 < expression.size()) {
            converted += c;
            converted += expression[++i];
            setStart = false;
            continue;
        }
        if (inSet) {
            // A ']' directly after the opening '[' is a member of the set, not its end, so []a]
            // becomes [\]a].
            if (c == u']' && !setStart)
                inSet = false;
            else if (c == u'-' || c == u'[' || (c == u']' && setStart))
                converted += u'\\';
            setStart = false;
        } else if (c == u'[') {
            inSet = true;
            setStart = true;
        } else if (c == u'+' || c == u'?' || c == u'{' || c == u'}') {
            converted += u'\\';
        }
        converted += c;
    }
    return converted;
}

} // namespace vexo
