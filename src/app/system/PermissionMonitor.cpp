/*
 * Polls a permission check on a chain of one-shot scheduler timers and keeps a cached result,
 * signalling only when it changes. Each timed check is followed by the tick callback. The pending
 * timer's token both marks the monitor as started and lets the destructor cancel it.
 */
#include "app/system/PermissionMonitor.h"

namespace tappino {

PermissionMonitor::PermissionMonitor(PermissionCheck& check, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_check(check), m_scheduler(scheduler), m_granted(check.check()) {}

PermissionMonitor::~PermissionMonitor() {
    if (m_timer != 0)
        m_scheduler.cancel(m_timer);
}

void PermissionMonitor::setGranted(bool granted) {
    if (granted == m_granted)
        return;
    m_granted = granted;
    emit grantedChanged(granted);
}

void PermissionMonitor::start() {
    if (m_timer != 0)
        return;
    setGranted(m_check.check());
    arm();
}

void PermissionMonitor::arm() {
    // The next timer is armed before this tick runs, so m_timer always holds the live token that
    // the destructor cancels.
    m_timer = m_scheduler.after(interval, [this] {
        arm();
        tick();
    });
}

void PermissionMonitor::tick() {
    // Observers of `granted` run before `onTick` within one tick.
    setGranted(m_check.check());
    if (m_onTick)
        m_onTick();
}

}  // namespace tappino
