#include "app/platform/linux/PortalAppearance.h"
#include "app/platform/linux/PortalReduceMotion.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <utility>

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Long enough for a loaded machine; a passing wait ends as soon as its condition holds.
constexpr int waitMs = 30000;
// The fake gsettings is never stopped for being slow.
constexpr std::chrono::minutes gsettingsLimit{10};

// A stand-in for the desktop portal's settings on the private session bus of the test run.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
  public:
    // Group and key -> value; a key not here is not found.
    QMap<QString, QVariant> values{{"org.gnome.desktop.interface/enable-animations", false}};
    // While held, reads wait for release(): the test says when the portal answers.
    bool hold = false;

    void release() {
        hold = false;
        for (const QDBusMessage& call : std::exchange(m_held, {}))
            m_connection.send(answer(call));
    }

  public slots:
    QDBusVariant Read(const QString&, const QString&) {
        setDelayedReply(true);
        m_connection = connection();
        m_held << message();
        if (!hold)
            release();
        return {};
    }

  private:
    // The real portal answers with a variant inside a variant.
    QDBusMessage answer(const QDBusMessage& call) const {
        const QList<QVariant> args = call.arguments();
        const auto it = values.constFind(args.value(0).toString() + "/" + args.value(1).toString());
        if (it == values.constEnd())
            return call.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such key");
        return call.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(*it)))));
    }

    QList<QDBusMessage> m_held;
    QDBusConnection m_connection{QString()};
};

// The fake portal on a connection of its own, as a separate process would have.
class PortalOnBus {
  public:
    PortalOnBus() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal")) {}
    ~PortalOnBus() {
        m_bus.unregisterService("org.freedesktop.portal.Desktop");
        m_bus.unregisterObject("/org/freedesktop/portal/desktop");
        QDBusConnection::disconnectFromBus("fake-portal");
    }
    bool start() {
        return m_bus.isConnected() &&
               m_bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                    QDBusConnection::ExportAllSlots) &&
               m_bus.registerService("org.freedesktop.portal.Desktop");
    }
    void change(const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }
    FakePortal portal;

  private:
    QDBusConnection m_bus;
};

// A gsettings of our own first on PATH, answering after a pause.
class FakeGsettings {
  public:
    FakeGsettings(const QByteArray& answer, double delaySeconds) : m_path(qgetenv("PATH")) {
        const QString script = m_dir.filePath("gsettings");
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nsleep " + QByteArray::number(delaySeconds) + "\necho " + answer + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toUtf8() + ":" + m_path);
    }
    ~FakeGsettings() { qputenv("PATH", m_path); }

  private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST(PortalReduceMotionTest, FollowsThePortalAndItsChanges) {
    PortalOnBus portal;
    ASSERT_TRUE(portal.start()) << "needs the session bus of run-x11-tests.sh";

    PortalReduceMotion reduce(QDBusConnection::sessionBus(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, waitMs));

    portal.change("org.gnome.desktop.interface", "enable-animations", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reduce.reduceMotion(); }, waitMs));
    portal.change("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, waitMs));
    portal.change("org.kde.kdeglobals.KDE", "AnimationDurationFactor",
                  QStringLiteral("fast"));  // not a number
    portal.change("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reduce.reduceMotion(); }, waitMs));
}

// gsettings is asked without waiting for it, and serves only until the portal answers: on KDE it
// may still hold a GNOME setting from long ago.
TEST(PortalReduceMotionTest, GsettingsNeitherHoldsUpTheStartNorOutvotesThePortal) {
    {
        FakeGsettings gsettings("false", 0.1);  // GNOME's animations off
        PortalReduceMotion reduce(QDBusConnection::sessionBus(), true, gsettingsLimit);
        // Had it waited, gsettings' answer would be in already.
        EXPECT_FALSE(reduce.reduceMotion()) << "made without waiting for gsettings";
        EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, waitMs)) << "no portal: gsettings";
    }
    {
        // Asked later, as the program does once its tray icon shows: not before, once after.
        FakeGsettings gsettings("false", 0.1);
        PortalReduceMotion reduce(QDBusConnection::sessionBus(), false, gsettingsLimit);
        QTest::qWait(500);
        EXPECT_FALSE(reduce.reduceMotion()) << "gsettings not asked yet";
        reduce.askGsettings();
        reduce.askGsettings();
        EXPECT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, waitMs)) << "asked later";
    }
    // gsettings answers first, then the portal, which only knows KDE's setting.
    FakeGsettings gsettings("false", 0.1);
    PortalOnBus portal;
    portal.portal.values = {{"org.kde.kdeglobals.KDE/AnimationDurationFactor", 1.0}};
    portal.portal.hold = true;
    ASSERT_TRUE(portal.start());
    PortalReduceMotion reduce(QDBusConnection::sessionBus(), true, gsettingsLimit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reduce.reduceMotion(); }, waitMs)) << "gsettings until then";
    portal.portal.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reduce.reduceMotion(); }, waitMs))
        << "the portal's word alone counts";
}

// The tray's template icons follow the desktop's colour scheme, and Plasma's own colours first.
TEST(PortalAppearanceTest, FollowsTheColourSchemeAndPlasmasColours) {
    PortalOnBus portal;
    portal.portal.values = {{"org.freedesktop.appearance/color-scheme", 1u}};
    ASSERT_TRUE(portal.start());
    PortalAppearance appearance(QDBusConnection::sessionBus());
    int changes = 0;
    QObject::connect(&appearance, &PortalAppearance::changed, [&] { ++changes; });
    EXPECT_EQ(appearance.panelForeground(), std::nullopt) << "nothing known before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::white); }, waitMs));
    EXPECT_EQ(changes, 1);

    portal.change("org.freedesktop.appearance", "color-scheme", 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::black); }, waitMs));
    portal.change("org.kde.kdeglobals.Colors:Window", "ForegroundNormal", QStringLiteral("35,38,41"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(35, 38, 41); }, waitMs));
    portal.change("org.freedesktop.appearance", "color-scheme", 1u);  // Plasma's colour still rules
    portal.change("org.kde.kdeglobals.Colors:Window", "ForegroundNormal", QStringLiteral("35,38"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::white); }, waitMs))
        << "a broken colour is no colour";
    EXPECT_EQ(changes, 4);
}

// Where the desktop states no colour scheme, a dark GTK theme still means a light icon.
TEST(PortalAppearanceTest, ADarkGtkThemeCountsWhereNoSchemeIsSaid) {
    PortalOnBus portal;
    portal.portal.values = {{"org.freedesktop.appearance/color-scheme", 0u},
                            {"org.gnome.desktop.interface/gtk-theme", QStringLiteral("Adwaita-dark")}};
    ASSERT_TRUE(portal.start());
    PortalAppearance appearance(QDBusConnection::sessionBus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::white); }, waitMs));
    portal.change("org.gnome.desktop.interface", "gtk-theme", QStringLiteral("Adwaita"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == std::nullopt; }, waitMs));
    portal.change("org.gnome.desktop.interface", "gtk-theme", QStringLiteral("Arc-Dark-solid"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::white); }, waitMs));
    portal.change("org.freedesktop.appearance", "color-scheme", 2u);  // a stated scheme wins
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.panelForeground() == QColor(Qt::black); }, waitMs));
}

TEST(PortalReduceMotionTest, NoPortalMeansNoWish) {
    PortalReduceMotion reduce(QDBusConnection::sessionBus(), false);
    QTest::qWait(200);
    EXPECT_FALSE(reduce.reduceMotion());
}

}  // namespace
}  // namespace tappino

#include "PortalReduceMotionTest.moc"
