/*
 * Replays key events against the object that records a shortcut in an input field, checking after
 * each step both the reaction returned and the stroke now held. A row is one sequence on one
 * object, so a step's outcome depends on the steps before it. The stroke pairs a virtual key with
 * modifier bits, and key 0 means that no real key is held yet.
 */
#include "functions/KeyCapture.h"

#include <gtest/gtest.h>

using namespace vexo;

// What a key does depends on whether one is already held: Esc and Tab are captured into an empty
// field, but afterwards Esc clears it and Tab moves the focus, backwards with Shift.
TEST(KeyCaptureTest, KeySequences)
{
    using Reaction = KeyCapture::Reaction;
    enum class Event { Down, Repeat, Up, FocusLost };
    struct Step {
        Event event;
        int virtualKey;
        // Bits add up: 1 is Shift, 2 Ctrl and 4 Alt, so 3 is Shift with Ctrl. For Up these are the
        // modifiers still held after the release.
        int modifiers;
        Reaction reaction;
        // Releasing modifiers changes the stroke only while no key is held: {0, 3} drops to {0,
        // 1}, but {'F', 1} stays when Shift is let go.
        KeyStroke after;
    };
    struct Row {
        const char *name;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"letter-with-ctrl", {{Event::Down, 'C', 2, Reaction::Consumed, {'C', 2}}}},
        {"esc-is-captured-then-clears",
         {{Event::Down, 0x1B, 0, Reaction::Consumed, {0x1B, 0}}, {Event::Down, 0x1B, 0, Reaction::Consumed, {0, 0}}}},
        {"backspace-clears-a-key-and-its-modifiers",
         {{Event::Down, 'X', 3, Reaction::Consumed, {'X', 3}}, {Event::Down, 0x08, 0, Reaction::Consumed, {0, 0}}}},
        {"tab-is-captured-when-nothing-is-held", {{Event::Down, 0x09, 1, Reaction::Consumed, {0x09, 1}}}},
        {"tab-moves-on-when-a-key-is-held",
         {{Event::Down, 'A', 0, Reaction::Consumed, {'A', 0}}, {Event::Down, 0x09, 0, Reaction::FocusNext, {'A', 0}},
          {Event::Down, 0x09, 1, Reaction::FocusPrevious, {'A', 0}}}},
        {"modifier-alone-shows-only-modifiers",
         {{Event::Down, 'A', 0, Reaction::Consumed, {'A', 0}}, {Event::Down, 0x10, 1, Reaction::Consumed, {0, 1}},
          {Event::Down, 0x11, 3, Reaction::Consumed, {0, 3}}, {Event::Up, 0, 1, Reaction::Consumed, {0, 1}},
          {Event::Down, 'F', 1, Reaction::Consumed, {'F', 1}}, {Event::Up, 0, 0, Reaction::Consumed, {'F', 1}}}},
        {"auto-repeat-changes-nothing",
         {{Event::Down, 'A', 0, Reaction::Consumed, {'A', 0}}, {Event::Repeat, 'B', 0, Reaction::Consumed, {'A', 0}},
          {Event::Repeat, 0x1B, 0, Reaction::Consumed, {'A', 0}}}},
        {"leaving-forgets-lone-modifiers",
         {{Event::Down, 0x12, 4, Reaction::Consumed, {0, 4}}, {Event::FocusLost, 0, 0, Reaction::Consumed, {0, 0}}}},
        {"leaving-keeps-a-key",
         {{Event::Down, 0x70, 4, Reaction::Consumed, {0x70, 4}}, {Event::FocusLost, 0, 0, Reaction::Consumed, {0x70, 4}}}},
        {"untranslatable-key-ignored",
         {{Event::Down, 'A', 0, Reaction::Consumed, {'A', 0}}, {Event::Down, 0, 2, Reaction::Consumed, {'A', 0}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row keeps a captured key from leaking into the next sequence.
        KeyCapture capture;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step &step = row.steps[i];
            // keyUp and focusLost return nothing, so this initial value is what their steps are
            // compared with; such rows must list Consumed.
            Reaction reaction = Reaction::Consumed;
            switch (step.event) {
            case Event::Down: reaction = capture.keyDown(step.virtualKey, step.modifiers, false); break;
            // The last argument marks auto-repeat, which leaves the stroke alone even for Esc, so
            // holding Esc down doesn't capture it and clear it again at once.
            case Event::Repeat: reaction = capture.keyDown(step.virtualKey, step.modifiers, true); break;
            case Event::Up: capture.keyUp(step.modifiers); break;
            case Event::FocusLost: capture.focusLost(); break;
            }
            EXPECT_EQ(reaction, step.reaction);
            EXPECT_EQ(capture.stroke(), step.after);
        }
    }
}
