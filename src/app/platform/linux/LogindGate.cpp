/*
 * Finds this process's logind session over the system bus, reads its Active and LockedHint
 * properties and follows their changes, so isOpen() tells whether key-downs may pass. start()
 * looks the session up by PID, then by XDG_SESSION_ID, then through the user's display session. On
 * failure the path stays empty and both flags keep their open defaults. After that, only
 * PropertiesChanged on the session object updates the flags, and a property that is merely
 * invalidated is read again. Every bus call blocks, each for at most the timeout below.
 */
#include "app/platform/linux/LogindGate.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <unistd.h>

namespace tappino {
namespace {

Q_LOGGING_CATEGORY(lcGate, "KeyTap")

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Bounds each blocking call, so a stalled logind delays start() rather than hanging it.
constexpr int logindTimeoutMs = 1000;

}  // namespace

LogindGate::LogindGate(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

// Returns the session's object path, or an empty string when no session can be named.
QString LogindGate::findSession() const {
    auto byPid = QDBusMessage::createMethodCall(logindService, managerPath, managerInterface,
                                                QStringLiteral("GetSessionByPID"));
    byPid << static_cast<uint>(::getpid());
    QDBusMessage reply = m_bus.call(byPid, QDBus::Block, logindTimeoutMs);
    // An error reply or a timeout both lead to naming the session instead.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Started outside the session's process tree (a user service): name the session instead.
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        // With no session id in the environment, the user's display session is the last resort.
        if (id.isEmpty())
            return displaySessionOfUser();
        auto byId = QDBusMessage::createMethodCall(logindService, managerPath, managerInterface,
                                                   QStringLiteral("GetSession"));
        byId << id;
        reply = m_bus.call(byId, QDBus::Block, logindTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
    }
    // A reply without arguments yields no path instead of reading a missing first argument.
    if (reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

// A user service belongs to no session: the session the user sees is the one to follow.
QString LogindGate::displaySessionOfUser() const {
    auto byUid = QDBusMessage::createMethodCall(logindService, managerPath, managerInterface,
                                                QStringLiteral("GetUser"));
    // GetUser maps the uid to the user's object path, whose Display property is read next.
    byUid << static_cast<uint>(::getuid());
    const QDBusMessage user = m_bus.call(byUid, QDBus::Block, logindTimeoutMs);
    if (user.type() != QDBusMessage::ReplyMessage || user.arguments().isEmpty())
        return {};
    const QString userPath = qvariant_cast<QDBusObjectPath>(user.arguments().constFirst()).path();
    auto get =
        QDBusMessage::createMethodCall(logindService, userPath, propertiesInterface, QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.User") << QStringLiteral("Display");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, logindTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    if (!value.canConvert<QDBusArgument>())
        return {};
    const auto arg = qvariant_cast<QDBusArgument>(value);
    // Anything other than a struct of a string and an object path is treated as no session.
    if (arg.currentSignature() != QLatin1String("(so)"))
        return {};
    QString id;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> id >> path;
    arg.endStructure();
    // No graphical session: "/" names none.
    return id.isEmpty() ? QString() : path.path();
}

void LogindGate::start() {
    // A path already found means an earlier start() succeeded; returning here keeps the signal
    // from being connected twice. An empty path lets a later call try again.
    if (!m_sessionPath.isEmpty())
        return;
    // Both flags keep their defaults, active and unlocked, so the gate stays open.
    if (!m_bus.isConnected()) {
        qCInfo(lcGate) << "no system bus: key-downs are delivered whichever session is active or locked";
        return;
    }
    m_sessionPath = findSession();
    if (m_sessionPath.isEmpty()) {
        qCInfo(lcGate)
            << "no login session found: key-downs are delivered whichever session is active or locked";
        return;
    }
    // The signal is connected before the first reads, so a change that arrives during them still
    // reaches the slot afterwards.
    m_bus.connect(logindService, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
                  this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // The fallbacks keep the gate open when a property cannot be read.
    m_active = readFlag(QStringLiteral("Active"), true);
    m_locked = readFlag(QStringLiteral("LockedHint"), false);
}

// Reads one Session property; an error, a timeout or an empty reply gives the fallback.
bool LogindGate::readFlag(const QString& name, bool fallback) const {
    auto get = QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface,
                                              QStringLiteral("Get"));
    get << sessionInterface << name;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, logindTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return fallback;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

void LogindGate::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated) {
    // Changes on other interfaces of the same object are ignored.
    if (interface != sessionInterface)
        return;
    // A property in changed takes its new value; one only listed as invalidated is fetched again;
    // one in neither list keeps its flag.
    const auto follow = [&](const QString& name, bool& flag, bool fallback) {
        if (auto it = changed.find(name); it != changed.end())
            flag = it->toBool();
        else if (invalidated.contains(name))
            flag = readFlag(name, fallback);
    };
    follow(QStringLiteral("Active"), m_active, true);
    follow(QStringLiteral("LockedHint"), m_locked, false);
}

}  // namespace tappino
