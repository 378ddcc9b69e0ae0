/*
 * Passes a function code to the handler set for its function number, and shows a message when a
 * frame function has none.
 */
#include "functions/FrameDispatcher.h"

#include "functions/FunctionCatalogue.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vexo;

TEST(FrameDispatcherTest, HandlersRunAndMissingFrameFunctionsSaySo)
{
    QStringList shown;
    FrameDispatcher frame([&](const QString &text) { shown.append(text); });
    QList<FunctionCode> ran;
    // Handlers are set by number without a parameter, yet receive the whole code, here 62 with
    // parameter 5.
    frame.setHandler({61, 62}, [&](FunctionCode code) { ran.append(code); });
    frame.runFrameFunction(makeFunctionCode(62, 5));
    EXPECT_EQ(ran, QList<FunctionCode>{makeFunctionCode(62, 5)});
    EXPECT_TRUE(shown.isEmpty());

    frame.runFrameFunction(135); // Toggle SideView: a frame function without a handler
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(FunctionCatalogue::name(135)));

    // Viewer functions and unmapped keys do nothing here.
    frame.runFrameFunction(0);
    frame.runFrameFunction(47);
    frame.runFrameFunction(makeFunctionCode(200));
    EXPECT_EQ(shown.size(), 1);
}
