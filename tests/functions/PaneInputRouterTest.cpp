#include "functions/PaneInputRouter.h"

#include "DispatcherFixture.h"
#include "functions/KeyMaps.h"
#include "functions/KeyTranslator.h"
#include "pane/BusyFlag.h"

#include <QInputDevice>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

class PaneInputRouterTest : public test::DispatcherFixture {
protected:
    PaneInputRouterTest() : router(dispatcher, keyMaps, translator, settings) {}

    bool press(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        return router.keyPressed(0, QKeyEvent(QEvent::KeyPress, qtKey, modifiers, 0, 0, 0, text, false, 1, &keyboard));
    }
    void release(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        router.keyReleased(0, QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, 0, 0, 0, {}, false, 1, &keyboard));
    }

    // Events name their device; without an application Qt's own would leak.
    QInputDevice keyboard{u"test keyboard"_qs, 1, QInputDevice::DeviceType::Keyboard};
    KeyMaps keyMaps;
    KeyTranslator translator{KeyboardLayout::Us};
    PaneInputRouter router;
};

} // namespace

TEST_F(PaneInputRouterTest, KeysRunTheirMappedFunctions)
{
    open(left, dir.path() + u"marks/"_qs); // "..", "d1", "d2", "a", "b", "c"
    open(right, dir.path());
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Space)); // Mark: d1, then down
    EXPECT_EQ(cursorName(left), u"d2");
    EXPECT_EQ(left.markedNames(), QStringList{u"d1"_qs});
    EXPECT_TRUE(press(Qt::Key_Home)); // Mark Toggle All File
    EXPECT_EQ(left.markCount(), 4);
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(ui.activated, std::vector<int>{1});

    // Shift with a letter is a first-character jump.
    EXPECT_TRUE(press(Qt::Key_B, Qt::ShiftModifier, u"B"_qs));
    EXPECT_EQ(cursorName(left), u"b");

    // An unbound key still reaches the dispatcher (it ends a jump); an
    // unbound Alt combination is left to the menu bar; a bound one is taken.
    EXPECT_TRUE(press(Qt::Key_Q, Qt::NoModifier, u"q"_qs));
    EXPECT_FALSE(press(Qt::Key_Q, Qt::AltModifier, u"q"_qs));
    EXPECT_TRUE(press(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(ui.frameCodes.back(), FunctionCode(86)); // Move bottom split bar up

    // Keys are ignored while the program is busy.
    {
        BusyScope busy;
        press(Qt::Key_Up);
    }
    EXPECT_EQ(cursorName(left), u"b");
}

TEST_F(PaneInputRouterTest, ReleasingTheJumpModifierEndsAnIncrementalJump)
{
    open(left, dir.path() + u"marks/"_qs);
    settings.Option.IncrementalTopCharJump = 1;
    press(Qt::Key_B, Qt::ShiftModifier, u"B"_qs);
    EXPECT_EQ(dispatcher.jumpText(0), u"B");
    release(Qt::Key_Control, Qt::ShiftModifier); // not part of the jump modifiers
    EXPECT_EQ(dispatcher.jumpText(0), u"B");
    release(Qt::Key_Shift);
    EXPECT_TRUE(dispatcher.jumpText(0).isEmpty());

    // With Ctrl as the jump modifier, a lone Shift ends it.
    keyMaps.setJumpModifiers(KeyModifier::Ctrl);
    press(Qt::Key_C, Qt::ControlModifier, {});
    EXPECT_EQ(dispatcher.jumpText(0), u"C");
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(dispatcher.jumpText(0).isEmpty());
}

TEST_F(PaneInputRouterTest, TheWheelScrollsOrRunsAFunctionAndTheMiddleButtonGoesUp)
{
    open(left, dir.path() + u"marks/"_qs);
    left.setVisibleLines(3);
    settings.Dir.WheelScroll = 3;
    const PaneScroll scroll = router.wheelTurned(0, Qt::NoModifier, 2);
    EXPECT_EQ(scroll.lines, -6); // away from the user: up
    EXPECT_EQ(left.cursor(), 0);

    const PaneScroll paged = router.wheelTurned(0, Qt::ShiftModifier, -2); // towards: PageDown twice
    EXPECT_EQ(paged.lines, 0);
    EXPECT_EQ(left.cursor(), 2);

    router.middleButtonPressed(0); // MButtonFunc 0: nothing
    EXPECT_EQ(left.path(), dir.path() + u"marks/"_qs);
    settings.Dir.MButtonFunc = 1;
    router.middleButtonPressed(0);
    EXPECT_EQ(left.path(), dir.path());

    // A double click opens the cursor entry with its type's own command;
    // this program has no handler for it here.
    router.entryDoubleClicked(0);
    ASSERT_FALSE(ui.statusTexts.isEmpty());
    EXPECT_TRUE(ui.statusTexts.last().contains(u"Default"));
}
