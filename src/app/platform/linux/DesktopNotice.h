#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace tappino {

// A message to the user through the desktop's notification server (org.freedesktop.Notifications
// on the session bus), where one runs, and the way to take it back. Nothing waits for the server:
// its answer (the message's number) comes through the event loop, and without a server nothing is
// shown. Main thread.
class DesktopNotice final : public QObject {
  public:
    explicit DesktopNotice(QString appId, QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);

    // Shows the message; a later one takes the place of the one before.
    void send(const QString& title, const QString& body);
    // Closes the message sent, now or as soon as the server has told its number.
    void withdraw();

  private:
    void close();

    QString m_appId;
    QDBusConnection m_bus;
    // The server's number for the message shown; none before its answer.
    std::optional<uint> m_id;
    bool m_withdrawn = false;
};

}  // namespace tappino
