#include "ui/entry/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tappino {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    m_server.close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::defaultSocketPath(const QString& appId) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/") + appId + QStringLiteral(".instance");
}

QStringList SingleInstance::absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        paths.append(QFileInfo(argument).absoluteFilePath());
    return paths;
}

bool SingleInstance::claim() {
    if (m_claimed)
        return true;
    const QByteArray path = QFile::encodeName(lockPath());
    // Non-blocking, so that whatever sits at that name cannot stop the start.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a place for the lock the program still runs, as the only copy it can know of.
        std::fprintf(stderr, "Tappino: cannot open the lock %s: %s\n", path.constData(),
                     std::strerror(errno));
        m_claimed = true;
        return true;
    }
    // The kernel drops the lock with its last holder, so nothing stale can outlive a copy.
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    m_claimed = true;
    return true;
}

bool SingleInstance::handOver(const QStringList& files) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(files.join(QLatin1Char('\n')).toUtf8());
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

SingleInstance::Outcome SingleInstance::handOverOrClaim(const QStringList& files,
                                                        std::chrono::milliseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (handOver(files))
            return Outcome::handedOver;
        if (claim())
            return Outcome::claimed;
        if (std::chrono::steady_clock::now() >= giveUp)
            return Outcome::noAnswer;
        // The running copy holds the lock but does not listen yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool SingleInstance::listen() {
    // A socket left by a copy that is gone would block the name; with the lock held, none runs.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath)) {
        std::fprintf(stderr, "Tappino: cannot listen on %s: %s\n", qUtf8Printable(m_socketPath),
                     qUtf8Printable(m_server.errorString()));
        return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            const QByteArray data = socket->readAll();
            socket->deleteLater();
            if (data.size() <= maxHandedBytes)
                emit filesHandedOver(QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        });
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > maxHandedBytes)
                socket->abort();
        });
    }
}

}  // namespace tappino
