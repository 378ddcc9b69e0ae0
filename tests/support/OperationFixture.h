/*
 * Gives tests of file operations two panes over real temporary folders, a channel that collects
 * the log and a UI that answers from scripts. A test fills the folders, calls readPanes(), marks
 * entries or places the cursor, queues answers in ui and runs an operation with services.
 * Afterwards it can look at the folders, at what the UI was asked and at logLines(). The services
 * point at the fixture's own channel and UI, so an operation must be finished before the fixture
 * goes.
 */
#pragma once

#include "fileops/OperationChannel.h"
#include "fileops/OperationServices.h"
#include "fileops/OperationUi.h"
#include "pane/CDirView.h"
#include "pane/DriveSlotTable.h"
#include "pane/HistoryStore.h"
#include "pane/ReadRunner.h"
#include "platform/FileName.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <functional>

#include <sys/stat.h>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vexo::test {

// Does nothing when an application exists already. The one made here is not deleted and lasts
// until the process ends; argc and argv are static because QApplication needs them to stay valid
// for its whole life.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vexo_fileops_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// Answers an operation's questions from scripts and keeps what was asked.
// Unscripted questions get the cautious answer. Checks that every question
// arrives on the UI thread.
class ScriptedUi : public OperationUi {
public:
    // The queues are used up from the front, one entry for each question.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<SameNameAnswer> sameNameAnswers;
    // Not a queue: the same answer is given to each destination question, and an unset one is
    // returned as no answer.
    std::optional<DestinationAnswer> destinationAnswer;
    std::optional<QString> newName;
    std::deque<NameAnswer> renameAnswers;          // unscripted: Cancel
    std::deque<std::optional<QString>> directoryNames;
    std::optional<AttributeAnswer> attributeAnswer; // none: Cancel
    // These lists keep the requests in the order they came. askNewName() and askDirectoryName()
    // add nothing to them.
    QList<NameRequest> nameRequests;
    QList<AttributeRequest> attributeRequests;
    QList<MessageRequest> messages;
    QList<SameNameQuestion> questions;
    QList<DestinationRequest> destinationRequests;
    std::function<void()> onSameName; // runs as the dialog would show
    // A flag and not an assertion, so a test has to look at it after the operation. Once set, it
    // stays set.
    bool offUiThread = false;

    MessageAnswer showMessage(const MessageRequest &request) override
    {
        noteThread();
        messages.append(request);
        // With no script left, a box that has just an OK button gets Ok and other boxes get
        // Cancel.
        if (messageAnswers.empty())
            return request.buttons == MessageRequest::Buttons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        const MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    SameNameAnswer askSameName(const SameNameQuestion &question) override
    {
        noteThread();
        questions.append(question);
        // The hook runs before the queue is looked at, so it can change the files in question or
        // even add the answer that is used next.
        if (onSameName)
            onSameName();
        if (sameNameAnswers.empty())
            return {};
        const SameNameAnswer answer = sameNameAnswers.front();
        sameNameAnswers.pop_front();
        return answer;
    }
    std::optional<DestinationAnswer> askDestination(const DestinationRequest &request) override
    {
        noteThread();
        destinationRequests.append(request);
        return destinationAnswer;
    }
    std::optional<QString> askNewName(const NameRequest &) override
    {
        noteThread();
        return newName;
    }
    NameAnswer askRename(const NameRequest &request) override
    {
        noteThread();
        nameRequests.append(request);
        if (renameAnswers.empty())
            return {};
        const NameAnswer answer = renameAnswers.front();
        renameAnswers.pop_front();
        return answer;
    }
    std::optional<QString> askDirectoryName() override
    {
        noteThread();
        if (directoryNames.empty())
            return std::nullopt;
        const std::optional<QString> name = directoryNames.front();
        directoryNames.pop_front();
        return name;
    }
    std::optional<AttributeAnswer> askAttributes(const AttributeRequest &request) override
    {
        noteThread();
        attributeRequests.append(request);
        return attributeAnswer;
    }
    // The texts of the message boxes shown so far.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageRequest &message : messages)
            texts.append(message.text);
        return texts;
    }

private:
    void noteThread()
    {
        // Without an application there is no UI thread to compare with, so nothing is noted.
        if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
            offUiThread = true;
    }
};

