#include "app/platform/linux/IBusInputSource.h"

#include "app/platform/linux/IBusAddress.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace tappino {
namespace {

const QString ibusPath = QStringLiteral("/org/freedesktop/IBus");
const QString ibusInterface = QStringLiteral("org.freedesktop.IBus");
constexpr int ibusTimeoutMs = 500;

// Reads the engine name and long name of a serialised engine description, a structure of a type
// name, attachments and then the description's strings.
std::optional<InputSourceInfo> parseEngineDesc(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto arg = qvariant_cast<QDBusArgument>(value);
    if (arg.currentSignature().left(4) != QLatin1String("(sa{"))
        return std::nullopt;
    arg.beginStructure();
    QString typeName;
    arg >> typeName;
    arg.beginMap();
    while (!arg.atEnd()) {
        arg.beginMapEntry();
        QString key;
        QDBusVariant attachment;
        arg >> key >> attachment;
        arg.endMapEntry();
    }
    arg.endMap();
    QString name;
    QString longName;
    arg >> name >> longName;
    arg.endStructure();  // the rest of the description is not needed
    if (name.isEmpty())
        return std::nullopt;
    return InputSourceInfo{name.toStdString(), longName.toStdString()};
}

}  // namespace

IBusInputSource::IBusInputSource(QObject* parent) : QObject(parent) {}

IBusInputSource::~IBusInputSource() {
    disconnectFromDaemon();
}

bool IBusInputSource::connectToDaemon() {
    disconnectFromDaemon();
    const QString address = IBusAddress::find();
    if (address.isEmpty())
        return false;
    static int serial = 0;
    m_connectionName = QStringLiteral("tappino-ibus-%1").arg(++serial);
    m_bus = QDBusConnection::connectToBus(address, m_connectionName);
    QDBusConnection& bus = *m_bus;
    if (!bus.isConnected()) {
        disconnectFromDaemon();
        return false;
    }
    // Listen before reading, so that no switch falls between the two.
    bus.connect(QString(), ibusPath, ibusInterface, QStringLiteral("GlobalEngineChanged"), this,
                SLOT(onGlobalEngineChanged(QString)));
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                SLOT(onDisconnected()));
    readGlobalEngine();
    return isConnected();
}

void IBusInputSource::disconnectFromDaemon() {
    if (m_connectionName.isEmpty())
        return;
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    m_current.reset();
}

bool IBusInputSource::isConnected() const {
    return m_bus && m_bus->isConnected();
}

void IBusInputSource::readGlobalEngine() {
    if (!m_bus)
        return;
    auto get = QDBusMessage::createMethodCall(
        ibusInterface, ibusPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ibusInterface << QStringLiteral("GlobalEngine");
    const QDBusMessage reply = m_bus->call(get, QDBus::Block, ibusTimeoutMs);
    // Before the first engine is set the daemon answers with an error: no engine yet.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        m_current.reset();
    else
        m_current = parseEngineDesc(reply.arguments().constFirst());
}

void IBusInputSource::onGlobalEngineChanged(const QString&) {
    const auto before = m_current;
    readGlobalEngine();
    if (m_current != before && onChanged)
        onChanged();
}

void IBusInputSource::onDisconnected() {
    if (onLost)
        onLost();
}

}  // namespace tappino
