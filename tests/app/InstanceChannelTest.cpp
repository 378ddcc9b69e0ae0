/*
 * Covers the message format and the live exchange by which a second start hands its words to the
 * running program. Encoding and decoding are tried on byte arrays first, then a receiver listens
 * on a socket in its own thread while the test thread plays the sender. The handler's return value
 * travels back as the sender's answer.
 */
#include "app/InstanceChannel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

using namespace vexo;

TEST(InstanceChannelTest, MessagesFrameTheirWordsAndRefuseGarbage)
{
    const QStringList words{u"-NOTACT"_qs, u"/a b/\"quoted\""_qs, u"caf"_qs + QChar(0xDCE9), QString(), u"日本"_qs};
    const QByteArray message = InstanceChannel::encode(InstanceChannel::Arguments, words);
    bool broken = false;
    const auto decoded = InstanceChannel::decode(message, &broken);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->first, quint32(InstanceChannel::Arguments));
    EXPECT_EQ(decoded->second, words);

    // Decoding has two ways to give no result: a message cut short leaves broken false, since more
    // bytes may still arrive, while a wrong magic or an impossible length sets it, as waiting
    // couldn't help.
    EXPECT_FALSE(InstanceChannel::decode(message.left(message.size() - 1), &broken).has_value());
    EXPECT_FALSE(broken); // only incomplete
    QByteArray garbage = message;
    garbage[6] = 'Z'; // the magic
    EXPECT_FALSE(InstanceChannel::decode(garbage, &broken).has_value());
    EXPECT_TRUE(broken);
    EXPECT_FALSE(InstanceChannel::decode(QByteArray("\xFF\xFF\xFF\xFF", 4), &broken).has_value());
    EXPECT_TRUE(broken);
}

TEST(InstanceChannelTest, TheRunningInstanceTakesTheWordsAndAnswers)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    test::TempDir dir;
    const QString socket = dir.path() + u"CVexoApp.socket"_qs;

    // With nobody listening the result is empty, which differs from false, the answer of an
    // instance that refused.
    EXPECT_FALSE(InstanceChannel::handOver(socket, {u"x"_qs}, InstanceChannel::Arguments, 500).has_value());

    // The receiver runs its own event loop, as the program's UI thread does.
    QThread receiverThread;
    std::atomic<bool> listening{false};
    QStringList received;
    InstanceChannel receiver;
    receiver.moveToThread(&receiverThread);
    // The receiver is the context object and lives in the other thread, so this lambda, and with
    // it listen, runs there. Calling listen from the test thread would tie the socket to the wrong
    // event loop.
    QObject::connect(&receiverThread, &QThread::started, &receiver, [&] {
        listening = receiver.listen(socket, [&](quint32, const QStringList &words) {
            received = words;
            return words.value(0) != u"refuse";
        });
    });
    receiverThread.start();
    while (!listening)
        QThread::msleep(5);

    const QStringList words{u"/a b/"_qs, u"caf"_qs + QChar(0xDCE9)};
    EXPECT_EQ(InstanceChannel::handOver(socket, words), true);
    // Reading received without a lock relies on handOver returning only after the handler's answer
    // has come back.
    EXPECT_EQ(received, words);
    EXPECT_EQ(InstanceChannel::handOver(socket, {u"refuse"_qs}), false);
    EXPECT_EQ(InstanceChannel::handOver(socket, {}), true); // only activates

    // A second receiver cannot take the place of a live one.
    InstanceChannel second;
    EXPECT_FALSE(second.listen(socket, [](quint32, const QStringList &) { return true; }));

    // The thread must have ended before the locals go, because destroying a running QThread aborts
    // the program.
    receiverThread.quit();
    receiverThread.wait();
}
