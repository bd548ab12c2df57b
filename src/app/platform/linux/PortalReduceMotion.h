#pragma once

#include "app/platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace tappino {

// The reduced-motion wish from the desktop portal's settings (GNOME's enable-animations, KDE's
// animation speed of 0), kept current by the portal's change signal. Until the portal answers,
// or without a portal, GNOME's setting is asked once through gsettings; failing that, false.
class PortalReduceMotion final : public QObject, public ReduceMotion {
    Q_OBJECT
  public:
    explicit PortalReduceMotion(QDBusConnection bus = QDBusConnection::sessionBus(),
                                bool askGsettings = true);

    bool reduceMotion() const override { return m_gnomeReduces || m_kdeReduces; }

  private slots:
    void settingChanged(const QDBusMessage& message);

  private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    bool m_gnomeReduces = false;
    bool m_kdeReduces = false;
};

}  // namespace tappino
