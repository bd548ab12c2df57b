#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tappino {

// Tells whether key-downs may be heard: only while this process's login session is the active one
// on its seat and is not locked. Event devices report keys whatever session is in front, and
// XInput2 raw events pass a screen locker's keyboard grab, so without this the keys of another
// user's session, of the lock screen and of its password prompt would sound. Follows the
// session's Active and LockedHint properties on the system bus. Outside a login session (a user
// service) it follows the user's display session. With no system bus or no session to follow, it
// stays open and logs why.
class LogindGate : public QObject {
    Q_OBJECT

  public:
    explicit LogindGate(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Finds the session and reads its properties; then follows their changes.
    void start();
    bool isOpen() const { return m_active && !m_locked; }
    bool isActive() const { return m_active; }
    bool isLocked() const { return m_locked; }

  private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

  private:
    QString findSession() const;
    QString displaySessionOfUser() const;
    bool readFlag(const QString& name, bool fallback) const;

    QDBusConnection m_bus;
    QString m_sessionPath;
    bool m_active = true;
    bool m_locked = false;
};

}  // namespace tappino
