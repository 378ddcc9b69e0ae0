#pragma once

#include "functions/KeyMaps.h"
#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"

#include <array>
#include <memory>

namespace vexo {

class AppSettings;
class ReadRunner;

// The document: the two panes and what they share (history, drive
// letters, the read runner, the key maps), and which pane is active. UI
// thread.
class CDirDoc {
public:
    CDirDoc(AppSettings &settings, ReadRunner &runner);

    CDirView &pane(int index) { return *m_panes[size_t(index)]; }
    int activePane() const { return m_activePane; }
    void setActivePane(int index);

    HistoryStore &history() { return m_history; }
    DriveSlotTable &driveSlots() { return m_driveSlots; }
    KeyMaps &keyMaps() { return m_keyMaps; }
    AppSettings &settings() { return m_settings; }
    // Places inside archives for both panes (none: only real places).
    void setVirtualFolders(VirtualFolderSource *source) { m_services.virtualFolders = source; }

private:
    AppSettings &m_settings;
    HistoryStore m_history;
    DriveSlotTable m_driveSlots;
    KeyMaps m_keyMaps;
    PaneServices m_services;
    std::array<std::unique_ptr<CDirView>, 2> m_panes;
    int m_activePane = 0;
};

} // namespace vexo
