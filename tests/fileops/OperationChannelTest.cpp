#include "fileops/OperationChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vexo;

namespace {

using Kind = OperationChannel::Command::Kind;

} // namespace

TEST(OperationChannelTest, CommandsArriveInCallOrderWithOneWakeUpPerBatch)
{
    OperationChannel channel;
    std::atomic<int> wakeUps{0};
    channel.setWakeUp([&] { ++wakeUps; });
    std::thread worker([&] {
        channel.beginLogSession();
        for (int i = 0; i < 1000; ++i) {
            channel.appendLog(QString::number(i), true);
            channel.appendLog(QStringLiteral(" ... Copied"), false);
        }
        channel.endLogSession();
        channel.showPrompt(true);
    });
    worker.join();
    // Nothing was taken meanwhile: the UI thread was woken once.
    EXPECT_EQ(wakeUps.load(), 1);

    const OperationChannel::Batch batch = channel.take();
    ASSERT_EQ(batch.commands.size(), 2003);
    EXPECT_EQ(batch.commands.first().kind, Kind::BeginSession);
    EXPECT_EQ(batch.commands[1].kind, Kind::Line);
    EXPECT_EQ(batch.commands[1].text, QStringLiteral("0"));
    EXPECT_EQ(batch.commands[2].kind, Kind::Continuation);
    EXPECT_EQ(batch.commands[1999].text, QStringLiteral("999"));
    EXPECT_EQ(batch.commands[2001].kind, Kind::EndSession);
    EXPECT_EQ(batch.commands[2002].kind, Kind::Prompt);
    EXPECT_TRUE(batch.commands[2002].suppress);

    // Once taken, the next command wakes the UI thread again.
    channel.appendLog(QStringLiteral("again"), true);
    EXPECT_EQ(wakeUps.load(), 2);
    EXPECT_EQ(channel.take().commands.size(), 1);
}

TEST(OperationChannelTest, WritersAndADrainingThreadLoseNothing)
{
    OperationChannel channel;
    std::atomic<bool> pending{false};
    channel.setWakeUp([&] { pending = true; });
    constexpr int kLines = 20000;
    std::atomic<int> writersDone{0};
    auto write = [&](QChar tag) {
        for (int i = 0; i < kLines; ++i)
            channel.appendLog(QString(tag) + QString::number(i), true);
        ++writersDone;
    };
    std::thread first(write, QLatin1Char('a'));
    std::thread second(write, QLatin1Char('b'));
    // The UI thread's part: drain whenever woken, until both writers ended
    // and nothing is left.
    std::array<int, 2> next{0, 0};
    bool ordered = true;
    int taken = 0;
    while (writersDone < 2 || pending.exchange(false)) {
        pending = false;
        for (const OperationChannel::Command &command : channel.take().commands) {
            const int writer = command.text.front() == QLatin1Char('a') ? 0 : 1;
            ordered = ordered && command.text.mid(1).toInt() == next[size_t(writer)];
            ++next[size_t(writer)];
            ++taken;
        }
    }
    first.join();
    second.join();
    taken += int(channel.take().commands.size());
    EXPECT_TRUE(ordered);
    EXPECT_EQ(taken, 2 * kLines);
}

TEST(OperationChannelTest, ProgressKeepsTheLatestAndCancelIsSeenAtOnce)
{
    OperationChannel channel;
    // Coalesced: a file that started and moved on arrives as one report.
    EXPECT_TRUE(channel.reportProgress(1000, 0, 0));
    EXPECT_TRUE(channel.reportProgress(1000, 300, 0));
    EXPECT_TRUE(channel.reportProgress(1000, 600, 0));
    std::optional<OperationChannel::Progress> progress = channel.take().progress;
    ASSERT_TRUE(progress.has_value());
    EXPECT_TRUE(progress->fileStarted);
    EXPECT_EQ(progress->total, 1000);
    EXPECT_EQ(progress->done, 600);
    // Later reports of the same file are not a new start.
    channel.reportProgress(1000, 900, 0);
    progress = channel.take().progress;
    ASSERT_TRUE(progress.has_value());
    EXPECT_FALSE(progress->fileStarted);
    EXPECT_EQ(progress->done, 900);
    EXPECT_FALSE(channel.take().progress.has_value());

    // The button's cancel reaches the worker's next check; a new session
    // forgets it before the UI thread has even seen the session start.
    channel.requestCancel();
    EXPECT_TRUE(channel.isCancelRequested());
    EXPECT_FALSE(channel.reportProgress(1000, 950, 0));
    channel.beginLogSession();
    EXPECT_FALSE(channel.isCancelRequested());
    EXPECT_EQ(channel.sessionFlags(), SessionFlag::EscapeCancels);
}
