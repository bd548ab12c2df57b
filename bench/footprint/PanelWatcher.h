#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <utility>
#include <vector>

namespace tappino::footprint {

// The panel's side of the status item protocol, as much of it as a program needs to show its item:
// the watcher that items register with, which says that a host shows them. It answers on the
// benchmark's event loop and keeps the items registered since it was last emptied.
class PanelWatcher final : public QDBusVirtualObject {
  public:
    struct Item {
        QString service;
        QString path;
    };

    explicit PanelWatcher(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~PanelWatcher() override { close(); }
    PanelWatcher(const PanelWatcher&) = delete;
    PanelWatcher& operator=(const PanelWatcher&) = delete;

    bool open() {
        m_open = m_bus.registerVirtualObject(path(), this) && m_bus.registerService(service());
        return m_open;
    }
    // Programs started after this fall back to the tray icon.
    void close() {
        if (!m_open)
            return;
        m_bus.unregisterService(service());
        m_bus.unregisterObject(path());
        m_open = false;
    }

    // The items registered since the last `forget`.
    std::vector<Item> items() const {
        const std::lock_guard lock(m_mutex);
        return m_items;
    }
    void forget() {
        const std::lock_guard lock(m_mutex);
        m_items.clear();
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/>"
            "</method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/>"
            "</method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("RegisterStatusNotifierItem") && arguments.size() == 1) {
            // An item names its bus name, or only its object path on the caller's connection.
            const QString name = arguments.front().toString();
            const std::lock_guard lock(m_mutex);
            m_items.push_back(name.startsWith(QLatin1Char('/'))
                                  ? Item{message.service(), name}
                                  : Item{name, QStringLiteral("/StatusNotifierItem")});
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("RegisterStatusNotifierHost"))
            return connection.send(message.createReply());
        if (member == QLatin1String("Get") && arguments.size() == 2) {
            const QVariantMap all = properties();
            const auto it = all.find(arguments.at(1).toString());
            if (it == all.end())
                return false;
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*it))));
        }
        if (member == QLatin1String("GetAll"))
            return connection.send(message.createReply(properties()));
        return false;
    }

  private:
    static QString service() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
    static QString path() { return QStringLiteral("/StatusNotifierWatcher"); }

    QVariantMap properties() const {
        QStringList registered;
        const std::lock_guard lock(m_mutex);
        for (const Item& item : m_items)
            registered.append(item.service + item.path);
        return {{QStringLiteral("RegisteredStatusNotifierItems"), registered},
                {QStringLiteral("IsStatusNotifierHostRegistered"), true},
                {QStringLiteral("ProtocolVersion"), 0}};
    }

    QDBusConnection m_bus;
    bool m_open = false;
    // Qt may answer on its bus thread.
    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
};

}  // namespace tappino::footprint
