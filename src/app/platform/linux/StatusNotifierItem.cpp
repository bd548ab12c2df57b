/*
 * Publishes the program's tray item on the session bus and tracks whether a panel shows it. start
 * exports the object and its menu, then follows the watcher's bus name: each new watcher gets a
 * registration request and a query for a registered host. Those answers and the host signals all
 * go through setState, which calls the hostedChanged callback only when hosted() flips. Icons
 * travel as ARGB32 pictures in big-endian byte order.
 */
#include "app/platform/linux/StatusNotifierItem.h"

#include "app/platform/linux/DBusMenuExporter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QtEndian>

#include <cstdio>

#include <unistd.h>

namespace tappino {

namespace {

const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

// Written as one (iiay) structure, in the same field order that operator>> reads back.
QDBusArgument& operator<<(QDBusArgument& arg, const StatusIconPixmap& pixmap) {
    arg.beginStructure();
    arg << pixmap.width << pixmap.height << pixmap.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, StatusIconPixmap& pixmap) {
    arg.beginStructure();
    arg >> pixmap.width >> pixmap.height >> pixmap.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const StatusToolTip& tip) {
    arg.beginStructure();
    arg << tip.iconName << tip.pixmaps << tip.title << tip.description;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, StatusToolTip& tip) {
    arg.beginStructure();
    arg >> tip.iconName >> tip.pixmaps >> tip.title >> tip.description;
    arg.endStructure();
    return arg;
}

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      // Not Qt's own numbering, so the fallback tray item can never take the same name.
      m_service(QStringLiteral("org.kde.StatusNotifierItem-%1-tray").arg(::getpid())),
      m_id(QGuiApplication::desktopFileName().isEmpty() ? QGuiApplication::applicationName()
                                                        : QGuiApplication::desktopFileName()),
      m_title(QGuiApplication::applicationDisplayName()) {
    // Meta types are registered once per process, by a function-local static that is initialised
    // on the first construction.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusIconPixmap>();
        qDBusRegisterMetaType<StatusIconPixmaps>();
        qDBusRegisterMetaType<StatusToolTip>();
        return true;
    }();
    (void)registered;
    DBusMenuExporter::registerTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!m_started)
        return;
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(itemPath);
    m_exporter.reset();
}

void StatusNotifierItem::start(std::function<void()> hostedChanged) {
    if (m_started)
        return;
    // Set before any check, so a second call does nothing even when this one found no bus or
    // failed to publish.
    m_started = true;
    m_hostedChanged = std::move(hostedChanged);
    if (!m_bus.isConnected())
        return;
    // A menu set before start is published here; after start, setMenu publishes it.
    if (m_menu && !m_exporter) {
        m_exporter = std::make_unique<DBusMenuExporter>(m_menu);
        m_exporter->publish(m_bus, menuObjectPath);
    }
    // The object is exported before the name is taken; if either step fails, no watcher is
    // followed, so hosted() stays false.
    if (!m_bus.registerObject(itemPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties) ||
        !m_bus.registerService(m_service)) {
        std::fprintf(stderr, "Tappino: cannot publish the panel item on the session bus: %s\n",
                     qPrintable(m_bus.lastError().message()));
        return;
    }
    m_bus.connect(watcherService, watcherPath, watcherInterface,
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    m_bus.connect(watcherService, watcherPath, watcherInterface,
                  QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(hostUnregistered()));
    // A panel may start, or start again, after the program: the item registers with each new watcher.
    m_serviceWatcher =
        new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty())
                    watcherGone();
                else
                    watcherAppeared();
            });
    // A watcher that is already on the bus sends no owner change, so it is handled here directly.
    if (m_bus.interface()->isServiceRegistered(watcherService))
        watcherAppeared();
}

// An unanswered host query counts as a host: with a watcher present, no refusal and m_host empty,
// hosted() is true. Only an explicit false, a refusal or a missing watcher makes it false.
bool StatusNotifierItem::hosted() const {
    return m_watcherPresent && !m_refused && m_host.value_or(true);
}

