// A client of a real Fcitx5 for the tests run by run-fcitx5.sh, and the daemon stopped as if hung.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <csignal>

namespace tappino::test {

inline const QString kFcitx5Service = QStringLiteral("org.fcitx.Fcitx5");

// A client window with an input context: without a focused context Fcitx5 names no input method.
class FocusedClient {
  public:
    FocusedClient()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"))) {
        auto create = QDBusMessage::createMethodCall(
            kFcitx5Service, QStringLiteral("/org/freedesktop/portal/inputmethod"),
            QStringLiteral("org.fcitx.Fcitx.InputMethod1"), QStringLiteral("CreateInputContext"));
        using Pairs = QList<std::pair<QString, QString>>;
        qDBusRegisterMetaType<std::pair<QString, QString>>();
        qDBusRegisterMetaType<Pairs>();
        create << QVariant::fromValue(Pairs{{QStringLiteral("program"), QStringLiteral("input_live_tests")}});
        const QDBusMessage reply = m_bus.call(create);
        if (reply.type() == QDBusMessage::ReplyMessage)
            m_context = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
        call(QStringLiteral("FocusIn"));
    }
    ~FocusedClient() { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    bool ok() const { return !m_context.isEmpty(); }
    // Controller methods: Activate, Deactivate, SetCurrentIM...
    void control(const QString& method, const QVariantList& arguments = {}) {
        auto msg = QDBusMessage::createMethodCall(kFcitx5Service, QStringLiteral("/controller"),
                                                  QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
        msg.setArguments(arguments);
        m_bus.call(msg);
    }

  private:
    void call(const QString& method) {
        m_bus.call(QDBusMessage::createMethodCall(kFcitx5Service, m_context,
                                                  QStringLiteral("org.fcitx.Fcitx.InputContext1"), method));
    }

    QDBusConnection m_bus;
    QString m_context;
};

// Stops the daemon as if it hung, and lets it go on however the test ends.
class StoppedDaemon {
  public:
    StoppedDaemon() {
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid(kFcitx5Service).value();
        m_pid = static_cast<pid_t>(pid);
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    ~StoppedDaemon() { resume(); }
    bool ok() const { return m_pid > 0; }
    void resume() {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

  private:
    pid_t m_pid = 0;
};

}  // namespace tappino::test
