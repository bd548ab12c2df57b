#include "app/platform/linux/PortalReduceMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

namespace tappino {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

// The portal may wrap the value in a variant inside a variant.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace

PortalReduceMotion::PortalReduceMotion(QDBusConnection bus, bool askGsettings) : m_bus(std::move(bus)) {
    if (askGsettings) {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), gnomeGroup, gnomeKey});
        if (gsettings.waitForFinished(2000) && gsettings.exitCode() == 0)
            m_gnomeReduces = gsettings.readAllStandardOutput().trimmed() == "false";
    }
    if (!m_bus.isConnected())
        return;
    // Matched by path and interface only: the portal's name may change owners when it restarts.
    m_bus.connect(QString(), path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    read(gnomeGroup, gnomeKey);
    read(kdeGroup, kdeKey);
}

void PortalReduceMotion::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << group << key;
    // Asked without waiting: a slow portal must not hold up the start.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            apply(group, key, reply.value().variant());
        watcher->deleteLater();
    });
}

void PortalReduceMotion::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() == 3)
        apply(args[0].toString(), args[1].toString(), args[2]);
}

void PortalReduceMotion::apply(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = unwrap(raw);
    if (group == gnomeGroup && key == gnomeKey && value.typeId() == QMetaType::Bool)
        m_gnomeReduces = !value.toBool();
    else if (group == kdeGroup && key == kdeKey) {
        bool ok = false;
        const double factor = value.toDouble(&ok);
        if (ok)
            m_kdeReduces = factor == 0.0;
    }
}

}  // namespace tappino