// The callback fires only on a real change: m_host going from empty to true leaves hosted() true
// and calls nothing.
void StatusNotifierItem::setState(bool watcherPresent, std::optional<bool> host, bool refused) {
    const bool before = hosted();
    m_watcherPresent = watcherPresent;
    m_host = host;
    m_refused = refused;
    if (hosted() != before && m_hostedChanged)
        m_hostedChanged();
}

// A new watcher clears the refusal and the host answer, then asks for the host state and registers
// the item; both replies come later.
void StatusNotifierItem::watcherAppeared() {
    setState(true, std::nullopt, false);
    readHostRegistered();
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherInterface,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Only a failed registration changes state: it marks the item refused and leaves the watcher
    // and host as they were.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        if (!answer->isError())
            return;
        std::fprintf(stderr, "Tappino: the panel did not take the item: %s\n",
                     qPrintable(answer->error().message()));
        setState(m_watcherPresent, m_host, true);
    });
}

void StatusNotifierItem::watcherGone() {
    setState(false, std::nullopt, false);
}

void StatusNotifierItem::readHostRegistered() {
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        // A reply that arrives after the watcher left is ignored; a failed read keeps the previous
        // host answer.
        const QDBusPendingReply<QDBusVariant> reply = *answer;
        // A watcher that cannot tell is taken at its word that items are shown.
        if (m_watcherPresent && !reply.isError())
            setState(true, reply.value().variant().toBool(), m_refused);
    });
}

void StatusNotifierItem::hostRegistered() {
    if (m_watcherPresent)
        setState(true, true, m_refused);
}

// Another host may remain: the watcher says.
void StatusNotifierItem::hostUnregistered() {
    if (m_watcherPresent)
        readHostRegistered();
}

// After start, a new exporter is made for the new menu and published at the same path; before
// start, the menu is only kept.
void StatusNotifierItem::setMenu(QMenu* menu) {
    m_menu = menu;
    if (m_started && m_bus.isConnected()) {
        m_exporter = std::make_unique<DBusMenuExporter>(menu);
        m_exporter->publish(m_bus, menuObjectPath);
    }
}

// Sizes come from the icon, or are 22 and 44 pixels when it lists none. Each picture takes
// width·height·4 bytes, 1936 for 22×22; the ARGB32 words are swapped to big-endian so the bytes
// run A, R, G, B. Sizes that render nothing are skipped, so the list may be empty.
StatusIconPixmaps StatusNotifierItem::pixmaps(const QIcon& icon) {
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(22, 22), QSize(44, 44)};
    StatusIconPixmaps list;
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        StatusIconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        list.append(pixmap);
    }
    return list;
}

// Both the theme name and the pictures are sent; NewIcon is emitted even when the icon is the
// same.
void StatusNotifierItem::setIcon(const QIcon& icon) {
    m_iconName = icon.name();
    m_pixmaps = pixmaps(icon);
    emit NewIcon();
}

// The tooltip property carries this text as its title, with no icon and no description.
void StatusNotifierItem::setToolTip(const QString& text) {
    if (m_toolTip == text)
        return;
    m_toolTip = text;
    emit NewToolTip();
}

// Nothing opens when no menu was set or when the QPointer shows that the menu was destroyed.
void StatusNotifierItem::popUpMenu(int x, int y) {
    if (m_menu)
        m_menu->popup(QPoint(x, y));
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    popUpMenu(x, y);
}

// The item has no action of its own besides the menu. Hosts that ask anyway (a double click in
// GNOME's extension, hosts that pass over ItemIsMenu) take this answer as "show the menu instead".
void StatusNotifierItem::Activate(int, int) {
    // QDBusContext gives this slot the incoming call, so the caller receives this error.
    sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("the item is only a menu"));
}

// The item has no second action and nothing to scroll.
void StatusNotifierItem::SecondaryActivate(int, int) {}

// Accepted and ignored.
void StatusNotifierItem::Scroll(int, const QString&) {}

}  // namespace tappino
