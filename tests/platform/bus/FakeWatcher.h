/*
 * Imitates the panel's StatusNotifierWatcher on a named session bus connection of its own,
 * exporting the registration slots, the host signals and three properties. start exports the
 * object and takes the service name; stop gives both up, and the destructor stops it and closes
 * the connection. Tests flip host to send the host registered or unregistered signal, set refuse
 * to make registration fail, and read registered and attempts.
 */
#pragma once

#include "app/platform/linux/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

namespace tappino::test {

// Generous: the suite runs under heavy load; every wait ends as soon as its condition holds.
constexpr int ceilingMs = 30000;

// A stand-in for the panel's StatusNotifierWatcher, on a connection of its own as another process
// would have it.
class FakeWatcher final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

  public:
    FakeWatcher() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-watcher")) {}
    ~FakeWatcher() override {
        stop();
        QDBusConnection::disconnectFromBus("fake-watcher");
    }
    // The && short-circuit asks for the service name only after the object is exported, so a
    // client that sees the name appear finds the object behind it.
    bool start() {
        return m_bus.registerObject(StatusNotifierItem::watcherPath, this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties) &&
               m_bus.registerService(StatusNotifierItem::watcherService);
    }
    // Gives up the name before removing the object, the reverse of start.
    void stop() {
        m_bus.unregisterService(StatusNotifierItem::watcherService);
        m_bus.unregisterObject(StatusNotifierItem::watcherPath);
    }
    // Updates the property and sends the matching signal together, so clients that read it after
    // the signal see the new value.
    void setHost(bool present) {
        host = present;
        QDBusMessage signal = QDBusMessage::createSignal(
            StatusNotifierItem::watcherPath, "org.kde.StatusNotifierWatcher",
            present ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered");
        m_bus.send(signal);
    }

    bool isHostRegistered() const { return host; }
    QStringList items() const { return registered; }
    int protocolVersion() const { return 0; }

    QStringList registered;
    bool host = true;
    bool refuse = false;
    // Counts every registration call, refused ones included.
    int attempts = 0;

  public slots:
    // Counted before the refusal check; a refused call sends AccessDenied and leaves registered as
    // it was.
    void RegisterStatusNotifierItem(const QString& service) {
        ++attempts;
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, "refused");
            return;
        }
        registered.append(service);
    }
    // Accepted and ignored; host presence is set only through setHost.
    void RegisterStatusNotifierHost(const QString&) {}

  private:
    QDBusConnection m_bus;
};

}  // namespace tappino::test
