/*
 * Works out the panel text colour from three desktop portal settings. The constructor subscribes
 * to SettingChanged and starts an asynchronous Read for each setting. Replies and change signals
 * both go through apply(), which stores the setting and emits changed() only when
 * panelForeground() gives a different answer. panelForeground() prefers Plasma's colour, then the
 * colour scheme, then a dark GTK theme name.
 */
#include "app/platform/linux/PortalAppearance.h"

#include "app/platform/linux/PortalValue.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tappino {

namespace {

// Each setting is named by a group and a key, and apply() matches both.
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString plasmaGroup = QStringLiteral("org.kde.kdeglobals.Colors:Window");
const QString plasmaKey = QStringLiteral("ForegroundNormal");
const QString gtkGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gtkThemeKey = QStringLiteral("gtk-theme");

// Dark GTK themes carry it in their name: "Adwaita-dark", "Arc-Dark", "Yaru-dark".
bool isDarkThemeName(const QString& name) {
    // "Arc-Dark" matches the suffix test and "Arc-Dark-solid" the infix test, but "Darkness"
    // matches neither.
    return name.endsWith(QStringLiteral("-dark"), Qt::CaseInsensitive) ||
           name.contains(QStringLiteral("-dark-"), Qt::CaseInsensitive);
}

// kdeglobals writes colours as "r,g,b".
std::optional<QColor> plasmaColor(const QVariant& value) {
    const QStringList parts = value.toString().split(u',');
    // Fewer than three parts gives no colour; parts after the third are ignored, so
    // "239,240,241,255" reads as QColor(239, 240, 241).
    if (parts.size() < 3)
        return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        // A part that is not an integer, or lies outside 0 to 255, rejects the whole colour.
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return std::nullopt;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

PortalAppearance::PortalAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Without a session bus nothing is read, and panelForeground() stays empty.
    if (!m_bus.isConnected())
        return;
    // The empty service name matches any sender with this path and interface.
    m_bus.connect(QString(), PortalValue::path, PortalValue::interface, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QDBusMessage)));
    read(appearanceGroup, schemeKey);
    read(plasmaGroup, plasmaKey);
    read(gtkGroup, gtkThemeKey);
}

std::optional<QColor> PortalAppearance::panelForeground() const {
    if (m_plasmaText)
        return m_plasmaText;
    // Scheme 1 (dark) gives white text and 2 (light) gives black; 0, or no answer, falls through.
    if (m_colorScheme == 1u)
        return QColor(Qt::white);
    if (m_colorScheme == 2u)
        return QColor(Qt::black);
    // No preference said: a dark GTK theme means a dark panel on GTK desktops.
    if (m_gtkThemeDark)
        return QColor(Qt::white);
    return std::nullopt;
}

void PortalAppearance::read(const QString& group, const QString& key) {
    // The watcher is parented to this object, so an unfinished read goes with it; the handler
    // frees it once the reply arrives.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(PortalValue::readCall(group, key)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A failed read, for example with no portal running, leaves the stored setting unchanged.
        if (!reply.isError())
            apply(group, key, reply.value().variant());
        watcher->deleteLater();
    });
}

void PortalAppearance::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // SettingChanged carries group, key and value; any other argument count is ignored.
    if (args.size() == 3)
        apply(args[0].toString(), args[1].toString(), args[2]);
}

void PortalAppearance::apply(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = PortalValue::unwrap(raw);
    // Comparing before and after emits changed() only on a visible difference. A GTK theme change
    // while Plasma's colour is set emits nothing.
    const std::optional<QColor> before = panelForeground();
    if (group == appearanceGroup && key == schemeKey) {
        bool ok = false;
        const uint scheme = value.toUInt(&ok);
        // A value that does not convert to uint clears the scheme rather than keeping an old one.
        m_colorScheme = ok ? std::optional<uint>(scheme) : std::nullopt;
    } else if (group == plasmaGroup && key == plasmaKey) {
        // An unparsable colour clears Plasma's colour, so the scheme decides again.
        m_plasmaText = plasmaColor(value);
    } else if (group == gtkGroup && key == gtkThemeKey) {
        m_gtkThemeDark = isDarkThemeName(value.toString());
    }
    if (panelForeground() != before)
        emit changed();
}

}  // namespace tappino
