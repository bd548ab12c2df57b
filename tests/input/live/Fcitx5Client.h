// A client of a real Fcitx5 for the tests run by run-fcitx5.sh, and the daemon stopped as if hung.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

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

// Counts the questions for the current input method that cross the bus, as the bus sees them. Between
// two marks is exactly what was sent in between: each mark is a call of our own that the monitor must
// show before the count is read, so no wait on the clock decides what "nothing was asked" means.
class CurrentInputMethodCalls {
  public:
    CurrentInputMethodCalls() {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        m_monitor.setProcessEnvironment(environment);
        m_monitor.start(
            QStringLiteral("dbus-monitor"),
            {QStringLiteral("--session"), QStringLiteral("type='method_call',member='CurrentInputMethod'"),
             QStringLiteral("type='method_call',member='GetId'")});
        m_ready = m_monitor.waitForStarted(30000) && mark();
    }
    ~CurrentInputMethodCalls() {
        m_monitor.kill();
        m_monitor.waitForFinished(30000);
    }
    bool ok() const { return m_ready; }

    // The questions seen since the last mark; -1 when the monitor stopped showing calls.
    int sinceLastMark() {
        const qsizetype from = m_seen.size();
        if (!mark())
            return -1;
        return static_cast<int>(m_seen.mid(from, m_lastMark - from).count("member=CurrentInputMethod"));
    }

  private:
    // Sends a call of our own until the monitor shows it (the first may come before it listens).
    bool mark() {
        const qsizetype marksBefore = m_seen.count("member=GetId");
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
            m_monitor.waitForReadyRead(200);
            m_seen += m_monitor.readAllStandardOutput();
            if (m_seen.count("member=GetId") > marksBefore) {
                m_lastMark = m_seen.lastIndexOf("member=GetId");
                return true;
            }
        }
        return false;
    }

    QProcess m_monitor;
    QByteArray m_seen;
    qsizetype m_lastMark = 0;
    bool m_ready = false;
};

}  // namespace tappino::test
