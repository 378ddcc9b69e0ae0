#pragma once

#include "pane/PaneInputHandler.h"

namespace vexo {

class AppSettings;
class KeyMaps;
class KeyTranslator;
class PaneDispatcher;

// Turns the input of the pane views into function codes for the
// dispatcher: a key through the key translator and the Dir key map (which
// also makes letters typed with the jump modifiers first-character jumps),
// the wheel and the middle button through the mouse settings, a double
// click into Default with the file type's own command. UI thread.
class PaneInputRouter : public PaneInputHandler {
public:
    PaneInputRouter(PaneDispatcher &dispatcher, const KeyMaps &keyMaps, KeyTranslator &translator,
                    const AppSettings &settings);

    // Every key with a virtual key goes to the dispatcher, even one that
    // maps to nothing (it ends a first-character jump), except an Alt
    // combination or F10 that maps to nothing: that one is the window's.
    bool keyPressed(int paneIndex, const QKeyEvent &event) override;
    // Releasing the Shift or Ctrl of the jump modifiers ends a jump.
    void keyReleased(int paneIndex, const QKeyEvent &event) override;
    PaneScroll wheelTurned(int paneIndex, Qt::KeyboardModifiers modifiers, int notches) override;
    void middleButtonPressed(int paneIndex) override;
    void entryDoubleClicked(int paneIndex) override;

private:
    PaneDispatcher &m_dispatcher;
    const KeyMaps &m_keyMaps;
    KeyTranslator &m_translator;
    const AppSettings &m_settings;
};

} // namespace vexo
