#include "ui/entry/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstdio>

namespace tappino {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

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

bool SingleInstance::listen() {
    // A socket left by a program that crashed would block the name.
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
