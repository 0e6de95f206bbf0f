#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace app {

namespace {

// A start's paths are a few kilobytes; more is not a Tabulon talking.
constexpr qint64 kMaxMessageBytes = qint64(4) << 20;
constexpr int kWaitMs = 2000;

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_path(runtimeFolder() + QStringLiteral("/%1-%2.socket").arg(name).arg(::getuid()))
{
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::encode(const QStringList &paths)
{
    QByteArray bytes;
    for (const QString &path : paths)
        bytes += path.toUtf8() + '\0';
    return bytes;
}

QStringList SingleInstance::decode(const QByteArray &bytes)
{
    QStringList paths;
    for (const QByteArray &part : bytes.split('\0')) {
        if (!part.isEmpty())
            paths << QString::fromUtf8(part);
    }
    return paths;
}

bool SingleInstance::handOver(const QStringList &paths)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(encode(paths));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

bool SingleInstance::listen()
{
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
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
                *received += socket->readAll();
                if (received->size() > kMaxMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
                *received += socket->readAll();
                socket->deleteLater();
                if (received->size() <= kMaxMessageBytes)
                    emit pathsReceived(decode(*received)); // no paths: only bring the window forward
            });
        }
    });
    return true;
}

} // namespace app
