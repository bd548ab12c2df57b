/*
 * Serves a QMenu and its submenus to a status-area host over the DBusMenu protocol. The root menu
 * is id 0, and each QAction gets an id from m_nextId when first seen; m_ids and m_actions map both
 * ways and must agree. watch installs this object as event filter on every menu it reaches, so
 * added, removed and changed actions mark ids in m_changedLayouts or m_changedItems. A
 * zero-interval single-shot timer gathers those marks into one flush, which drops ids of destroyed
 * actions, bumps m_revision and emits LayoutUpdated and ItemsPropertiesUpdated. Host calls build
 * layouts and property maps from the live actions on demand, and clicks are queued to the event
 * loop.
 */
#include "app/platform/linux/DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMenu>

namespace tappino {

namespace {

const QString labelName = QStringLiteral("label");
const QString typeName = QStringLiteral("type");
const QString enabledName = QStringLiteral("enabled");
const QString visibleName = QStringLiteral("visible");
const QString toggleTypeName = QStringLiteral("toggle-type");
const QString toggleStateName = QStringLiteral("toggle-state");
const QString childrenDisplayName = QStringLiteral("children-display");

// Every property this exporter writes: an item without one of them has it removed.
const QStringList& propertyNames() {
    static const QStringList names{labelName,      typeName,        enabledName,        visibleName,
                                   toggleTypeName, toggleStateName, childrenDisplayName};
    return names;
}

// An empty name list keeps every property; otherwise only named keys stay, so {label} turns a map
// of label, enabled and visible into label alone.
QVariantMap filtered(QVariantMap properties, const QStringList& names) {
    if (names.isEmpty())
        return properties;
    for (auto it = properties.begin(); it != properties.end();) {
        if (names.contains(it.key()))
            ++it;
        else
            it = properties.erase(it);
    }
    return properties;
}

}  // namespace

void DBusMenuExporter::registerTypes() {
    // The function-local static runs the registrations only once per process, however many
    // exporters are built.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuRemovedProperties>();
        qDBusRegisterMetaType<DBusMenuRemovedPropertiesList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        return true;
    }();
    (void)registered;
}

DBusMenuExporter::DBusMenuExporter(QMenu* menu, QObject* parent)
    : QObject(parent), m_menu(menu), m_bus(QStringLiteral("")) {
    // The types are registered before publish or any reply has to marshal them.
    registerTypes();
    // Changes come in bursts (a refresh touches many items): the panel hears of them once.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &DBusMenuExporter::flush);
    // Watching the root at once numbers its current actions, so the first GetLayout already sees
    // settled ids.
    watch(menu);
}

DBusMenuExporter::~DBusMenuExporter() {
    // Only a published exporter has a path, and it unregisters from the bus it was published on.
    if (!m_path.isEmpty())
        m_bus.unregisterObject(m_path);
}

bool DBusMenuExporter::publish(QDBusConnection bus, const QString& path) {
    if (!bus.registerObject(path, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties))
        return false;
    // On failure nothing is stored, so the destructor leaves the path alone.
    m_bus = bus;
    m_path = path;
    return true;
}

// Turns Qt mnemonic markup into the DBusMenu form: "&File" becomes "_File", "a&&b" becomes "a&b",
// "x_y" becomes "x__y", and a lone trailing '&' is dropped.
QString DBusMenuExporter::label(const QString& qtText) {
    QString text;
    text.reserve(qtText.size());
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        const QChar c = qtText.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < qtText.size()) {
                ++i;
                // "&&" is a plain ampersand; "&x" makes x the mnemonic.
                if (qtText.at(i) == QLatin1Char('&')) {
                    text += QLatin1Char('&');
                    continue;
                }
                text += QLatin1Char('_');
                if (qtText.at(i) == QLatin1Char('_'))
                    text += QLatin1Char('_');
                text += qtText.at(i);
            }
        } else if (c == QLatin1Char('_')) {
            text += QStringLiteral("__");
        } else {
            text += c;
        }
    }
    return text;
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

int DBusMenuExporter::idOf(QAction* action) {
    // A new action may take the address of a destroyed one: only a live entry counts.
    const auto it = m_ids.constFind(action);
    if (it != m_ids.constEnd() && m_actions.value(*it) == action)
        return *it;
    // Ids only grow, so a host still holding the id of a destroyed action cannot reach the action
    // that replaced it at the same address.
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // A submenu is watched when its action is first numbered, which numbers that submenu's own
    // actions in turn.
    if (QMenu* submenu = action->menu())
        watch(submenu);
    return id;
}

