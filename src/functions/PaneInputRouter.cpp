/*
 * Each handler turns one input event into calls on the dispatcher, and the return value tells the
 * view what is left for it to do: handle the key itself, or scroll by the given amounts. Mouse
 * settings are built from the application settings at every event instead of being cached here.
 * Releasing a jump modifier bypasses runFunction and ends the jump directly.
 */
#include "functions/PaneInputRouter.h"

#include "functions/KeyMaps.h"
#include "functions/KeyTranslator.h"
#include "functions/MouseAssignment.h"
#include "functions/MouseSettings.h"
#include "functions/PaneDispatcher.h"

#include <QKeyEvent>

namespace vexo {

namespace {

constexpr int kF10 = VirtualKey::F1 + 9;
// Default with parameter 1: the file type's own command, never its popup.
constexpr FunctionCode kOpenWithOwnCommand = makeFunctionCode(FunctionNumber::Default, 1);

} // namespace

PaneInputRouter::PaneInputRouter(PaneDispatcher &dispatcher, const KeyMaps &keyMaps, KeyTranslator &translator,
                                 const AppSettings &settings)
    : m_dispatcher(dispatcher), m_keyMaps(keyMaps), m_translator(translator), m_settings(settings)
{
}

bool PaneInputRouter::keyPressed(int paneIndex, const QKeyEvent &event)
{
    const KeyStroke stroke = m_translator.translate(event);
    if (stroke.virtualKey == 0)
        return false;
    const FunctionCode code = m_keyMaps.lookupKey(WindowKind::Dir, stroke.virtualKey, stroke.modifiers);
    // Alt and F10 matter only when the lookup gives 0: a mapped Alt+F4 runs its function and
    // returns true, an unmapped one returns false.
    const bool systemKey = (stroke.modifiers & KeyModifier::Alt) || stroke.virtualKey == kF10;
    if (code == 0 && systemKey)
        return false;
    m_dispatcher.runFunction(paneIndex, code);
    return true;
}

void PaneInputRouter::keyReleased(int paneIndex, const QKeyEvent &event)
{
    // The negative case must leave before the bit tests below, because -1 has every bit set and
    // would match both Shift and Ctrl.
    const int jump = m_keyMaps.jumpModifiers();
    if (jump < 0)
        return;
    const KeyStroke stroke = m_translator.translate(event);
    if ((stroke.virtualKey == VirtualKey::Shift && (jump & KeyModifier::Shift))
        || (stroke.virtualKey == VirtualKey::Control && (jump & KeyModifier::Ctrl)))
        m_dispatcher.endFirstCharacterJump(paneIndex);
}

PaneScroll PaneInputRouter::wheelTurned(int paneIndex, Qt::KeyboardModifiers modifiers, int notches)
{
    const WheelResult result = MouseAssignment::wheel(MouseSettings::from(m_settings), WindowKind::Dir,
                                                      KeyTranslator::modifierBits(modifiers), notches);
    switch (result.action) {
    case WheelResult::Action::ScrollVertical:
        return {result.amount, 0};
    case WheelResult::Action::ScrollHorizontal:
        return {0, result.amount};
    case WheelResult::Action::RunFunction:
        // Here the amount is a repeat count, so 3 means three separate dispatches, and zero or
        // less runs nothing.
        for (int i = 0; i < result.amount; ++i)
            m_dispatcher.runFunction(paneIndex, result.code);
        return {};
    case WheelResult::Action::Nothing:
        return {};
    }
    return {};
}

void PaneInputRouter::middleButtonPressed(int paneIndex)
{
    switch (MouseAssignment::middleButton(MouseSettings::from(m_settings), WindowKind::Dir).action) {
    case MiddleButtonResult::Action::ParentDirectory:
        m_dispatcher.runFunction(paneIndex, FunctionNumber::ToUpperDirectory);
        break;
    case MiddleButtonResult::Action::RefreshBothPanes:
        // One Refresh is sent, for the clicked pane, so covering the other pane is left to that
        // function.
        m_dispatcher.runFunction(paneIndex, FunctionNumber::Refresh);
        break;
    default:
        break;
    }
}

void PaneInputRouter::entryDoubleClicked(int paneIndex)
{
    m_dispatcher.runFunction(paneIndex, kOpenWithOwnCommand);
}

} // namespace vexo
