/*
 * Offers ten zip levels as pack formats and turns an option text back into a write request.
 * Packing and deleting, for one item or a list, go to the shared base, which does the work on the
 * archive.
 */
#include "archive/CZipDll.h"

namespace vexo {

QList<PackFormat> CZipDll::formats()
{
    // Level 6 is put first and left out of the loop, so the rows run 6, 0 to 5, then 7 to 9.
    PackFormat zip{QStringLiteral("zip"), {{QStringLiteral("zip Level6"), 0, QStringLiteral("-6"), {}, {}}}};
    for (int level = 0; level <= 9; ++level) {
        if (level != 6)
            zip.options.append({QStringLiteral("zip Level%1").arg(level), 0, QStringLiteral("-%1").arg(level), {}, {}});
    }
    return {zip};
}

CZipDll::CZipDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::Zip, true, formats())
{
}

QString CZipDll::GetName() const
{
    return QStringLiteral("ZIP");
}

Result<platform::ArchiveWriteOptions> CZipDll::writeOptionsFor(const QString &optionText)
{
    platform::ArchiveWriteOptions options;
    options.format = platform::ArchiveWriteFormat::Zip;
    // An empty text leaves the level at its default. With several words the last one wins, so "-3
    // -9" gives 9; "-10" has three characters and is refused.
    for (const QString &word : optionText.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() == 2 && word.at(0) == u'-' && word.at(1).isDigit())
            options.level = word.at(1).digitValue();
        else
            return unknownOption(word);
    }
    return options;
}

Result<void> CZipDll::PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                                const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, {relativeName}, innerTarget, options, optionText);
}

Result<void> CZipDll::PackFromList(const QString &baseFolder, const QStringList &relativeNames,
                                   const QString &innerTarget, const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, relativeNames, innerTarget, options, optionText);
}

Result<void> CZipDll::DeleteMember(const MemberSelection &selection)
{
    // One member is deleted as a list of one, on the same path as DeleteFromList.
    return deleteMembers({selection});
}

Result<void> CZipDll::DeleteFromList(const QList<MemberSelection> &selections)
{
    return deleteMembers(selections);
}

} // namespace vexo
