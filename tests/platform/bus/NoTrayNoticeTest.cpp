#include "app/platform/linux/DesktopNotice.h"
#include "app/platform/linux/StatusNotifierItem.h"

#include "platform/WaitUntil.h"
#include "platform/bus/FakeWatcher.h"
#include "support/ModelFixture.h"
#include "ui/menu/TrayIcon.h"

#include <QDBusConnection>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

using test::ceilingMs;
using test::FakeWatcher;
using test::waitUntil;

// A stand-in for the desktop's notification server, on a connection of its own.
class FakeNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    struct Notice {
        QString appName;
        uint replaces;
        QString summary;
        QString body;
        QVariantMap hints;
        uint id;
    };

    FakeNotifications() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notifications")) {
        m_bus.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots);
        m_bus.registerService("org.freedesktop.Notifications");
    }
    ~FakeNotifications() override {
        m_bus.unregisterService("org.freedesktop.Notifications");
        m_bus.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("notifications");
    }

    std::vector<Notice> notices;
    std::vector<uint> closed;

  public slots:
    uint Notify(const QString& appName, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        // Numbers a server would not start from, so that a made-up one does not match.
        const uint id = 41 + static_cast<uint>(notices.size());
        notices.push_back({appName, replaces, summary, body, hints, id});
        return id;
    }
    void CloseNotification(uint id) { closed.push_back(id); }

  private:
    QDBusConnection m_bus;
};

const QString title = "Tappino は動いています";
const QString body =
    "このデスクトップにはトレイがないため、パネルにアイコンを出せません。Tappino をもう一度起動すると、"
    "設定が開きます。";

// The tray with its status item and the notice the program sends when no panel shows it.
class NoTrayNoticeTest : public test::ModelFixture {
  protected:
    NoTrayNoticeTest() : itemBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "item")) {
        make();
        item = std::make_unique<StatusNotifierItem>(itemBus);
        tray = std::make_unique<TrayIcon>(*model, item.get());
        notice = std::make_unique<DesktopNotice>(
            "app.id", QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notice"));
    }
    ~NoTrayNoticeTest() override {
        tray.reset();
        item.reset();
        notice.reset();
        QDBusConnection::disconnectFromBus("item");
        QDBusConnection::disconnectFromBus("notice");
    }
    // The program's wiring, with a wait of `grace`; `told` counts the notices handed over.
    void tellIfNoTray(std::chrono::milliseconds grace) {
        tray->tellIfNoTray(
            [this](const QString& t, const QString& b) {
                ++told;
                notice->send(t, b);
            },
            [this] { notice->withdraw(); }, grace);
    }

    QDBusConnection itemBus;
    FakeWatcher watcher;
    FakeNotifications server;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<TrayIcon> tray;
    std::unique_ptr<DesktopNotice> notice;
    int told = 0;
};

// The panel came after the wait: the notice is shown, and taken back once the item is in the panel.
TEST_F(NoTrayNoticeTest, NoticeAfterTheWaitIsWithdrawnWhenThePanelComes) {
    tray->show();
    tellIfNoTray(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return !server.notices.empty(); }, ceilingMs));
    const FakeNotifications::Notice shown = server.notices.front();
    EXPECT_EQ(shown.appName, "Tappino");
    EXPECT_EQ(shown.replaces, 0u);
    EXPECT_EQ(shown.summary, title);
    EXPECT_EQ(shown.body, body);
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "app.id");
    EXPECT_TRUE(server.closed.empty());

    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }, ceilingMs));
    EXPECT_EQ(server.closed, std::vector<uint>{shown.id});
    EXPECT_TRUE(tray->showsStatusItem());

    // The panel restarting later brings nothing back, and nothing is closed twice.
    watcher.stop();
    ASSERT_TRUE(waitUntil([&] { return !tray->showsStatusItem(); }, ceilingMs));
    watcher.registered.clear();
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(
        waitUntil([&] { return !watcher.registered.isEmpty() && tray->showsStatusItem(); }, ceilingMs));
    EXPECT_EQ(server.notices.size(), 1u);
    EXPECT_EQ(server.closed.size(), 1u);
    EXPECT_EQ(told, 1);
}

// A panel that starts with the session shows the item within the wait: nothing is told.
TEST_F(NoTrayNoticeTest, PanelWithinTheWaitMeansNoNotice) {
    ASSERT_TRUE(watcher.start());
    tray->show();
    ASSERT_TRUE(waitUntil([&] { return !watcher.registered.isEmpty(); }, ceilingMs));
    tellIfNoTray(std::chrono::milliseconds(0));
    // Queued after the tray's check, so it runs after it.
    bool checked = false;
    QTimer::singleShot(0, [&] { checked = true; });
    ASSERT_TRUE(waitUntil([&] { return checked; }, ceilingMs));
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(server.notices.empty());
}

// Taken back before the server had answered: it is closed once its number is known.
TEST_F(NoTrayNoticeTest, WithdrawnBeforeTheServerAnswersIsClosedWhenItDoes) {
    notice->send(title, body);
    notice->withdraw();
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }, ceilingMs));
    ASSERT_EQ(server.notices.size(), 1u);
    EXPECT_EQ(server.closed, std::vector<uint>{server.notices.front().id});
}

}  // namespace
}  // namespace tappino

#include "NoTrayNoticeTest.moc"
