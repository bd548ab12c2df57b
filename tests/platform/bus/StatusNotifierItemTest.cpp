#include "app/platform/linux/DBusMenuExporter.h"
#include "app/platform/linux/StatusNotifierItem.h"

#include "app/icons/StatusIcons.h"
#include "platform/WaitUntil.h"
#include "platform/bus/FakeWatcher.h"
#include "support/ModelFixture.h"
#include "ui/menu/MenuContent.h"
#include "ui/menu/TrayIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using test::ceilingMs;
using test::FakeWatcher;

// What a panel hears from the item's menu.
class MenuListener final : public QObject {
    Q_OBJECT
  public:
    std::vector<std::pair<uint, int>> layoutUpdates;
    std::vector<DBusMenuItemProperties> updatedItems;
    int newIcons = 0;
    int newToolTips = 0;

  public slots:
    void layoutUpdated(uint revision, int parent) { layoutUpdates.emplace_back(revision, parent); }
    void itemsPropertiesUpdated(const QDBusMessage& message) {
        const auto updated = qdbus_cast<DBusMenuItemPropertiesList>(message.arguments().at(0));
        updatedItems.insert(updatedItems.end(), updated.begin(), updated.end());
    }
    void newIcon() { ++newIcons; }
    void newToolTip() { ++newToolTips; }
};

