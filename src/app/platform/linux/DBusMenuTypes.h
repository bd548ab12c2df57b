#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

// The structures of the menu protocol (com.canonical.dbusmenu) and how they go over the bus.

namespace tappino {

// One item of an exported menu with its children, laid out as the menu protocol has it: (ia{sv}av).
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item);

// An item's properties: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item);

// The properties an item no longer has: (ias).
struct DBusMenuRemovedProperties {
    int id = 0;
    QStringList names;
};
using DBusMenuRemovedPropertiesList = QList<DBusMenuRemovedProperties>;
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuRemovedProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuRemovedProperties& item);

// One event of a group: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event);

}  // namespace tappino

Q_DECLARE_METATYPE(tappino::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tappino::DBusMenuItemProperties)
Q_DECLARE_METATYPE(tappino::DBusMenuRemovedProperties)
Q_DECLARE_METATYPE(tappino::DBusMenuEvent)
