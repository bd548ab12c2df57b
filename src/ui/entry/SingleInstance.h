#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tappino {

// One running program per user: a later start hands its files to the running one over a local
// socket in the user's private runtime folder, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    static constexpr qint64 maxHandedBytes = 1 << 20;

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // "<runtime folder>/<app id>.instance"; the temporary folder when there is no runtime folder.
    static QString defaultSocketPath(const QString& appId);
    // Relative paths made absolute against the current folder, as the receiver has another one.
    static QStringList absolutePaths(const QStringList& arguments);

    // Hands the files to a running program; false when none answers.
    bool handOver(const QStringList& files) const;
    // Becomes the running program; false (with the reason on stderr) when the socket cannot be made.
    bool listen();

  signals:
    void filesHandedOver(const QStringList& files);

  private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer m_server;
};

}  // namespace tappino
