#pragma once
// One Tabulon window per user: a second start (from a file manager's "Open With", say) hands the
// files and folders it was given to the window already open and ends. The two meet on a local
// socket in a folder only the user can reach ($XDG_RUNTIME_DIR, else a checked folder of mode
// 0700), and each makes sure the other runs as the same user before a byte goes across.

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace app {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `name` tells instances apart in tests; the program uses the default.
    explicit SingleInstance(QString name = QStringLiteral("tabulon"), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `paths` to a running instance; false when none answers (this one is the first).
    bool handOver(const QStringList &paths);
    // Listens for later starts; their paths come out of pathsReceived.
    bool listen();

    // Where the socket lives; empty when no folder only this user can reach was found (this
    // start then neither hands over nor listens: it opens its own window).
    QString socketPath() const { return m_path; }

    // Whether the process at the other end of a connected socket runs as this user; tests put a
    // stand-in here for a peer of another user.
    std::function<bool(qintptr descriptor)> peerCheck;

    // What one start may send: its paths are a few kilobytes, and more is not a Tabulon talking.
    static constexpr qint64 kMaxMessageBytes = qint64(4) << 20;
    // Starts hand over one at a time: a flood of connections is not read past these at once, so
    // what the listener holds stays below kMaxConnections * kMaxMessageBytes.
    static constexpr int kMaxConnections = 4;
    // The connections being read now.
    int connectionsBeingRead() const { return m_connections; }

    // Paths as they travel: their bytes (platform/file_names.h), each ended by a NUL (a path may
    // hold any other byte).
    static QByteArray encode(const QStringList &paths);
    static QStringList decode(const QByteArray &bytes);

signals:
    // A later start, with the paths it was given (none: it only asks for the window).
    void pathsReceived(const QStringList &paths);

private:
    QString m_path;
    QLocalServer *m_server = nullptr;
    int m_connections = 0; // connections being read now
};

} // namespace app
