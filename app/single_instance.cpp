/*
 * Lets a second start pass its paths to a running one over a local socket in a per-user folder.
 * handOver connects, checks the peer with peerCheck, writes the paths as NUL-ended bytes and
 * disconnects. listen serves the socket and emits pathsReceived when a checked connection closes.
 * With no private folder the socket path is empty, and both calls return false. Each connection's
 * bytes and the number of connections read at once are capped.
 */
#include "app/single_instance.h"

#include "platform/file_names.h"
#include "platform/private_folder.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace app {

namespace {

constexpr int kWaitMs = 2000;

QString socketPathFor(const QString &name)
{
    const std::optional<QString> folder = platform::privateRuntimeFolder();
    return folder ? *folder + QStringLiteral("/%1.socket").arg(name) : QString();
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), peerCheck(platform::peerIsThisUser), m_path(socketPathFor(name))
{
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::encode(const QStringList &paths)
{
    QByteArray bytes;
    // Each path gets a NUL after it, so {"a","b"} becomes "a\0b\0". split then yields a trailing
    // empty part, which decode skips.
    for (const QString &path : paths)
        bytes += platform::nameBytes(path) + '\0';
    return bytes;
}

QStringList SingleInstance::decode(const QByteArray &bytes)
{
    QStringList paths;
    for (const QByteArray &part : bytes.split('\0')) {
        if (!part.isEmpty())
            paths << platform::nameFromBytes(part);
    }
    return paths;
}

bool SingleInstance::handOver(const QStringList &paths)
{
    if (m_path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // Nothing goes to a listener of another user: this start then opens its own window.
    if (!peerCheck || !peerCheck(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(encode(paths));
    socket.disconnectFromServer();
    // Waiting for the disconnect gives the written bytes time to leave before the socket is
    // destroyed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

bool SingleInstance::listen()
{
    if (m_path.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    // Only this user may connect: the socket file is the user's own and closed to others.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket left by an instance that ended without removing it: nobody answered on it.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Refused connections are never counted. So m_connections counts only sockets whose
            // disconnected handler will decrement it again.
            if (m_connections >= kMaxConnections || !peerCheck || !peerCheck(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_connections;
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
                *received += socket->readAll();
                if (received->size() > kMaxMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
                --m_connections;
                *received += socket->readAll();
                socket->deleteLater();
                // An oversized message was aborted while being read. Its abort still reaches this
                // handler and frees its place, but nothing is emitted.
                if (received->size() <= kMaxMessageBytes)
                    emit pathsReceived(decode(*received)); // no paths: only bring the window forward
            });
        }
    });
    return true;
}

} // namespace app
