#include "app/platform/linux/Fcitx5InputSource.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tappino {
namespace {

const QString fcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString fcitxControllerPath = QStringLiteral("/controller");
const QString fcitxControllerInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

// Never start the input method ourselves: its bus service can be activated on demand.
QDBusMessage controllerCall(const QString& method) {
    auto call =
        QDBusMessage::createMethodCall(fcitxService, fcitxControllerPath, fcitxControllerInterface, method);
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
    if (!m_bus.isConnected() || !m_bus.interface()->isServiceRegistered(fcitxService).value())
        return false;
    m_connected = true;
    m_last.reset();
    current();
    if (!m_connected)
        return false;
    m_bus.connect(fcitxService, fcitxControllerPath, fcitxControllerInterface,
                  QStringLiteral("InputMethodGroupsChanged"), this, SLOT(refreshNames()));
    // The names come at once from a daemon that answers, so the first reads carry them.
    if (m_stalled)
        loadNamesLater();
    else
        loadNames(500);
    return true;
}

void Fcitx5InputSource::disconnectFromDaemon() {
    if (!m_connected)
        return;
    m_bus.disconnect(fcitxService, fcitxControllerPath, fcitxControllerInterface,
                     QStringLiteral("InputMethodGroupsChanged"), this, SLOT(refreshNames()));
    m_connected = false;
    m_stalled = false;
    m_loadingNames = false;
    ++m_generation;
    m_last.reset();
    m_names.clear();
}

std::optional<InputSourceInfo> Fcitx5InputSource::current() {
    if (!m_connected)
        return std::nullopt;
    if (m_stalled)
        return m_last;
    const QDBusMessage reply = m_bus.call(currentInputMethodCall(), QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (serviceGone(reply)) {
            lose();
            return std::nullopt;
        }
        // Slow or hung: the last answer stands, and nothing blocks again until the daemon answers.
        m_stalled = true;
        askInBackground();
        return m_last;
    }
    take(reply.arguments().value(0).toString());
    return m_last;
}

QDBusMessage Fcitx5InputSource::currentInputMethodCall() {
    return controllerCall(QStringLiteral("CurrentInputMethod"));
}

std::optional<InputSourceInfo> Fcitx5InputSource::takeSeen(const std::string& id) {
    if (!m_connected)
        return std::nullopt;
    take(QString::fromStdString(id));
    return m_last;
}

void Fcitx5InputSource::take(const QString& id) {
    if (id.isEmpty() || (m_last && m_last->id == id.toStdString()))
        return;
    // The names are read at connection; if that read failed, they are asked for again.
    if (m_names.isEmpty())
        loadNamesLater();
    m_last = InputSourceInfo{id.toStdString(), nameOf(id)};
}

void Fcitx5InputSource::lose() {
    disconnectFromDaemon();
    if (onLost)
        onLost();
}

void Fcitx5InputSource::askInBackground() {
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(currentInputMethodCall(), stalledRetryMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation = m_generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            m_stalled = false;
            take(reply.arguments().value(0).toString());
        } else if (serviceGone(reply)) {
            lose();
        } else {
            askInBackground();
        }
    });
}

std::string Fcitx5InputSource::nameOf(const QString& uniqueName) {
    return m_names.value(uniqueName).toStdString();
}

void Fcitx5InputSource::refreshNames() {
    loadNamesLater();
}

void Fcitx5InputSource::loadNames(int timeoutMs) {
    takeNames(m_bus.call(controllerCall(QStringLiteral("AvailableInputMethods")), QDBus::Block, timeoutMs));
}

void Fcitx5InputSource::loadNamesLater() {
    if (m_loadingNames)
        return;
    m_loadingNames = true;
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(controllerCall(QStringLiteral("AvailableInputMethods")), stalledRetryMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation = m_generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_loadingNames = false;
        takeNames(watcher->reply());
    });
}

void Fcitx5InputSource::takeNames(const QDBusMessage& reply) {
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
