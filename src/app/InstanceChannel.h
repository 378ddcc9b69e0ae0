#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vexo {

// Hands the command line of a new process to the one already running: a
// local socket in the user's runtime folder, open to this user only; a
// connection from another user is dropped unanswered. A message carries
// the arguments as UTF-16 (kind 2) or one line of text (kind 1); the
// receiver answers whether it took it. UI thread.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum Kind : quint32 { Text = 1, Arguments = 2 };

    // handler gets the kind and the words (a Text message arrives as one
    // word) and returns the answer to send.
    using Handler = std::function<bool(quint32 kind, const QStringList &words)>;

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path for this user ("" when there is no private runtime
    // folder).
    static QString defaultSocketPath();

    // Starts listening; a socket left by a crashed instance is replaced.
    // False when another instance listens already or the path is unusable.
    bool listen(const QString &socketPath, Handler handler);

    // Sends the words to the instance listening at socketPath. None when
    // nobody listens; else the receiver's answer.
    static std::optional<bool> handOver(const QString &socketPath, const QStringList &words,
                                        Kind kind = Arguments, int timeoutMs = 3000);

    // Message framing, shared by both ends (tests).
    static QByteArray encode(quint32 kind, const QStringList &words);
    // None while the data is incomplete or malformed (malformed sets
    // *broken).
    static std::optional<std::pair<quint32, QStringList>> decode(const QByteArray &data, bool *broken);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    Handler m_handler;
};

} // namespace vexo
