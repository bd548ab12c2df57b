#include "app/platform/linux/PortalReduceMotion.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace tappino {
namespace {

// A stand-in for the desktop portal's settings on the private session bus of the test run.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
  public:
    bool animations = false;

  public slots:
    // The real portal answers with a variant inside a variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group == "org.gnome.desktop.interface" && key == "enable-animations")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
        sendErrorReply("org.freedesktop.portal.Error.NotFound", "no such key");
        return {};
    }
};

TEST(PortalReduceMotionTest, FollowsThePortalAndItsChanges) {
    // The portal has a connection of its own, as a separate process would.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal");
    ASSERT_TRUE(bus.isConnected()) << "needs the session bus of run-x11-tests.sh";
    FakePortal portal;
    ASSERT_TRUE(
        bus.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.portal.Desktop"));

    PortalReduceMotion reduce(QDBusConnection::sessionBus(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, 3000));

    auto change = [&](const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    };
    change("org.gnome.desktop.interface", "enable-animations", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reduce.reduceMotion(); }, 3000));
    change("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, 3000));
    change("org.kde.kdeglobals.KDE", "AnimationDurationFactor", QStringLiteral("fast"));  // not a number
    change("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reduce.reduceMotion(); }, 3000));

    bus.unregisterService("org.freedesktop.portal.Desktop");
    bus.unregisterObject("/org/freedesktop/portal/desktop");
    QDBusConnection::disconnectFromBus("fake-portal");
}

TEST(PortalReduceMotionTest, NoPortalMeansNoWish) {
    PortalReduceMotion reduce(QDBusConnection::sessionBus(), false);
    QTest::qWait(200);
    EXPECT_FALSE(reduce.reduceMotion());
}

}  // namespace
}  // namespace tappino

#include "PortalReduceMotionTest.moc"
