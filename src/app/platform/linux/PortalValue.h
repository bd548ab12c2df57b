#pragma once

#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

namespace tappino::PortalValue {

// The desktop portal's settings interface.
inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

inline QDBusMessage readCall(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << group << key;
    return call;
}

// The portal may wrap the value in a variant inside a variant.
inline QVariant unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace tappino::PortalValue