class StatusNotifierItemTest : public test::ModelFixture {
  protected:
    StatusNotifierItemTest()
        : itemBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "item")),
          host(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-host")) {
        make();
        item = std::make_unique<StatusNotifierItem>(itemBus);
        tray = std::make_unique<TrayIcon>(*model, item.get());
    }
    ~StatusNotifierItemTest() override {
        tray.reset();
        item.reset();
        QDBusConnection::disconnectFromBus("item");
        QDBusConnection::disconnectFromBus("fake-host");
    }

    // The host's calls wait in the event loop: the item answers on this same thread.
    QDBusMessage ask(const QString& path, const QString& interface, const QString& method,
                     const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(item->serviceName(), path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = host.asyncCall(call, ceilingMs);
        test::waitUntil([&] { return pending.isFinished(); }, ceilingMs);
        return pending.reply();
    }
    QVariant property(const QString& name) {
        const QDBusMessage reply = ask(StatusNotifierItem::itemPath, "org.freedesktop.DBus.Properties", "Get",
                                       {StatusNotifierItem::interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    StatusIconPixmaps iconPixmaps() { return qdbus_cast<StatusIconPixmaps>(property("IconPixmap")); }
    DBusMenuLayoutItem layout() {
        const QDBusMessage reply = ask(StatusNotifierItem::menuObjectPath, DBusMenuExporter::interface,
                                       "GetLayout", {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return qdbus_cast<DBusMenuLayoutItem>(reply.arguments().value(1));
    }
    void click(int id) {
        const QDBusMessage reply =
            ask(StatusNotifierItem::menuObjectPath, DBusMenuExporter::interface, "Event",
                {id, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    void listen() {
        const QString service = item->serviceName();
        const QString menu = StatusNotifierItem::menuObjectPath;
        ASSERT_TRUE(host.connect(service, menu, DBusMenuExporter::interface, "LayoutUpdated", &listener,
                                 SLOT(layoutUpdated(uint, int))));
        ASSERT_TRUE(host.connect(service, menu, DBusMenuExporter::interface, "ItemsPropertiesUpdated",
                                 &listener, SLOT(itemsPropertiesUpdated(QDBusMessage))));
        ASSERT_TRUE(host.connect(service, StatusNotifierItem::itemPath, StatusNotifierItem::interface,
                                 "NewIcon", &listener, SLOT(newIcon())));
        ASSERT_TRUE(host.connect(service, StatusNotifierItem::itemPath, StatusNotifierItem::interface,
                                 "NewToolTip", &listener, SLOT(newToolTip())));
        // A round trip to the bus after the match rules: the bus has them before anything is sent.
        host.interface()->isServiceRegistered(service);
    }
    // Shows the tray with the watcher up and waits until the watcher holds the item.
    void showHosted() {
        ASSERT_TRUE(watcher.start());
        tray->show();
        ASSERT_TRUE(test::waitUntil([&] { return !watcher.registered.isEmpty(); }, ceilingMs));
        listen();
    }
    // The exported item whose label is `label` (as the protocol writes it), anywhere in the tree.
    static const DBusMenuLayoutItem* find(const DBusMenuLayoutItem& root, const QString& label) {
        if (root.properties.value("label").toString() == label)
            return &root;
        for (const DBusMenuLayoutItem& child : root.children)
            if (const DBusMenuLayoutItem* found = find(child, label))
                return found;
        return nullptr;
    }
    // Every action of the menu, in order and in its submenus, against the exported tree.
    static void expectMatches(const QMenu* menu, const DBusMenuLayoutItem& exported) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(exported.children.size(), actions.size());
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction* action = actions.at(i);
            const QVariantMap& props = exported.children.at(i).properties;
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_EQ(props.value("visible").toBool(), action->isVisible());
            EXPECT_EQ(props.value("enabled").toBool(), action->isEnabled());
            if (action->isSeparator()) {
                EXPECT_EQ(props.value("type").toString(), "separator");
                continue;
            }
            EXPECT_EQ(props.value("label").toString(), DBusMenuExporter::label(action->text()));
            if (action->isCheckable()) {
                EXPECT_EQ(props.value("toggle-type").toString(),
                          action->actionGroup() ? "radio" : "checkmark");
                EXPECT_EQ(props.value("toggle-state").toInt(), action->isChecked() ? 1 : 0);
            } else {
                EXPECT_FALSE(props.contains("toggle-type"));
            }
            if (const QMenu* submenu = action->menu()) {
                EXPECT_EQ(props.value("children-display").toString(), "submenu");
                expectMatches(submenu, exported.children.at(i));
            }
        }
    }
    std::optional<QVariantMap> lastUpdate(int id) const {
        for (auto it = listener.updatedItems.rbegin(); it != listener.updatedItems.rend(); ++it)
            if (it->id == id)
                return it->properties;
        return std::nullopt;
    }

    QDBusConnection itemBus;
    QDBusConnection host;
    FakeWatcher watcher;
    MenuListener listener;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<TrayIcon> tray;
};

TEST_F(StatusNotifierItemTest, RegistersAsAMenuThatPublishesItsOwnMenuAndIcon) {
    showHosted();
    EXPECT_EQ(watcher.registered, QStringList{item->serviceName()});
    EXPECT_TRUE(tray->showsStatusItem());
    EXPECT_TRUE(tray->available());
    EXPECT_TRUE(property("ItemIsMenu").toBool());
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), StatusNotifierItem::menuObjectPath);
    EXPECT_EQ(property("Status").toString(), "Active");
    EXPECT_FALSE(property("Id").toString().isEmpty());
    // Hosts open the menu of a menu-only item whose activation fails.
    EXPECT_EQ(
        ask(StatusNotifierItem::itemPath, StatusNotifierItem::interface, "Activate", {0, 0}).errorName(),
        "org.freedesktop.DBus.Error.UnknownMethod");

    // The icon is the status picture, as pixels a host can draw without the icon theme.
    const StatusIconPixmaps before = iconPixmaps();
    ASSERT_FALSE(before.isEmpty());
    for (const StatusIconPixmap& pixmap : before)
        EXPECT_EQ(pixmap.bytes.size(), qsizetype(pixmap.width) * pixmap.height * 4);
    const auto toolTip = qdbus_cast<StatusToolTip>(property("ToolTip"));
    EXPECT_EQ(toolTip.title, StatusIcons::accessibilityText(tray->iconState()));

    // A new state: the host hears of it and reads the new picture and text.
    model->pauseIndefinitely();
    ASSERT_EQ(tray->iconState(), StatusIconState::paused);
    ASSERT_TRUE(
        test::waitUntil([&] { return listener.newIcons > 0 && listener.newToolTips > 0; }, ceilingMs));
    EXPECT_NE(iconPixmaps().first().bytes, before.first().bytes);
    EXPECT_EQ(qdbus_cast<StatusToolTip>(property("ToolTip")).title,
              StatusIcons::accessibilityText(StatusIconState::paused));
}

TEST_F(StatusNotifierItemTest, PublishedLayoutIsTheTrayMenuItself) {
    showHosted();
    const DBusMenuLayoutItem root = layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
    expectMatches(tray->menu().menu(), root);
    // The menu's own texts, not copies: a few the user knows, and the exclusive choice as radio items.
    for (const QString label : {"設定…", "音のテスト", "終了", "一時停止", "切替直後だけ強い音"})
        EXPECT_NE(find(root, label), nullptr) << label.toStdString();
    EXPECT_EQ(find(root, "15 分")->properties.value("visible").toBool(), true);
}

TEST_F(StatusNotifierItemTest, ClickInThePanelsMenuTriggersTheItem) {
    showHosted();
    int opens = 0;
    QObject::connect(tray.get(), &TrayIcon::settingsRequested, [&] { ++opens; });
    const DBusMenuLayoutItem root = layout();
    click(find(root, "設定…")->id);
    EXPECT_TRUE(test::waitUntil([&] { return opens == 1; }, ceilingMs));

    // A tick: the setting changes and the panel hears the item's new state.
    const bool accent = model->settings().current().accentOnSwitch;
    const int accentId = find(root, "切替直後だけ強い音")->id;
    click(accentId);
    ASSERT_TRUE(
        test::waitUntil([&] { return model->settings().current().accentOnSwitch != accent; }, ceilingMs));
    ASSERT_TRUE(test::waitUntil([&] { return lastUpdate(accentId).has_value(); }, ceilingMs));
    EXPECT_EQ(lastUpdate(accentId)->value("toggle-state").toInt(), accent ? 0 : 1);

    // A disabled text or an unknown item does nothing.
    const DBusMenuLayoutItem* text = nullptr;
    for (const DBusMenuLayoutItem& child : root.children)
        if (!child.properties.value("enabled").toBool() && child.properties.contains("label"))
            text = &child;
    ASSERT_NE(text, nullptr);
    click(text->id);
    click(9999);
    EXPECT_EQ(opens, 1);
}

TEST_F(StatusNotifierItemTest, PanelHearsWhenTheMenuChanges) {
    showHosted();
    const DBusMenuLayoutItem root = layout();
    const int pauseId = find(root, "一時停止")->id;

    // A state change shows and hides items in place.
    model->pauseIndefinitely();
    ASSERT_TRUE(test::waitUntil([&] { return lastUpdate(pauseId).has_value(); }, ceilingMs));
    EXPECT_FALSE(lastUpdate(pauseId)->value("visible").toBool());
    expectMatches(tray->menu().menu(), layout());

    // Items added and removed: a new layout, whose revision grows.
    QMenu* menu = tray->menu().menu();
    QAction* added = menu->addAction("A && B_c");
    ASSERT_TRUE(test::waitUntil([&] { return !listener.layoutUpdates.empty(); }, ceilingMs));
    EXPECT_EQ(listener.layoutUpdates.back().second, 0);
    const uint revision = listener.layoutUpdates.back().first;
    EXPECT_NE(find(layout(), "A & B__c"), nullptr);
    delete added;
    ASSERT_TRUE(test::waitUntil([&] { return listener.layoutUpdates.back().first > revision; }, ceilingMs));
    EXPECT_EQ(find(layout(), "A & B__c"), nullptr);
    expectMatches(menu, layout());
}

// The host asks the menu to bring itself up to date before it shows it (a timed pause may have run
// out): the menu's own refresh runs.
TEST_F(StatusNotifierItemTest, AboutToShowRefreshesTheMenu) {
    showHosted();
    int shows = 0;
    QObject::connect(tray->menu().menu(), &QMenu::aboutToShow, [&] { ++shows; });
    const QDBusMessage reply =
        ask(StatusNotifierItem::menuObjectPath, DBusMenuExporter::interface, "AboutToShow", {0});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(shows, 1);
}

TEST(DBusMenuLabel, WritesMnemonicsAsTheProtocolDoes) {
    const struct {
        QString qt;
        QString exported;
    } cases[] = {
        {"終了", "終了"}, {"&Quit", "_Quit"}, {"A && B", "A & B"}, {"snake_case", "snake__case"},
        {"&_x", "___x"},  {"end&", "end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBusMenuExporter::label(c.qt), c.exported) << c.qt.toStdString();
}

// Where no watcher shows items, the tray icon does; it gives way when a host comes and returns when
// the host leaves, refuses the item or has no panel to show it.
TEST_F(StatusNotifierItemTest, TrayIconStandsInWhileNoHostShowsTheItem) {
    tray->show();
    EXPECT_FALSE(item->hosted());
    EXPECT_FALSE(tray->showsStatusItem());

    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.registered.isEmpty(); }, ceilingMs));
    EXPECT_TRUE(tray->showsStatusItem());

    watcher.stop();
    ASSERT_TRUE(test::waitUntil([&] { return !tray->showsStatusItem(); }, ceilingMs));
}

TEST_F(StatusNotifierItemTest, WatcherWithoutAHostOrRefusingLeavesTheTrayIcon) {
    watcher.host = false;
    ASSERT_TRUE(watcher.start());
    tray->show();
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.registered.isEmpty(); }, ceilingMs));
    ASSERT_TRUE(test::waitUntil([&] { return !tray->showsStatusItem(); }, ceilingMs));
    watcher.setHost(true);
    ASSERT_TRUE(test::waitUntil([&] { return tray->showsStatusItem(); }, ceilingMs));

    // A watcher that comes back and refuses the item.
    watcher.stop();
    ASSERT_TRUE(test::waitUntil([&] { return !tray->showsStatusItem(); }, ceilingMs));
    watcher.refuse = true;
    watcher.registered.clear();
    ASSERT_TRUE(watcher.start());
    // The item counts as shown from the moment it sees the watcher until the refusal comes back.
    const int attempts = watcher.attempts;
    ASSERT_TRUE(test::waitUntil([&] { return watcher.attempts > attempts; }, ceilingMs));
    ASSERT_TRUE(test::waitUntil([&] { return !tray->showsStatusItem(); }, ceilingMs));
    EXPECT_TRUE(watcher.registered.isEmpty());
}

}  // namespace
}  // namespace tappino

#include "StatusNotifierItemTest.moc"
