#include "app/platform/linux/LogindGate.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <unistd.h>

namespace tappino {
namespace {

Q_LOGGING_CATEGORY(lcGate, "KeyTap")

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kTimeoutMs = 1000;

}  // namespace

LogindGate::LogindGate(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

QString LogindGate::findSession() const {
    auto byPid =
        QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("GetSessionByPID"));
    byPid << static_cast<uint>(::getpid());
    QDBusMessage reply = m_bus.call(byPid, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Started outside the session's process tree (a user service): name the session instead.
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty())
            return {};
        auto byId =
            QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("GetSession"));
        byId << id;
        reply = m_bus.call(byId, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
    }
    if (reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

void LogindGate::start() {
    if (!m_sessionPath.isEmpty())
        return;
    if (!m_bus.isConnected()) {
        qCInfo(lcGate) << "no system bus: key-downs are delivered whichever session is active";
        return;
    }
    m_sessionPath = findSession();
    if (m_sessionPath.isEmpty()) {
        qCInfo(lcGate) << "no login session found: key-downs are delivered whichever session is active";
        return;
    }
    m_bus.connect(kService, m_sessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    readActive();
}

void LogindGate::readActive() {
    auto get = QDBusMessage::createMethodCall(kService, m_sessionPath, kProperties, QStringLiteral("Get"));
    get << kSession << QStringLiteral("Active");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_active = true;
        return;
    }
    m_active = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

void LogindGate::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated) {
    if (interface != kSession)
        return;
    if (auto it = changed.find(QStringLiteral("Active")); it != changed.end())
        m_active = it->toBool();
    else if (invalidated.contains(QStringLiteral("Active")))
        readActive();
}

}  // namespace tappino
