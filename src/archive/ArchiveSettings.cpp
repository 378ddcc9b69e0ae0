/*
 * Fills the context's name code and extraction limits from the settings file.
 */
#include "archive/ArchiveSettings.h"

#include "settings/IniFile.h"

namespace vexo::ArchiveSettings {

namespace {

constexpr QStringView kSection = u"Archive";

qint64 ranged(const IniFile &file, QStringView key, qint64 lowest, qint64 highest, qint64 fallback)
{
    const qint64 value = file.integer(kSection, key, fallback);
    // An outside value is replaced, not clamped: MaxExpandedGB=0 gives 50, not 1.
    return value < lowest || value > highest ? fallback : value;
}

} // namespace

void read(const IniFile &file, ArchiveContext &context)
{
    const ArchiveLimits defaults;
    context.nameCode = NameCode(ranged(file, u"NameCode", 0, 3, 0));
    // The limit is kept in bytes but read in units of 2^30: the default goes in as 50 and is
    // shifted back. The highest value, 2^20, becomes 2^50 bytes, which fits.
    context.limits.maxExpandedBytes =
        std::uint64_t(ranged(file, u"MaxExpandedGB", 1, 1 << 20, qint64(defaults.maxExpandedBytes >> 30))) << 30;
    context.limits.maxMembers =
        std::uint64_t(ranged(file, u"MaxMembers", 1, 0x7FFFFFFF, qint64(defaults.maxMembers)));
}

} // namespace vexo::ArchiveSettings
