/*
 * Connects to logind's PrepareForSleep on the system bus and calls onResume when the signal
 * carries false, the wake-up. The true signal sent before sleeping is ignored.
 */
#include "app/platform/linux/LogindSleepWatcher.h"

namespace tappino {

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, QObject* parent) : QObject(parent) {
    if (!bus.isConnected())
        return;
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
}

void LogindSleepWatcher::prepareForSleep(bool sleeping) {
    // With no onResume set, a wake-up goes unnoticed.
    if (!sleeping && onResume)
        onResume();
}

}  // namespace tappino
