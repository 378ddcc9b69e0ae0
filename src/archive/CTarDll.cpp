/*
 * Offers tar, its compressed forms and single gzip files as pack formats, and turns a chosen
 * option text back into a write request. The constructor hands the format table to the base; both
 * pack methods go to packLocalItems there, with the option text passed on unread. The switch
 * letters in the table and those in writeOptionsFor must agree, or an offered option would be
 * refused.
 */
#include "archive/CTarDll.h"

namespace vexo {

namespace {

constexpr int kTextStandard = 130;
constexpr int kTextStored = 131;

// label prefix, switch letters, standard level, then the other levels.
PackFormat levels(const char *format, const char *label, const char *letters, int standard, int first, int last,
                  int remark = 0)
{
    PackFormat table{QString::fromLatin1(format), {}};
    // Builds one row: label plus level to show, letters plus level as the option text, such as
    // "tar gzip Level6" with "z6". The remark goes on the standard level's row; the others carry
    // 0.
    auto add = [&](int level) {
        table.options.append({QStringLiteral("%1%2").arg(QString::fromLatin1(label)).arg(level),
                              level == standard ? remark : 0,
                              QStringLiteral("%1%2").arg(QString::fromLatin1(letters)).arg(level), {}, {}});
    };
    // The standard level goes in first and is skipped in the loop, so it is not listed twice: tgz
    // runs 6, 1 to 5, then 7 to 9.
    add(standard);
    for (int level = first; level <= last; ++level) {
        if (level != standard)
            add(level);
    }
    return table;
}

} // namespace

// Static, because the constructor calls it for the base's argument, before this object's base
// exists.
QList<PackFormat> CTarDll::formats()
{
    // Each last level equals the highest one writeOptionsFor takes for the same letters, 19 for
    // zstd and 9 for the rest; raise both together.
    return {{QStringLiteral("tar"), {{QString(), kTextStored, QString(), {}, {}}}},
            levels("tgz", "tar gzip Level", "z", 6, 1, 9),
            levels("gz", "(gzip only) Level", "Gz", 6, 1, 9),
            levels("bz2", "tar bzip2 Level", "B", 9, 1, 9),
            levels("txz", "tar xz Level", "J", 6, 0, 9, kTextStandard),
            levels("tzst", "tar zstd Level", "Zs", 3, 1, 19, kTextStandard),
            levels("tlz4", "tar lz4 Level", "L", 1, 1, 9, kTextStandard)};
}

CTarDll::CTarDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Tar, false, formats())
{
}

QString CTarDll::GetName() const
{
    return QStringLiteral("TAR");
}

Result<platform::ArchiveWriteOptions> CTarDll::writeOptionsFor(const QString &optionText)
{
    QString text = optionText.trimmed();
    // With no text given, the archive's own name is looked up; if that yields nothing either, the
    // request stays plain tar without a switch.
    if (text.isEmpty())
        text = GetOptionForFile(archivePath(), 0).value_or(QString());
    platform::ArchiveWriteOptions options;
    options.format = platform::ArchiveWriteFormat::Tar;
    if (text.isEmpty())
        return options;
    struct Switch {
        const char16_t *letters;
        platform::ArchiveWriteFormat format;
        platform::ArchiveCompression compression;
        int highest;
    };
    static constexpr Switch kSwitches[] = {
        {u"Gz", platform::ArchiveWriteFormat::SingleFile, platform::ArchiveCompression::Gzip, 9},
        {u"Zs", platform::ArchiveWriteFormat::Tar, platform::ArchiveCompression::Zstd, 19},
        {u"z", platform::ArchiveWriteFormat::Tar, platform::ArchiveCompression::Gzip, 9},
        {u"B", platform::ArchiveWriteFormat::Tar, platform::ArchiveCompression::Bzip2, 9},
        {u"J", platform::ArchiveWriteFormat::Tar, platform::ArchiveCompression::Xz, 9},
        {u"L", platform::ArchiveWriteFormat::Tar, platform::ArchiveCompression::Lz4, 9},
    };
    // The comparison is case-sensitive and the prefixes all begin with different characters, so
    // "Zs3" cannot be taken for "z" and the order of the rows does not matter.
    for (const Switch &candidate : kSwitches) {
        const QStringView letters(candidate.letters);
        if (!text.startsWith(letters))
            continue;
        bool isNumber = false;
        const int level = text.mid(letters.size()).toInt(&isNumber);
        // Leaving the loop leads to the refusal below; no other row could match. "Zs19" passes,
        // while "Zs20", "z" without a number and "z6x" are refused.
        if (!isNumber || level < 0 || level > candidate.highest || text.size() == letters.size())
            break;
        options.format = candidate.format;
        options.compression = candidate.compression;
        options.level = level;
        return options;
    }
    return unknownOption(text);
}

// A single name is packed as a list of one, so both entry points follow the same path.
Result<void> CTarDll::PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                                const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, {relativeName}, innerTarget, options, optionText);
}

Result<void> CTarDll::PackFromList(const QString &baseFolder, const QStringList &relativeNames,
                                   const QString &innerTarget, const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, relativeNames, innerTarget, options, optionText);
}

} // namespace vexo
