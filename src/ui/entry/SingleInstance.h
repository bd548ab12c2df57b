#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <map>

class QSocketNotifier;

namespace tappino {

// One running program per user. The first thing a start does is take the program's lock, a file
// locked with flock beside the socket: of starts that race, exactly one gets it, and the lock of a
// copy that has gone (killed, crashed) is free at once, whatever file it left. A later start hands
// its files to the running copy over a local socket in the user's private runtime folder, and ends.
// Either side talks only to a peer of its own user.
class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    static constexpr qint64 maxHandedBytes = 1 << 20;
    enum class Outcome { handedOver, claimed, noAnswer };

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/<app id>.instance"; the temporary folder when there is no runtime folder.
    static QString defaultSocketPath(const QString& appId);
    // Relative paths made absolute against the current folder, as the receiver has another one.
    static QStringList absolutePaths(const QStringList& arguments);
    // The lock file: the socket's path with ".lock" added.
    QString lockPath() const { return m_socketPath + QStringLiteral(".lock"); }

    // Takes the lock without waiting; true when this copy is now the running one (also when it was,
    // and when no lock file can be made at all).
    bool claim();
    bool isClaimed() const { return m_claimed; }

    // Hands the files to a running program in one try; false when none answers. No files asks the
    // running copy to show itself.
    bool handOver(const QStringList& files) const;
    // For a start that did not get the lock: hands the files over as soon as the running copy
    // listens, which may take it a moment after its own start. Should that copy end meanwhile, this
    // one takes the lock (claimed). Gives up after `patience` while the lock stays held and nobody
    // answers (noAnswer).
    Outcome handOverOrClaim(const QStringList& files, std::chrono::milliseconds patience);

    // Becomes the running program's socket (needs the lock); false, with the reason on stderr, when
    // the socket cannot be made.
    bool listen();

  signals:
    // Empty when a later start had no files: it asks for the program's window.
    void filesHandedOver(const QStringList& files);

  private:
    struct Connection {
        QSocketNotifier* notifier = nullptr;
        QByteArray data;
    };

    void acceptConnections();
    void readConnection(int fd);
    void dropConnection(int fd);

    QString m_socketPath;
    int m_lockFd = -1;
    bool m_claimed = false;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    // The socket file this copy made, so that it removes only its own.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    std::map<int, Connection> m_connections;
};

}  // namespace tappino