QMenu* DBusMenuExporter::menuOf(int id) const {
    // Any id other than 0 gives its action's submenu, or null for a plain item or an action that
    // is gone.
    if (id == 0)
        return m_menu;
    const QPointer<QAction> action = m_actions.value(id);
    return action ? action->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu* menu) {
    // m_watched keeps the filter from being installed twice when a menu is reached through several
    // actions; the destroyed hook lets a new menu at the same address be watched again.
    if (!menu || m_watched.contains(menu))
        return;
    m_watched.insert(menu);
    menu->installEventFilter(this);
    connect(menu, &QObject::destroyed, this, [this, menu] { m_watched.remove(menu); });
    for (QAction* action : menu->actions())
        idOf(action);
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) const {
    QVariantMap props;
    if (id == 0) {
        // The root carries only children-display, so the host treats it as a submenu.
        props.insert(childrenDisplayName, QStringLiteral("submenu"));
        return filtered(props, names);
    }
    const QPointer<QAction> action = m_actions.value(id);
    // An unknown or destroyed id yields an empty map, which GetProperty then reports as a missing
    // property.
    if (!action)
        return {};
    if (action->isSeparator()) {
        props.insert(typeName, QStringLiteral("separator"));
    } else {
        props.insert(labelName, label(action->text()));
        if (action->isCheckable()) {
            const QActionGroup* group = action->actionGroup();
            // A checkable action in a group whose exclusion policy is other than None, such as
            // Exclusive, shows as a radio item; one in no group or a None group shows a checkmark.
            const bool radio = group && group->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
            props.insert(toggleTypeName, radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
            props.insert(toggleStateName, action->isChecked() ? 1 : 0);
        }
        if (action->menu())
            props.insert(childrenDisplayName, QStringLiteral("submenu"));
    }
    props.insert(enabledName, action->isEnabled());
    props.insert(visibleName, action->isVisible());
    return filtered(props, names);
}

DBusMenuLayoutItem DBusMenuExporter::layout(int id, int depth, const QStringList& names) {
    DBusMenuLayoutItem item;
    item.id = id;
    item.properties = properties(id, names);
    const QMenu* menu = menuOf(id);
    // Depth 0 gives the item alone and a negative depth means no limit, kept at -1 while
    // recursing; depth 2 from the root gives its items and their items.
    if (!menu || depth == 0)
        return item;
    for (QAction* action : menu->actions())
        item.children.append(layout(idOf(action), depth < 0 ? -1 : depth - 1, names));
    return item;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layoutItem) {
    // A non-root id must name a live action; otherwise the call fails with InvalidArgs and the 0
    // returned is not sent.
    if (parentId != 0 && !m_actions.value(parentId)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(parentId));
        return 0;
    }
    layoutItem = layout(parentId, recursionDepth, propertyNames);
    // The revision lets the host match this answer against the LayoutUpdated signals it has had.
    return m_revision;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                const QStringList& propertyNames) {
    DBusMenuItemPropertiesList list;
    for (const int id : ids) {
        // Unknown or destroyed ids are left out of the answer rather than failing the call.
        if (id == 0 || m_actions.value(id))
            list.append({id, properties(id, propertyNames)});
    }
    return list;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    // All properties are built before one is picked, so asking for one the item lacks, such as
    // toggle-state on a plain item, fails.
    const QVariantMap props = properties(id, {});
    const auto it = props.constFind(name);
    if (it == props.constEnd()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("no property %1 on item %2").arg(name).arg(id));
        return {};
    }
    return QDBusVariant(*it);
}

bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    QMenu* menu = menuOf(id);
    // opened and closed replay the menu's own show and hide signals, so code that refreshes a menu
    // on aboutToShow runs for the host too; both succeed only for an id that has a menu.
    if (eventId == QLatin1String("opened")) {
        if (menu)
            emit menu->aboutToShow();
        return menu != nullptr;
    }
    if (eventId == QLatin1String("closed")) {
        if (menu)
            emit menu->aboutToHide();
        return menu != nullptr;
    }
    if (eventId == QLatin1String("clicked")) {
        const QPointer<QAction> action = m_actions.value(id);
        if (!action)
            return false;
        // A click on a disabled, hidden, separator or submenu item is accepted but triggers
        // nothing.
        if (action->isEnabled() && action->isVisible() && !action->isSeparator() && !action->menu()) {
            // After the answer: a chosen item may open a window with a loop of its own.
            QMetaObject::invokeMethod(
                this,
                [action] {
                    // The QPointer turns null if the action is destroyed before the queued call
                    // runs, and that click is then skipped.
                    if (action)
                        action->trigger();
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    // Hovers and other events need nothing.
    return id == 0 || m_actions.value(id);
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    // Event has no reply, so whether the event was handled is dropped here.
    handleEvent(id, eventId);
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList& events) {
    QList<int> errors;
    for (const DBusMenuEvent& event : events) {
        // The reply lists only the ids whose events could not be handled.
        if (!handleEvent(event.id, event.eventId))
            errors.append(event.id);
    }
    return errors;
}

// The menu brings itself up to date before it shows; the panel hears of the changes before the answer.
bool DBusMenuExporter::AboutToShow(int id) {
    QMenu* menu = menuOf(id);
    if (!menu)
        return false;
    const uint before = m_revision;
    emit menu->aboutToShow();
    // Changes made during aboutToShow reach the event filter at once, so the pending layouts are
    // read before flush clears them; true tells the host to fetch the layout again.
    const bool layoutChanged = !m_changedLayouts.isEmpty();
    flush();
    return layoutChanged || m_revision != before;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    QList<int> updates;
    for (const int id : ids) {
        // Ids without a menu go to idErrors; the others report whether showing them changed
        // anything.
        if (!menuOf(id))
            idErrors.append(id);
        else if (AboutToShow(id))
            updates.append(id);
    }
    return updates;
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only changes to a menu's action list or its actions' state matter, and every event is passed
    // on, never eaten.
    if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved && type != QEvent::ActionChanged)
        return QObject::eventFilter(watched, event);
    auto* menu = qobject_cast<QMenu*>(watched);
    QAction* action = static_cast<QActionEvent*>(event)->action();
    if (!menu || !action)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ActionChanged) {
        // hadMenu is read before idOf, because idOf watches the submenu of an action it numbers
        // for the first time.
        const bool hadMenu = m_ids.contains(action) && m_watched.contains(action->menu());
        const int id = idOf(action);
        m_changedItems.insert(id);
        // An item that became a submenu brings its own items.
        if (action->menu() && !hadMenu) {
            watch(action->menu());
            m_changedLayouts.insert(id);
        }
    } else {
        // A removed action keeps its id while it lives (it may sit in another menu too); the
        // ids of destroyed ones are dropped at the next flush.
        if (type == QEvent::ActionAdded)
            idOf(action);
        // The changed layout is the parent's: 0 for the root, else the id of the action that opens
        // this submenu, or 0 when that action has no id.
        m_changedLayouts.insert(menu == m_menu ? 0 : m_ids.value(menu->menuAction(), 0));
    }
    // Restarting the zero-interval timer puts off flush to the next turn of the event loop, so a
    // burst of events ends in a single flush.
    m_flushTimer.start();
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::flush() {
    m_flushTimer.stop();
    // Ids whose action is gone leave both maps before any signal, so no update names a destroyed
    // action.
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        if (m_actions.value(*it)) {
            ++it;
        } else {
            m_actions.remove(*it);
            it = m_ids.erase(it);
        }
    }
    if (!m_changedLayouts.isEmpty()) {
        ++m_revision;
        // One parent for all: the nearest the changes share is the root when they differ. Read in a
        // loop, not through begin(): GCC cannot tell that a set of one has a first element.
        int parent = 0;
        if (m_changedLayouts.size() == 1) {
            for (const int id : std::as_const(m_changedLayouts))
                parent = id;
        }
        m_changedLayouts.clear();
        // With changes under both 3 and 7 the signal names 0, and the host fetches the whole tree
        // again.
        emit LayoutUpdated(m_revision, parent);
    }
    if (m_changedItems.isEmpty())
        return;
    DBusMenuItemPropertiesList updated;
    DBusMenuRemovedPropertiesList removed;
    for (const int id : std::as_const(m_changedItems)) {
        if (!m_actions.value(id))
            continue;
        const QVariantMap props = properties(id, {});
        updated.append({id, props});
        // A property missing from the fresh map is listed as removed, such as toggle-state once an
        // action is no longer checkable, so the host drops its old value.
        QStringList gone;
        for (const QString& name : propertyNames())
            if (!props.contains(name))
                gone.append(name);
        if (!gone.isEmpty())
            removed.append({id, gone});
    }
    m_changedItems.clear();
    // When every changed item has been destroyed, no signal is sent.
    if (!updated.isEmpty())
        emit ItemsPropertiesUpdated(updated, removed);
}

}  // namespace tappino
