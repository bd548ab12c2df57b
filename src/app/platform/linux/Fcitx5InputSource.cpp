#include "app/platform/linux/Fcitx5InputSource.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace tappino {
namespace {

const QString kService = QStringLiteral("org.fcitx.Fcitx5");
const QString kPath = QStringLiteral("/controller");
const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

// Never start the input method ourselves: its bus service can be activated on demand.
QDBusMessage controllerCall(const QString& method) {
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setAutoStartService(false);
    return call;
}

bool serviceGone(const QDBusMessage& reply) {
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject ||
           type == QDBusError::UnknownInterface || type == QDBusError::UnknownMethod ||
           type == QDBusError::Disconnected;
}

}  // namespace

Fcitx5InputSource::Fcitx5InputSource(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

bool Fcitx5InputSource::connectToDaemon() {
    if (m_connected)
        return true;
    if (!m_bus.isConnected() || !m_bus.interface()->isServiceRegistered(kService).value())
        return false;
    m_connected = true;
    m_last.reset();
    current();
    if (!m_connected)
        return false;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("InputMethodGroupsChanged"), this,
                  SLOT(refreshNames()));
    refreshNames();
    return true;
}

void Fcitx5InputSource::disconnectFromDaemon() {
    if (!m_connected)
        return;
    m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("InputMethodGroupsChanged"), this,
                     SLOT(refreshNames()));
    m_connected = false;
    m_last.reset();
    m_names.clear();
}

std::optional<InputSourceInfo> Fcitx5InputSource::current() {
    if (!m_connected)
        return std::nullopt;
    const QDBusMessage reply =
        m_bus.call(controllerCall(QStringLiteral("CurrentInputMethod")), QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (serviceGone(reply)) {
            disconnectFromDaemon();
            if (onLost)
                onLost();
            return std::nullopt;
        }
        return m_last;  // slow or failing this once: the last answer stands
    }
    const QString id = reply.arguments().value(0).toString();
    if (!id.isEmpty() && (!m_last || m_last->id != id.toStdString())) {
        // The names are read once at connection; if that read failed (a busy daemon), try again now,
        // briefly, rather than showing sources without names until the daemon's groups change.
        if (m_names.isEmpty())
            loadNames(callTimeoutMs);
        m_last = InputSourceInfo{id.toStdString(), nameOf(id)};
    }
    return m_last;
}

std::string Fcitx5InputSource::nameOf(const QString& uniqueName) {
    return m_names.value(uniqueName).toStdString();
}

void Fcitx5InputSource::refreshNames() {
    loadNames(500);
}

void Fcitx5InputSource::loadNames(int timeoutMs) {
    const QDBusMessage reply =
        m_bus.call(controllerCall(QStringLiteral("AvailableInputMethods")), QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const auto arg = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
    if (arg.currentSignature() != QLatin1String("a(ssssssb)"))
        return;
    QHash<QString, QString> names;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString uniqueName, name, nativeName, icon, label, language;
        bool configurable = false;
        arg.beginStructure();
        arg >> uniqueName >> name >> nativeName >> icon >> label >> language >> configurable;
        arg.endStructure();
        names.insert(uniqueName, name);
    }
    arg.endArray();
    m_names = names;
    if (m_last) {
        const std::string name = nameOf(QString::fromStdString(m_last->id));
        if (!name.empty())
            m_last->name = name;
    }
}

}  // namespace tappino
