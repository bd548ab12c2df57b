/*
 * Sends desktop notifications through asynchronous Notify calls. It keeps the id the server
 * returns, so a later send replaces the same notification and withdraw can close it. The
 * m_withdrawn flag covers the time between a call and its answer.
 */
#include "app/platform/linux/DesktopNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tappino {

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotice::DesktopNotice(QString appId, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_appId(std::move(appId)), m_bus(std::move(bus)) {}

void DesktopNotice::send(const QString& title, const QString& body) {
    if (!m_bus.isConnected())
        return;
    // The flag is cleared so that a withdraw made before this message does not close it when the
    // answer comes.
    m_withdrawn = false;
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                       notificationsService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_appId}};
    // The arguments follow Notify's order: the application name, the id to replace (0 for a new
    // one), the icon, the summary, the body, no actions, the hints, and -1 for the server's
    // default time-out.
    call << QStringLiteral("Tappino") << m_id.value_or(0) << m_appId << title << body << QStringList()
         << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        // The watcher has done its work once the answer is in, so it is deleted from the event
        // loop.
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError())
            return;
        m_id = reply.value();
        // Taken back while the server was still answering.
        if (m_withdrawn)
            close();
    });
}

void DesktopNotice::withdraw() {
    m_withdrawn = true;
    close();
}

void DesktopNotice::close() {
    if (!m_id || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        notificationsService, notificationsPath, notificationsService, QStringLiteral("CloseNotification"));
    call << *m_id;
    // The id is cleared before the call, so a second close sends nothing. NoBlock means nothing
    // waits for the server.
    m_id.reset();
    m_bus.call(call, QDBus::NoBlock);
}

}  // namespace tappino
