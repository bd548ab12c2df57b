#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tappino {

// Tells whether this process's login session is the active one on its seat. Event devices report
// keys whatever session is in front, so key-downs of another user's session must not reach us.
// Follows the session's Active property on the system bus; with no system bus or no session to
// follow, it stays open (keys are delivered) and logs why.
class LogindGate : public QObject {
    Q_OBJECT

  public:
    explicit LogindGate(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Finds the session and reads its Active property; then follows its changes.
    void start();
    bool isActive() const { return m_active; }

  private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

  private:
    QString findSession() const;
    void readActive();

    QDBusConnection m_bus;
    QString m_sessionPath;
    bool m_active = true;
};

}  // namespace tappino
