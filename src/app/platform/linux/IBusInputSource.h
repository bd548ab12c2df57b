#pragma once

#include "app/platform/InputSource.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

namespace tappino {

// The global engine of a running IBus daemon, read over the daemon's own bus and followed through
// its change signal, so that reading it per key press costs nothing.
class IBusInputSource : public QObject {
    Q_OBJECT

  public:
    explicit IBusInputSource(QObject* parent = nullptr);
    ~IBusInputSource() override;

    // Connects to the daemon's bus and reads the global engine; false when no daemon answers.
    bool connectToDaemon();
    void disconnectFromDaemon();
    // False once the daemon's bus has gone away.
    bool isConnected() const;

    // The engine's name and long name; none before the daemon has a global engine.
    std::optional<InputSourceInfo> current() const { return m_current; }

    // Run after the global engine changed, and when the daemon goes away.
    std::function<void()> onChanged;
    std::function<void()> onLost;

  private Q_SLOTS:
    void onGlobalEngineChanged(const QString& name);
    void onDisconnected();

  private:
    void readGlobalEngine();

    QString m_connectionName;
    // Held while connected, so that a read per key press needs no lookup by name.
    std::optional<QDBusConnection> m_bus;
    std::optional<InputSourceInfo> m_current;
};

}  // namespace tappino
