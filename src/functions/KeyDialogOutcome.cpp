/*
 * Compares the dialog's jump choice with the current settings, brings settings and maps up to date
 * in memory, then writes whatever changed in a single file update.
 */
#include "functions/KeyDialogOutcome.h"

#include "functions/KeyMaps.h"
#include "settings/AppSettings.h"

namespace vexo {

Result<void> KeyDialogOutcome::store(AppSettings &settings, KeyMaps &maps) const
{
    // The stored flag is compared as a bool, so a non-zero value other than 1 counts as on and
    // causes no write.
    const bool jumpChanged = settings.Option.IncrementalSearchShift != jumpModifiers
        || bool(settings.Option.IncrementalTopCharJump) != incrementalJump;
    if (!mapsChanged && !jumpChanged)
        return {};
    if (jumpChanged) {
        settings.Option.IncrementalSearchShift = std::int16_t(jumpModifiers);
        settings.Option.IncrementalTopCharJump = incrementalJump ? 1 : 0;
        maps.setJumpModifiers(jumpModifiers);
    }
    return settings.updateFile([&](IniFile &file) {
        if (mapsChanged)
            maps.writeTo(file);
        if (jumpChanged) {
            file.setValue(u"Option", u"IncrementalSearchShift", QString::number(settings.Option.IncrementalSearchShift));
            file.setValue(u"Option", u"IncrementalTopCharJump", QString::number(settings.Option.IncrementalTopCharJump));
        }
    });
}

} // namespace vexo
