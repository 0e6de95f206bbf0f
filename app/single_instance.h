#pragma once
// One Tabulon window per user: a second start (from a file manager's "Open With", say) hands the
// files and folders it was given to the window already open and ends. The two meet on a local
// socket in the user's runtime folder that only the user may connect to.

#include <QObject>
#include <QStringList>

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

    // Where the socket lives.
    QString socketPath() const { return m_path; }

    // Paths as they travel: UTF-8, each ended by a NUL (a path may hold any other character).
    static QByteArray encode(const QStringList &paths);
    static QStringList decode(const QByteArray &bytes);

signals:
    // A later start, with the paths it was given (none: it only asks for the window).
    void pathsReceived(const QStringList &paths);

private:
    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace app
