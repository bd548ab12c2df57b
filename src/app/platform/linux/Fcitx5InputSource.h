#pragma once

#include "app/platform/InputSource.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace tappino {

// The current input method of a running Fcitx5, which announces no switch: it is asked each time,
// with a short time-out, and the last answer serves when it does not answer in time.
class Fcitx5InputSource : public QObject {
    Q_OBJECT

  public:
    static constexpr int callTimeoutMs = 50;

    explicit Fcitx5InputSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Asks the service once; false when it does not answer.
    bool connectToDaemon();
    void disconnectFromDaemon();
    bool isConnected() const { return m_connected; }

    // Asks for the current input method now. None while it has never named one (no window with an
    // input context has had the focus yet); the last one named while the focused window has none.
    std::optional<InputSourceInfo> current();

    // Run when the service has gone away.
    std::function<void()> onLost;

  private Q_SLOTS:
    void refreshNames();

  private:
    std::string nameOf(const QString& uniqueName);
    void loadNames(int timeoutMs);

    QDBusConnection m_bus;
    bool m_connected = false;
    std::optional<InputSourceInfo> m_last;
    QHash<QString, QString> m_names;
};

}  // namespace tappino
