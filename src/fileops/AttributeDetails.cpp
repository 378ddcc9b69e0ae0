/*
 * Builds the details text by combining what the pane entry already knows with a fresh status of
 * the item on disk. The entry supplies the flags, size and times; the status supplies the mode and
 * the allocated size. A failed status is not reported: the lines that depend on it are left out
 * and the rest still appears.
 */
#include "fileops/AttributeDetails.h"

#include "fileops/DateFields.h"
#include "pane/CFileInfo.h"
#include "pane/SizeText.h"
#include "platform/FileSystem.h"

#include <cstdint>

namespace vexo {

namespace {

struct BitName {
    std::uint32_t bit;
    const char *name;
};
// Names are written in the order of this table. Bits without a row, such as 0x8, show only in the
// hexadecimal number.
constexpr BitName kBitNames[] = {
    {0x1, "ReadOnly"},         {0x2, "Hidden"},        {0x4, "System"},
    {0x10, "Directory"},       {0x20, "Archive"},      {0x40, "Device"},
    {0x80, "Normal"},          {0x100, "Temporary"},   {0x200, "SparseFile"},
    {0x400, "ReparsePoint"},   {0x800, "Compressed"},  {0x1000, "Offline"},
    {0x2000, "NotContentIndexed"}, {0x4000, "Encrypted"}, {0x8000, "IntegrityStream"},
    {0x10000, "Virtual"},      {0x20000, "NoScrubData"}, {0x40000, "EA"},
    {0x80000, "Pinned"},       {0x100000, "Unpinned"}, {0x400000, "RecallOnDataAccess"},
};
// The attribute bits of the word; the entry's higher bits are the program's own.
constexpr std::uint32_t kAttributeBits = 0x7FFFFF;
constexpr std::uint32_t kSparseFile = 0x200;

QString timeText(std::int64_t seconds)
{
    const DateFields fields = DateFields::fromSeconds(seconds);
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", fields.year, fields.month, fields.day, fields.hour,
                             fields.minute, fields.second);
}

} // namespace

// 0x21 gives "00000021 (ReadOnly,Archive)", and 0 gives "00000000 ()".
QString AttributeDetails::attributeWord(std::uint32_t attributes)
{
    QStringList names;
    for (const BitName &bit : kBitNames) {
        if (attributes & bit.bit)
            names.append(QLatin1String(bit.name));
    }
    return QString::asprintf("%08X (", attributes) + names.join(u',') + u')';
}

QString AttributeDetails::text(const CFileInfo &entry, const QString &path)
{
    platform::FileSystem &fs = platform::fileSystem();
    // Links are not followed, so the mode and allocated size belong to the link itself, as the
    // entry's reparse data does.
    const Result<platform::FileStatus> status = fs.status(path, platform::FileSystem::Links::NoFollow);
    std::uint32_t attributes = entry.flags & kAttributeBits;
    const bool isFile = !entry.isDirectory();
    // A file of 1048576 bytes with 4096 allocated counts as sparse. One of 100 bytes with 4096
    // allocated does not, since rounding up to whole blocks makes the allocation the larger
    // number.
    const bool sparse = status && status->type == platform::FileType::Regular && status->allocated < status->size;
    if (sparse)
        attributes |= kSparseFile;

    QStringList lines;
    lines.append(QStringLiteral("FileAttributes:\t") + attributeWord(attributes));
    if (entry.flags & EntryFlag::ReparsePoint) {
        // Any tag other than the mount point's is labelled SYMLINK; the number before it shows the
        // actual tag.
        lines.append(QString::asprintf("ReparseTag:\t%08X ", entry.reparseTag)
                     + (entry.reparseTag == platform::kReparseTagMountPoint ? QStringLiteral("(MOUNT_POINT)")
                                                                            : QStringLiteral("(SYMLINK)")));
        // If the target cannot be read its line is omitted, while the tag line stays.
        if (const Result<QString> target = fs.readLink(path))
            lines.append(QStringLiteral("ReparseTarget:\t") + *target);
    }
    // Folders and files of unknown size get no size lines, not even the allocated one.
    if (isFile && entry.isSizeKnown()) {
        lines.append(QStringLiteral("FileSize:\t\t%1 byte(s)").arg(formatWithSeparators(entry.size, true)));
        // The size on disk is added for a file found sparse above or flagged as compressed, and it
        // needs the status for its number.
        if (status && (sparse || (attributes & EntryFlag::Compressed)))
            lines.append(
                QStringLiteral("CompressedFileSize:\t%1 byte(s)").arg(formatWithSeparators(status->allocated, true)));
    }
    // Octal, padded to four digits: permission bits rw-r--r-- appear as 0644.
    if (status)
        lines.append(QString::asprintf("Mode:\t\t%04o", unsigned(status->mode)));
    lines.append(QStringLiteral("Create Time:\t") + timeText(entry.created));
    lines.append(QStringLiteral("Write Time:\t") + timeText(entry.written));
    lines.append(QStringLiteral("Access Time:\t") + timeText(entry.accessed));
    return lines.join(u'\n');
}

} // namespace vexo
