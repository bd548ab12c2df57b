#pragma once

#include "app/platform/InputSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace tappino {

// The current input method of a running Fcitx5, which announces no switch: it is asked each time,
// with a short time-out. Once it misses that time-out (a hung or busy daemon), the last answer
// serves without asking, and one question waits in the background until the daemon answers: a read
// never blocks longer than one short call.
class Fcitx5InputSource : public QObject {
    Q_OBJECT

  public:
    static constexpr int callTimeoutMs = 50;
    // How long the background question waits before it is asked again.
    static constexpr int stalledRetryMs = 2000;

    explicit Fcitx5InputSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Asks the service once; false when it does not answer.
    bool connectToDaemon();
    void disconnectFromDaemon();
    bool isConnected() const { return m_connected; }

    // Asks for the current input method now. None while it has never named one (no window with an
    // input context has had the focus yet); the last one named while the focused window has none.
    std::optional<InputSourceInfo> current();

    // The question for the current input method's id, for any thread to ask.
    static QDBusMessage currentInputMethodCall();

    // Takes an input method that another thread's question found current, as if read here: the last
    // one named, with its name. None while not connected.
    std::optional<InputSourceInfo> takeSeen(const std::string& id);

    // True from a missed time-out until the daemon answers again: reads then ask nothing.
    bool isStalled() const { return m_stalled; }

    // Run when the service has gone away.
    std::function<void()> onLost;

  private Q_SLOTS:
    void refreshNames();

  private:
    std::string nameOf(const QString& uniqueName);
    void loadNames(int timeoutMs);
    void loadNamesLater();
    void takeNames(const QDBusMessage& reply);
    void take(const QString& id);
    void lose();
    void askInBackground();

    QDBusConnection m_bus;
    bool m_connected = false;
    bool m_stalled = false;
    bool m_loadingNames = false;
    // Replies of questions asked before a reconnection are ignored.
    quint64 m_generation = 0;
    std::optional<InputSourceInfo> m_last;
    QHash<QString, QString> m_names;
};

}  // namespace tappino
