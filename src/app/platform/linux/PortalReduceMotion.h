#pragma once

#include "app/platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <optional>

class QProcess;

namespace tappino {

// The reduced-motion wish from the desktop portal's settings (GNOME's enable-animations, KDE's
// animation speed of 0), kept current by the portal's change signal. Until the portal answers,
// or without a portal, GNOME's setting as gsettings tells it serves; failing that, false. Nothing
// is waited for: both are asked in the background. gsettings is a process of its own, so the
// program's start may ask it later, once the tray icon shows.
class PortalReduceMotion final : public QObject, public ReduceMotion {
    Q_OBJECT
  public:
    // gsettings that has not answered by then is stopped (tests give it longer).
    static constexpr std::chrono::milliseconds gsettingsTimeout{2000};

    explicit PortalReduceMotion(QDBusConnection bus = QDBusConnection::sessionBus(), bool askGsettings = true,
                                std::chrono::milliseconds gsettingsLimit = gsettingsTimeout);
    ~PortalReduceMotion() override;

    bool reduceMotion() const override;
    // Starts gsettings in the background; asked already, it does nothing.
    void askGsettings();

  private slots:
    void settingChanged(const QDBusMessage& message);

  private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_gsettingsLimit;
    QProcess* m_gsettings = nullptr;
    bool m_gsettingsAsked = false;
    // Once the portal has answered, its word alone counts: gsettings may hold a GNOME setting
    // left over on another desktop.
    bool m_portalAnswered = false;
    bool m_gsettingsReduces = false;
    bool m_gnomeReduces = false;
    bool m_kdeReduces = false;
};

}  // namespace tappino
