#pragma once

#include "platform/ArchiveTypes.h"
#include "platform/Result.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexo::platform {

// Reads one archive file member by member through the archive library, in
// the process. Only a regular file is opened (a FIFO or device is refused
// without blocking). Streams: headers and data come in archive order, and
// nothing is held in proportion to a claimed size. One thread at a time.
class ArchiveReader {
public:
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    // Opens path and recognises its format among family's. Fails with
    // EILSEQ when the content is none of them, with the errno of the open
    // otherwise. passphrases (may be null; must outlive the reader) is asked
    // when an encrypted member is read.
    static Result<std::unique_ptr<ArchiveReader>> open(const QString &path, ArchiveFamily family,
                                                       PassphraseSource *passphrases = nullptr);

    // The next member's header; false at the end of the archive.
    Result<bool> next(ArchiveMember &member);

    // The current member's next block of data (data stays valid until the
    // next call); false at the member's end. offset is where the block
    // belongs in the member (sparse members skip ranges).
    Result<bool> readBlock(const char *&data, std::size_t &size, std::int64_t &offset);

    ArchiveFormatInfo format() const;
    const QString &path() const;

private:
    struct State;
    explicit ArchiveReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

} // namespace vexo::platform
