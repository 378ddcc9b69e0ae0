/*
 * Offers the zip and 7z packing choices and turns a chosen option text back into settings for the
 * archive writer. The texts built by formats() are the ones writeOptionsFor parses, so a switch
 * added to one has to be known to the other. Packing and deleting are passed to the base class,
 * with a single item handled as a list of one.
 */
#include "archive/C7zipDll.h"

#include <cerrno>

namespace vexo {

namespace {

constexpr int kTextCannotEncrypt = 61609;

PackOption option(const char *label, int remark, const char *text)
{
    return PackOption{QString::fromLatin1(label), remark, QString::fromLatin1(text), QStringLiteral(" -p"), {}};
}

} // namespace

QList<PackFormat> C7zipDll::formats()
{
    // The order matters: CArchiveBase::GetOptionForFile falls back to the first format, here zip,
    // when a file's extension matches no format name.
    PackFormat zip{QStringLiteral("zip"),
                   {option("Zip Level5", 130, " -tzip -mx=5"), option("Zip Level0", 131, " -tzip -mx=0"),
                    option("Zip Level9", 134, " -tzip -mx=9")}};
    PackFormat sevenZip{QStringLiteral("7z"),
                        {option("7z Level5", 130, " -t7z -mx=5"), option("7z Level0", 131, " -t7z -mx=0"),
                         option("7z Level1", 133, " -t7z -mx=1"), option("7z Level7", 132, " -t7z -mx=7"),
                         option("7z Level9", 134, " -t7z -mx=9")}};
    // Only the 7z options get the header encryption switch; those of zip keep theirs unset.
    for (PackOption &each : sevenZip.options)
        each.headerEncryptionSwitch = QStringLiteral(" -mhe");
    return {zip, sevenZip};
}

C7zipDll::C7zipDll(const ArchiveContext &context)
    : CArchiveBaseArchiver(context, platform::ArchiveFamily::All, true, formats())
{
}

QString C7zipDll::GetName() const
{
    return QStringLiteral("7-zip");
}

Result<platform::ArchiveWriteOptions> C7zipDll::writeOptionsFor(const QString &optionText)
{
    platform::ArchiveWriteOptions options;
    options.format = platform::ArchiveWriteFormat::SevenZip;
    bool password = false;
    bool headerEncryption = false;
    // The option texts start with a space, so empty parts are skipped.
    for (const QString &word : optionText.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"-tzip")
            options.format = platform::ArchiveWriteFormat::Zip;
        else if (word == u"-t7z")
            options.format = platform::ArchiveWriteFormat::SevenZip;
        else if (word.startsWith(u"-mx=") && word.size() == 5 && word.at(4).isDigit())
            options.level = word.at(4).digitValue();
        else if (word == u"-p")
            password = true;
        else if (word == u"-mhe")
            headerEncryption = true;
        else
            return unknownOption(word);
    }
    // This is checked after the loop because the switches may come in any order: in "-p -tzip" the
    // format is still SevenZip when -p is read. Only zip with -p alone passes; 7z with either
    // switch, and zip with -mhe, are refused.
    if (password || headerEncryption) {
        if (options.format != platform::ArchiveWriteFormat::Zip || headerEncryption)
            return Error::withMessage(kTextCannotEncrypt, options.format == platform::ArchiveWriteFormat::Zip
                                                              ? QStringLiteral("zip (-mhe)")
                                                              : QStringLiteral("7z"));
        // The question comes last, so the user is not asked for a password that a refused
        // combination could not use.
        Result<QByteArray> passphrase = askNewPassphrase();
        if (!passphrase)
            return passphrase.error();
        options.passphrase = *passphrase;
    }
    return options;
}

Result<void> C7zipDll::PackItems(const QString &baseFolder, const QString &relativeName, const QString &innerTarget,
                                 const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, {relativeName}, innerTarget, options, optionText);
}

Result<void> C7zipDll::PackFromList(const QString &baseFolder, const QStringList &relativeNames,
                                    const QString &innerTarget, const PackOptions &options, const QString &optionText)
{
    return packLocalItems(baseFolder, relativeNames, innerTarget, options, optionText);
}

Result<void> C7zipDll::DeleteMember(const MemberSelection &selection)
{
    return deleteMembers({selection});
}

Result<void> C7zipDll::DeleteFromList(const QList<MemberSelection> &selections)
{
    return deleteMembers(selections);
}

} // namespace vexo
