// The path most users take to the settings window: the settings item of the panel's menu, read and
// clicked over the session bus as a panel does.
#include "footprint/PanelWatcher.h"

#include "app/platform/linux/DBusMenuExporter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>

#include "footprint/Footprint.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tappino::footprint {

namespace {

// Waits with the benchmark's event loop turning, so that the watcher answers meanwhile.
void pump(double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// An item's menu as a panel finds it: the menu's bus name and path, and the id of the item whose
// label is `label`.
struct MenuEntry {
    QString service;
    QString path;
    int id = 0;
};

std::optional<int> findLabel(const DBusMenuLayoutItem& item, const QString& label) {
    if (item.properties.value(QStringLiteral("label")).toString() == label)
        return item.id;
    for (const DBusMenuLayoutItem& child : item.children) {
        if (const auto id = findLabel(child, label))
            return id;
    }
    return std::nullopt;
}

// What a panel does when the user opens the item's menu: the menu's path from the item, the menu
// brought up to date, its whole layout read and the menu told that it opened.
std::optional<MenuEntry> openMenu(QDBusConnection bus, const PanelWatcher::Item& item, const QString& label) {
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage get =
        QDBusMessage::createMethodCall(item.service, item.path, properties, QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage menu = bus.call(get, QDBus::Block, 5000);
    if (menu.type() != QDBusMessage::ReplyMessage || menu.arguments().isEmpty())
        return std::nullopt;
    MenuEntry entry{item.service,
                    menu.arguments().front().value<QDBusVariant>().variant().value<QDBusObjectPath>().path()};
    if (entry.path.isEmpty())
        return std::nullopt;
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface,
                                                              QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    bus.call(aboutToShow, QDBus::Block, 5000);
    QDBusMessage getLayout =
        QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("GetLayout"));
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = bus.call(getLayout, QDBus::Block, 5000);
    if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
        return std::nullopt;
    const auto id = findLabel(qdbus_cast<DBusMenuLayoutItem>(layout.arguments().at(1)), label);
    if (!id)
        return std::nullopt;
    entry.id = *id;
    QDBusMessage opened =
        QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("Event"));
    opened << 0 << QStringLiteral("opened") << QVariant::fromValue(QDBusVariant(QString())) << 0U;
    bus.send(opened);
    return entry;
}

// A click on the item, then the menu closing, sent as a panel sends them, without waiting for answers.
void clickItem(QDBusConnection bus, const MenuEntry& entry) {
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    for (const auto& [id, event] :
         {std::pair{entry.id, QStringLiteral("clicked")}, std::pair{0, QStringLiteral("closed")}}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("Event"));
        message << id << event << QVariant::fromValue(QDBusVariant(QString())) << 0U;
        bus.send(message);
    }
}

}  // namespace

// The time from a click on the panel menu's settings item to the settings window shown, for the first
// window of a run and later ones, median over `options.starts` runs of the program.
void reportMenuWindowTimes() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    DBusMenuExporter::registerTypes();
    PanelWatcher watcher(bus);
    if (!bus.isConnected() || !watcher.open()) {
        std::printf("settings item of the panel menu: no session bus, or another status item watcher runs\n");
        return;
    }
    const QString label = DBusMenuExporter::label(QStringLiteral("設定…"));
    const Profile profile = makeProfile(scratch, "program-menu");
    std::vector<double> first;
    std::vector<double> later;
    const char* failure = nullptr;
    for (int run = 0; run < options.starts && !failure; ++run) {
        watcher.forget();
        Process program(options.program, profile);
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (watcher.items().empty() && Clock::now() < end)
            pump(0.01);
        if (watcher.items().empty()) {
            failure = "the program registered no status item";
            break;
        }
        // Past the work the program does after its item shows.
        pump(2);
        for (int round = 0; round < 3; ++round) {
            std::optional<MenuEntry> entry;
            for (const PanelWatcher::Item& item : watcher.items()) {
                if ((entry = openMenu(bus, item, label)))
                    break;
            }
            if (!entry) {
                failure = "no settings item in the item's menu";
                break;
            }
            // The user finds the item in the open menu.
            pump(0.3);
            const auto before = desktop->windowsOf(program.pid());
            const auto start = Clock::now();
            clickItem(bus, *entry);
            const Window window = waitForNewWindow(program, before, start + std::chrono::seconds(10),
                                                   [] { QCoreApplication::processEvents(); });
            const double shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (window == None) {
                failure = "no settings window after a click on its item";
                break;
            }
            (round == 0 ? first : later).push_back(shownMs);
            pump(0.5);
            desktop->close(window);
            waitUntilGone(program);
            pump(1);
        }
        program.end();
    }
    watcher.close();
    // The program had no reason to dock an icon in the tray meanwhile; were there any, they are old.
    desktop->forgetEvents();
    if (first.empty()) {
        std::printf("settings item of the panel menu: %s\n", failure ? failure : "no run");
        return;
    }
    std::printf(
        "panel menu's settings item clicked to settings window shown, median of %zu runs: first window "
        "of a run %.0f ms (%.0f-%.0f), later ones %.0f ms (%.0f-%.0f)\n",
        first.size(), median(first), *std::min_element(first.begin(), first.end()),
        *std::max_element(first.begin(), first.end()), median(later),
        later.empty() ? 0.0 : *std::min_element(later.begin(), later.end()),
        later.empty() ? 0.0 : *std::max_element(later.begin(), later.end()));
    if (failure)
        std::printf("settings item of the panel menu: %s\n", failure);
}

}  // namespace tappino::footprint
