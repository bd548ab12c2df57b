#pragma once

// A stand-in for logind on the session bus, speaking the parts of the real interface the gate uses.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>

#include <unistd.h>

namespace tappino::test {

inline const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
inline const QString kUserPath = QStringLiteral("/org/freedesktop/login1/user/_1000");
inline const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// Answers from a thread of its own, as the gate's calls block the main thread.
class FakeLogind : public QDBusVirtualObject {
  public:
    std::atomic<bool> active = true;
    std::atomic<bool> locked = false;
    bool knowsPid = true;           // GetSessionByPID finds our process
    QString sessionId = "2";        // the id GetSession answers to
    bool hasDisplaySession = true;  // the user's Display property names that session

    FakeLogind()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("logind"))) {
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this,
                                    QDBusConnection::VirtualObjectRegisterOption::SubPath);
        m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogind() override {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        QDBusMessage reply;
        if (member == QLatin1String("GetSessionByPID") && knowsPid)
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath)));
        else if (member == QLatin1String("GetSession") &&
                 message.arguments().value(0).toString() == sessionId)
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath)));
        else if (member == QLatin1String("GetUser") && message.arguments().value(0).toUInt() == ::getuid())
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(kUserPath)));
        else if (member == QLatin1String("Get") && message.path() == kSessionPath &&
                 message.arguments().value(1).toString() == QLatin1String("Active"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(active.load())));
        else if (member == QLatin1String("Get") && message.path() == kSessionPath &&
                 message.arguments().value(1).toString() == QLatin1String("LockedHint"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(locked.load())));
        else if (member == QLatin1String("Get") && message.path() == kUserPath &&
                 message.arguments().value(1).toString() == QLatin1String("Display"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(display()))));
        else
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSuchSession"), member);
        connection.send(reply);
        return true;
    }

    // Announces a new value, or only that the value changed, as logind may.
    void setActive(bool value, bool withValue = true) {
        active = value;
        announce(QStringLiteral("Active"), value, withValue);
    }
    void setLocked(bool value, bool withValue = true) {
        locked = value;
        announce(QStringLiteral("LockedHint"), value, withValue);
    }

    void prepareForSleep(bool sleeping) {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                 QStringLiteral("org.freedesktop.login1.Manager"),
                                                 QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }

  private:
    // The user's graphical session as logind names it: (id, path), or ("", "/") for none.
    QDBusArgument display() const {
        QDBusArgument arg;
        arg.beginStructure();
        if (hasDisplaySession)
            arg << sessionId << QDBusObjectPath(kSessionPath);
        else
            arg << QString() << QDBusObjectPath(QStringLiteral("/"));
        arg.endStructure();
        return arg;
    }

    void announce(const QString& name, bool value, bool withValue) {
        auto signal =
            QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        QStringList invalidated;
        if (withValue)
            changed.insert(name, value);
        else
            invalidated << name;
        signal << kSession << changed << invalidated;
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
};

class FakeLogindThread {
  public:
    FakeLogindThread() { m_fake->moveToThread(&m_thread); }
    ~FakeLogindThread() {
        m_thread.quit();
        m_thread.wait();
        delete m_fake;
    }
    void start() { m_thread.start(); }
    FakeLogind* operator->() { return m_fake; }

  private:
    QThread m_thread;
    FakeLogind* m_fake = new FakeLogind;
};

}  // namespace tappino::test
