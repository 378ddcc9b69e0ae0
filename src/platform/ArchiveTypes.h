#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexo::platform {

// Which archive formats a reader accepts. All is every format the archive
// library reads as an archive (never a bare text or data file).
enum class ArchiveFamily : std::uint8_t { All, Zip, SevenZip, Lha, Tar, Cab, Rar, Iso };

enum class ArchiveMemberType : std::uint8_t { Regular, Directory, Symlink, HardLink, Other };

// One member as the archive stores it. The name is the stored bytes: UTF-8
// where the format says so, else the bytes of whatever code the archiver
// used (the archive layer decides how to read them).
struct ArchiveMember {
    QByteArray rawName;
    ArchiveMemberType type = ArchiveMemberType::Regular;
    std::optional<std::uint64_t> size; // unset when the archive does not say
    std::int64_t written = 0;          // seconds since 1970 UTC
    std::uint32_t writtenNanoseconds = 0;
    std::optional<std::int64_t> created;
    std::optional<std::int64_t> accessed;
    std::uint32_t mode = 0;            // permission bits (07777); 0 when unknown
    QByteArray linkTarget;             // a symbolic link's text, or a hard link's member name
    bool encrypted = false;
};

// Formats the archive library writes.
enum class ArchiveWriteFormat : std::uint8_t { Zip, SevenZip, Tar, SingleFile };
enum class ArchiveCompression : std::uint8_t { None, Gzip, Bzip2, Xz, Zstd, Lz4 };

struct ArchiveWriteOptions {
    ArchiveWriteFormat format = ArchiveWriteFormat::Zip;
    ArchiveCompression compression = ArchiveCompression::None;
    int level = -1;              // -1: the format's default
    QByteArray passphrase;       // zip only: AES-256 when not empty
};

// What a reader found the archive to be, for writing it again.
struct ArchiveFormatInfo {
    QString name;                 // the library's name of the format ("ZIP 2.0 (deflation)")
    std::optional<ArchiveWriteFormat> writableAs;
    ArchiveCompression compression = ArchiveCompression::None;
};

// Answers the archive library's question for a passphrase. Called on the
// thread that reads; attempt counts from 0 for each member that needs one.
// Returns nothing to give up.
class PassphraseSource {
public:
    virtual ~PassphraseSource() = default;
    virtual std::optional<QByteArray> passphrase(const QString &archivePath, int attempt) = 0;
};

} // namespace vexo::platform
