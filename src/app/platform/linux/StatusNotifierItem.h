#pragma once

#include "app/platform/StatusItem.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QDBusServiceWatcher;

namespace tappino {

class DBusMenuExporter;

// One picture of the item's icon: its size and ARGB32 pixels in network byte order, (iiay).
struct StatusIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using StatusIconPixmaps = QList<StatusIconPixmap>;
QDBusArgument& operator<<(QDBusArgument& arg, const StatusIconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& arg, StatusIconPixmap& pixmap);

// The item's tooltip: an icon by name and by pictures, a title and a text, (sa(iiay)ss).
struct StatusToolTip {
    QString iconName;
    StatusIconPixmaps pixmaps;
    QString title;
    QString description;
};
QDBusArgument& operator<<(QDBusArgument& arg, const StatusToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& arg, StatusToolTip& tip);

// The program's item under the StatusNotifierItem protocol, registered with the desktop's
// StatusNotifierWatcher. It says that it is only a menu (ItemIsMenu) and publishes its menu itself,
// so a host that honours that draws the same menu for the left and the right click. Activate fails
// as it does for other menu-only items, which hosts answer by opening the menu; a host that cannot
// draw menus asks for ContextMenu, and the program's own menu opens at the pointer.
class StatusNotifierItem final : public QObject, public StatusItem, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(tappino::StatusIconPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(tappino::StatusIconPixmaps OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(tappino::StatusIconPixmaps AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(tappino::StatusToolTip ToolTip READ toolTip)

  public:
    static inline const QString interface = QStringLiteral("org.kde.StatusNotifierItem");
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString itemPath = QStringLiteral("/StatusNotifierItem");
    static inline const QString menuObjectPath = QStringLiteral("/MenuBar");

    // Id and title come from the application (its desktop file name and display name).
    explicit StatusNotifierItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    void start(std::function<void()> hostedChanged) override;
    bool hosted() const override;
    void setMenu(QMenu* menu) override;
    void setIcon(const QIcon& icon) override;
    void setIconThemePath(const QString& folder) override { m_iconThemePath = folder; }
    void setToolTip(const QString& text) override;

    // The bus name the item is registered under.
    QString serviceName() const { return m_service; }
    static StatusIconPixmaps pixmaps(const QIcon& icon);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconThemePath() const { return m_iconThemePath; }
    QDBusObjectPath menuPath() const { return QDBusObjectPath(menuObjectPath); }
    bool itemIsMenu() const { return true; }
    QString iconName() const { return m_iconName; }
    StatusIconPixmaps iconPixmap() const { return m_pixmaps; }
    QString emptyName() const { return {}; }
    StatusIconPixmaps noPixmap() const { return {}; }
    StatusToolTip toolTip() const { return {{}, {}, m_toolTip, {}}; }

  public slots:
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

  signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private slots:
    void hostRegistered();
    void hostUnregistered();

  private:
    void watcherAppeared();
    void watcherGone();
    void readHostRegistered();
    void setState(bool watcherPresent, std::optional<bool> host, bool refused);
    void popUpMenu(int x, int y);

    QDBusConnection m_bus;
    QString m_service;
    QString m_id;
    QString m_title;
    QString m_iconName;
    QString m_iconThemePath;
    StatusIconPixmaps m_pixmaps;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    std::unique_ptr<DBusMenuExporter> m_exporter;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
    std::function<void()> m_hostedChanged;
    bool m_started = false;
    bool m_watcherPresent = false;
    // Unknown until the watcher answers: counted as there, as the watcher exists.
    std::optional<bool> m_host;
    bool m_refused = false;
};

}  // namespace tappino

Q_DECLARE_METATYPE(tappino::StatusIconPixmap)
Q_DECLARE_METATYPE(tappino::StatusToolTip)
