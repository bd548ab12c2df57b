#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

namespace tappino {

// The colour the desktop's panel draws its text in, as far as the desktop portal tells: Plasma's
// window text colour, else the light or dark colour scheme, else a dark GTK theme. Read without waiting and
// followed through the portal's change signal.
class PortalAppearance final : public QObject {
    Q_OBJECT
  public:
    explicit PortalAppearance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // None while the desktop has said nothing.
    std::optional<QColor> panelForeground() const;

  signals:
    void changed();

  private slots:
    void settingChanged(const QDBusMessage& message);

  private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    std::optional<uint> m_colorScheme;  // 0 no preference, 1 dark, 2 light
    std::optional<QColor> m_plasmaText;
    bool m_gtkThemeDark = false;
};

}  // namespace tappino
