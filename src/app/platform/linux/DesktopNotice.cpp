#include "app/platform/linux/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tappino {

void DesktopNotice::send(const QString& appId, const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appId}};
    call << QStringLiteral("Tappino") << 0u << appId << title << body << QStringList() << hints << -1;
    bus.call(call, QDBus::NoBlock);
}

}  // namespace tappino
