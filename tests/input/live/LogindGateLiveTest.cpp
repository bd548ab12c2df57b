// Run by run-logind.sh: a stand-in for logind on a private session bus speaks the real interface.
#include "app/platform/linux/LogindGate.h"

#include "input/InputTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace tappino {
namespace {

const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// Answers from a thread of its own, as the gate's calls block the main thread.
class FakeLogind : public QDBusVirtualObject {
  public:
    std::atomic<bool> active = true;
    bool knowsPid = true;     // GetSessionByPID finds our process
    QString sessionId = "2";  // the id GetSession answers to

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
        else if (member == QLatin1String("Get") && message.path() == kSessionPath &&
                 message.arguments().value(1).toString() == QLatin1String("Active"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(active.load())));
        else
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSuchSession"), member);
        connection.send(reply);
        return true;
    }

    // Announces a new value, or only that the value changed, as logind may.
    void setActive(bool value, bool withValue = true) {
        active = value;
        auto signal =
            QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        QStringList invalidated;
        if (withValue)
            changed.insert(QStringLiteral("Active"), value);
        else
            invalidated << QStringLiteral("Active");
        signal << kSession << changed << invalidated;
        m_bus.send(signal);
    }

  private:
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

TEST(LogindGate, FollowsTheActivePropertyOfOurSession) {
    FakeLogindThread logind;
    logind.start();
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_TRUE(gate.isActive());

    logind->setActive(false);
    ASSERT_TRUE(test::waitUntil([&] { return !gate.isActive(); }));
    logind->setActive(true, /*withValue=*/false);
    ASSERT_TRUE(test::waitUntil([&] { return gate.isActive(); }));
}

TEST(LogindGate, StartsClosedWhenAnotherSessionIsInFront) {
    FakeLogindThread logind;
    logind->active = false;
    logind.start();
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isActive());
}

TEST(LogindGate, FindsTheSessionByItsIdWhenOurProcessIsOutsideIt) {
    FakeLogindThread logind;
    logind->knowsPid = false;
    logind->active = false;
    logind.start();
    qputenv("XDG_SESSION_ID", "2");
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_FALSE(gate.isActive());

    qputenv("XDG_SESSION_ID", "7");
    LogindGate unknown(QDBusConnection::sessionBus());
    unknown.start();
    EXPECT_TRUE(unknown.isActive()) << "no session to follow: keys are delivered";
    qunsetenv("XDG_SESSION_ID");
}

TEST(LogindGate, StaysOpenWithoutLogind) {
    LogindGate gate(QDBusConnection::sessionBus());
    gate.start();
    EXPECT_TRUE(gate.isActive());
}

}  // namespace
}  // namespace tappino
