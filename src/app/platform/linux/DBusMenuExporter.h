#pragma once

#include "app/platform/linux/DBusMenuTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class QAction;
class QMenu;

namespace tappino {

// Publishes a QMenu over com.canonical.dbusmenu, so that the panel draws the menu itself: the
// items' texts, ticks, enabled and visible states and submenus, followed as they change; a click in
// the panel's menu triggers the action. The menu stays the program's; nothing is copied.
class DBusMenuExporter final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

  public:
    static inline const QString interface = QStringLiteral("com.canonical.dbusmenu");

    DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Registers the menu at `path` on `bus`; false when the path is taken.
    bool publish(QDBusConnection bus, const QString& path);

    // A menu text as the protocol writes it: "_" marks the mnemonic, "__" is a plain underscore.
    static QString label(const QString& qtText);
    static void registerTypes();

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   tappino::DBusMenuLayoutItem& layout);
    // The lists are spelled out: QtDBus reads the types of a signature by their names.
    QList<tappino::DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                              const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<tappino::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

  signals:
    void ItemsPropertiesUpdated(const QList<tappino::DBusMenuItemProperties>& updatedProps,
                                const QList<tappino::DBusMenuRemovedProperties>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int idOf(QAction* action);
    QMenu* menuOf(int id) const;
    void watch(QMenu* menu);
    QVariantMap properties(int id, const QStringList& names) const;
    DBusMenuLayoutItem layout(int id, int depth, const QStringList& names);
    bool handleEvent(int id, const QString& eventId);
    void flush();

    QPointer<QMenu> m_menu;
    QDBusConnection m_bus;
    QString m_path;
    QHash<int, QPointer<QAction>> m_actions;
    QHash<QAction*, int> m_ids;
    QSet<QMenu*> m_watched;
    int m_nextId = 1;
    uint m_revision = 1;
    QSet<int> m_changedItems;
    QSet<int> m_changedLayouts;
    QTimer m_flushTimer;
};

}  // namespace tappino
