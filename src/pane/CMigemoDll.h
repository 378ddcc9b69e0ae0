#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

namespace vexo {

namespace platform {
class MigemoLibrary;
}

// Migemo: turns typed romaji into a regular expression that also matches
// the kana and kanji spellings ("kensaku" => "(ケンサク|…|検索|…|kensaku)").
// Owns the loaded library and the one open dictionary of the process.
//
// The dictionary path goes to the library as the file name's bytes; the
// query and the answer travel in the dictionary's own encoding (UTF-8 for
// Debian's, Shift_JIS or EUC-JP for the others the library reads), found
// from the dictionary's first bytes as the library finds it. Opening the
// dictionary takes about 0.15 s; a query a fraction of a millisecond.
//
// UI thread, except the work of loadInBackground; every other call first
// waits for that work to end.
class CMigemoDll {
public:
    // Texts of the failures (the caption of their boxes is "CMigemoDll").
    static constexpr int kTextCantUseMigemo = 61500;
    static constexpr int kTextCantLoadDictionary = 61501;

    enum class Encoding { Utf8, ShiftJis, EucJp, Undetermined };

    explicit CMigemoDll(QByteArray libraryName = defaultLibraryName());
    ~CMigemoDll();
    CMigemoDll(const CMigemoDll &) = delete;
    CMigemoDll &operator=(const CMigemoDll &) = delete;

    // The process's instance.
    static CMigemoDll &instance();

    static QByteArray defaultLibraryName();
    // The UTF-8 dictionary that Debian's cmigemo package builds.
    static QString defaultDictionaryPath();
    // The MigemoDict setting, or the default dictionary when it is empty.
    static QString dictionaryPathFor(const QString &setting);

    // Loads the library once. Fails with path = the library name and the
    // loader's errno (the system-error box shows it), or, when the library
    // lacks an entry point, with kTextCantUseMigemo.
    Result<void> loadLibrary();
    // Opens the dictionary once per process (an open one is kept, whatever
    // path says). Fails with kTextCantLoadDictionary when the library is not
    // loaded, the file is not a readable regular file or the library cannot
    // use it; nothing stays open then.
    Result<void> loadDictionary(const QString &path);
    // Loads the library and the dictionary on a worker thread, quietly.
    void loadInBackground(const QString &dictionaryPath);
    bool isReady();
    void closeDictionary();
    Encoding encoding();

    // The expression Migemo makes of text, in QRegularExpression's syntax;
    // "" when no dictionary is open or Migemo gives nothing.
    QString query(const QString &text);

    // How the library decides a dictionary's encoding from its first 4,096
    // bytes: the encoding under which most byte pairs and sequences are
    // well formed, UTF-8 only when every sequence is.
    static Encoding detectEncoding(QByteArrayView start);

    // Turns the library's expression into QRegularExpression's syntax. With
    // escapedLiterals (this program's character writer is in place) every
    // character that is not an operator is already escaped; without it the
    // library leaves '+', '?', '{', '}' and a '-' inside a set bare, which
    // the engine would read as operators.
    static QString toRegularExpressionSyntax(const QString &expression, bool escapedLiterals);

private:
    void waitForBackgroundLoad();
    Result<void> loadLibraryNow();
    Result<void> loadDictionaryNow(const QString &path);

    std::unique_ptr<platform::MigemoLibrary> m_library;
    Encoding m_encoding = Encoding::Undetermined;
    std::thread m_loader;
};

} // namespace vexo
