#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace vexo::platform {

// The Migemo library (Debian's libmigemo), loaded at run time, and at most
// one dictionary opened with it. Not thread-safe: one thread at a time
// (the owner serialises the calls).
//
// The library writes the characters of its expressions through a callback;
// this wrapper installs its own, which puts a backslash before every ASCII
// punctuation character, so that a '(' or '+' that came from the query or a
// dictionary word can never be read as an operator. The library's own
// operators stay "(", "|", ")", "[", "]".
class MigemoLibrary {
public:
    static constexpr const char *kDefaultLibraryName = "libmigemo.so.1";

    // How the open dictionary's characters are written back: the library
    // hands the callback code points for a UTF-8 dictionary and byte pairs
    // (first byte high) for the Japanese double-byte ones.
    enum class CharacterBytes { Utf8, BytePairs };

    explicit MigemoLibrary(QByteArray libraryName = kDefaultLibraryName);
    ~MigemoLibrary();
    MigemoLibrary(const MigemoLibrary &) = delete;
    MigemoLibrary &operator=(const MigemoLibrary &) = delete;

    const QByteArray &libraryName() const { return m_libraryName; }

    // Loads the library and its five entry points (once). When it cannot be
    // loaded: errorCode is the errno the loader left (ELIBACC when none) and
    // path is the library name. When an entry point is missing the library
    // is freed again and errorCode is ENOSYS.
    Result<void> load();
    bool isLoaded() const { return m_handle != nullptr; }
    // Closes the dictionary and frees the library.
    void unload();

    // Opens the dictionary at path (a file name as bytes) and checks that
    // the library reports it usable; false (nothing open) otherwise. Closes
    // a dictionary that was open before.
    bool openDictionary(const QByteArray &path, CharacterBytes bytes);
    bool isDictionaryOpen() const { return m_dictionary != nullptr; }
    void closeDictionary();
    // Whether the characters of the expressions are escaped as described
    // above (the library has the callback entry point).
    bool escapesLiterals() const { return m_escapesLiterals; }

    // The expression for query, both in the dictionary's encoding; empty
    // when no dictionary is open or the library returned nothing.
    QByteArray query(const QByteArray &query) const;

    // Up to maxBytes from the start of the regular file at path; refuses
    // anything else (a FIFO would block the library's reader) with EINVAL.
    static Result<QByteArray> readFileStart(const QByteArray &path, int maxBytes);

private:
    struct EntryPoints;

    QByteArray m_libraryName;
    void *m_handle = nullptr;
    EntryPoints *m_entries = nullptr;
    void *m_dictionary = nullptr;
    bool m_escapesLiterals = false;
};

} // namespace vexo::platform