// Two panes over real folders (pane 0 on left/, pane 1 on right/), the
// services of an operation with a scripted UI, and the log as lines.
class OperationFixture : public ::testing::Test {
protected:
    // The panes are linked to each other in the body, once both exist. The order in which members
    // are built comes from their declarations below, not from this list.
    OperationFixture()
        : paneServices{settings, history, driveSlots, runner, {}},
          left(0, paneServices),
          right(1, paneServices),
          services{settings, &channel, &ui, nullptr, {}, {}}
    {
        ensureApplication();
        // Reading from an empty IniFile keeps settings stored on the machine out of the tests.
        settings.read(IniFile());
        left.setOtherPane(&right);
        right.setOtherPane(&left);
        dir.makeFolder("left");
        dir.makeFolder("right");
        // An operation asks for a reread through this callback, which refreshes the pane directly
        // in the caller.
        services.reread = [](CDirView &pane) { (void)pane.refresh(); };
    }

    QString leftPath() const { return dir.path() + QStringLiteral("left/"); }
    QString rightPath() const { return dir.path() + QStringLiteral("right/"); }

    // Call this after filling the folders, as files made later are not listed until a pane is
    // reread. A failed ASSERT leaves just this helper, not the test that called it.
    void readPanes()
    {
        ASSERT_TRUE(left.changeDirectory(leftPath(), QStringLiteral("*.*"), {.force = true}).changed);
        ASSERT_TRUE(right.changeDirectory(rightPath(), QStringLiteral("*.*"), {.force = true}).changed);
    }
    // Marks exactly names (the count and total follow).
    static void markOnly(CDirView &pane, const QStringList &names)
    {
        // The pane must have been read before. A name that is not listed stops the marking with a
        // failure, and the names ahead of it stay marked.
        pane.clearMarks();
        for (const QString &name : names) {
            const int index = pane.entries().indexOfName(name);
            ASSERT_GE(index, 0) << name.toStdString();
            pane.markEntry(index, CDirView::MarkMode::Set);
        }
    }
    static QStringList markedNames(const CDirView &pane) { return pane.markedNames(); }
    static void cursorTo(CDirView &pane, const QString &name)
    {
        ASSERT_TRUE(pane.setCursorToName(name)) << name.toStdString();
    }

    // The log as its lines, continuations joined, from everything the
    // channel took since the last call.
    QStringList logLines()
    {
        // take() hands over what is new, while m_lines keeps the earlier lines, so each call
        // returns the whole log so far. A line "a", a continuation "b" and a line "c" give "ab"
        // and "c". A continuation may also extend a line from an earlier call; with no line before
        // it, it is dropped.
        const OperationChannel::Batch batch = channel.take();
        for (const OperationChannel::Command &command : batch.commands) {
            if (command.kind == OperationChannel::Command::Kind::Line)
                m_lines.append(command.text);
            else if (command.kind == OperationChannel::Command::Kind::Continuation && !m_lines.isEmpty())
                m_lines.last() += command.text;
        }
        return m_lines;
    }

    QString inLeft(const QString &name) const { return leftPath() + name; }
    // Whether an item (a dangling link too) is there.
    static bool exists(const QString &path)
    {
        // stat() would follow the link and fail when its target is gone, while lstat() looks at
        // the link itself.
        struct stat st;
        return ::lstat(platform::encodeFileName(path).constData(), &st) == 0;
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // The marker text keeps a file that cannot be opened from being taken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse. The panes come after the objects they are given, and services comes after the
    // channel and ui whose addresses it holds. With dir at the top, the folders are removed after
    // the panes are gone.
    TempDir dir;
    AppSettings settings;
    HistoryStore history;
    DriveSlotTable driveSlots;
    InlineReadRunner runner;
    PaneServices paneServices;
    CDirView left;
    CDirView right;
    OperationChannel channel;
    ScriptedUi ui;
    OperationServices services;

private:
    QStringList m_lines;
};

} // namespace vexo::test
