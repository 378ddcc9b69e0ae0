/*
 * Sets up the two panes over one shared set of services, from settings that must already be
 * loaded, and keeps the active pane's flags in step.
 */
#include "app/CDirDoc.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"

namespace vexo {

CDirDoc::CDirDoc(AppSettings &settings, ReadRunner &runner)
    : m_settings(settings),
      m_services{settings, m_history, m_driveSlots, runner,
                 platform::runtimeDirectory().isEmpty() ? QString() : platform::runtimeDirectory() + QStringLiteral("gvfs")}
{
    Result<QList<platform::MountPoint>> mounts = platform::fileSystem().mounts();
    // If the mounts cannot be read, the table is built from the pins alone.
    m_driveSlots = DriveSlotTable::build(mounts ? *mounts : QList<platform::MountPoint>{},
                                         DriveSlotTable::readPins(settings.iniFile()));
    m_history.load(settings.iniFile(), settings.Option.DirHistoryMax);
    for (int i = 0; i < 2; ++i)
        m_panes[size_t(i)] = std::make_unique<CDirView>(i, m_services);
    m_keyMaps.load(settings.iniFile());
    m_keyMaps.setJumpModifiers(settings.Option.IncrementalSearchShift);
    // Linked only once both exist, since each needs the other's pointer.
    m_panes[0]->setOtherPane(m_panes[1].get());
    m_panes[1]->setOtherPane(m_panes[0].get());
}

void CDirDoc::setActivePane(int index)
{
    // Index is 0 or 1; exactly one pane is then active.
    m_activePane = index;
    m_panes[0]->setActive(index == 0);
    m_panes[1]->setActive(index == 1);
}

} // namespace vexo
