/*
 * Passes a word list between processes over a local socket as one length-prefixed message and
 * returns a one-character answer. The sending side, handOver, blocks on socket waits and needs no
 * event loop. The receiving side is driven by signals: listen installs the handler,
 * onNewConnection filters by user, and onReadyRead collects bytes until decode finds a whole
 * message. Each connection serves one message and is then closed.
 */
#include "app/InstanceChannel.h"

#include "platform/Environment.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

namespace vexo {

namespace {

constexpr quint32 kMagic = 0x5645584F; // "VEXO"
constexpr qsizetype kMaximumMessage = 1024 * 1024;
constexpr quint32 kMaximumWords = 64;

} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultSocketPath()
{
    // The file name is appended without a separator, so the directory string must bring its own
    // trailing slash.
    const QString runtime = platform::runtimeDirectory();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("CVexoApp.socket");
}

QByteArray InstanceChannel::encode(quint32 kind, const QStringList &words)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kind << quint32(words.size());
        for (const QString &word : words)
            out << word;
    }
    QByteArray message;
    QDataStream header(&message, QIODevice::WriteOnly);
    // The length counts the body only. One word "ab" makes a body of 12 bytes for magic, kind and
    // count plus 8 for the string, so the prefix says 20 and the message has 24 bytes.
    header << quint32(body.size());
    message.append(body);
    return message;
}

std::optional<std::pair<quint32, QStringList>> InstanceChannel::decode(const QByteArray &data, bool *broken)
{
    *broken = false;
    if (data.size() < 4)
        return std::nullopt;
    QDataStream in(data);
    quint32 length = 0;
    in >> length;
    // Checked before waiting for the body, so an oversized length is refused from the first four
    // bytes. It also keeps 4 + length below from overflowing.
    if (length > kMaximumMessage) {
        *broken = true;
        return std::nullopt;
    }
    // Incomplete is not broken: the caller keeps the bytes and tries again when more arrive.
    if (data.size() < qsizetype(4 + length))
        return std::nullopt;
    QDataStream body(data.mid(4, length));
    body.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 kind = 0;
    quint32 count = 0;
    body >> magic >> kind >> count;
    // The count limit bounds the loop below, whatever number the sender wrote.
    if (magic != kMagic || count > kMaximumWords) {
        *broken = true;
        return std::nullopt;
    }
    QStringList words;
    for (quint32 i = 0; i < count; ++i) {
        QString word;
        body >> word;
        words.append(word);
    }
    // Reading past the end does not stop the loop; it only sets the stream status, so a body too
    // short for its count is caught here.
    if (body.status() != QDataStream::Ok) {
        *broken = true;
        return std::nullopt;
    }
    return std::make_pair(kind, words);
}

bool InstanceChannel::listen(const QString &socketPath, Handler handler)
{
    if (socketPath.isEmpty())
        return false;
    // Listening with access options replaces a socket file that exists, so
    // ask first whether an instance answers there; a file nobody answers on
    // is a crashed instance's.
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(300))
            return false;
    }
    QLocalServer::removeServer(socketPath);
    // Set before listening, so that no connection can meet an empty handler.
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::onNewConnection);
    return true;
}

void InstanceChannel::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (platform::peerUserId(socket->socketDescriptor()) != std::int64_t(platform::userId())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before the connect above may bring no further readyRead, so they are
        // handled at once.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceChannel::onReadyRead(QLocalSocket *socket)
{
    // Partial data is kept in a property of the socket, so several connections cannot mix their
    // bytes.
    QByteArray buffered = socket->property("buffer").toByteArray() + socket->readAll();
    bool broken = false;
    const auto message = decode(buffered, &broken);
    if (broken || buffered.size() > kMaximumMessage + 4) {
        socket->abort();
        return;
    }
    if (!message) {
        socket->setProperty("buffer", buffered);
        return;
    }
    const bool known = message->first == Text || message->first == Arguments;
    // An unknown kind or a missing handler is answered "0", so the sender is not left waiting.
    const bool answer = known && m_handler && m_handler(message->first, message->second);
    socket->write(answer ? "1" : "0");
    socket->flush();
    socket->disconnectFromServer();
}

std::optional<bool> InstanceChannel::handOver(const QString &socketPath, const QStringList &words, Kind kind,
                                              int timeoutMs)
{
    if (socketPath.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(encode(kind, words));
    // From here on a failure returns false, not none: an instance was reached but did not confirm.
    // The timeout applies to each wait separately, so the whole call can take longer than
    // timeoutMs.
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(1) == "1";
}

} // namespace vexo
