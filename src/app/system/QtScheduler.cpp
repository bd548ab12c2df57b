/*
 * Runs delayed callbacks on single-shot Qt timers that are children of an internal context object.
 * Each timer is filed in a map under an increasing token. A timeout runs its work only while its
 * token is still in the map, so cancelling just stops the timer and removes the entry.
 */
#include "app/system/QtScheduler.h"

#include <QTimer>

namespace tappino {

QtScheduler::QtScheduler() = default;

// The timers are children of m_context and go with it.
QtScheduler::~QtScheduler() = default;

Scheduler::Token QtScheduler::after(Duration delay, std::function<void()> work) {
    const Token token = m_next++;
    auto* timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    // Coarse timers may be 5 % off, which is minutes on long waits.
    timer->setTimerType(Qt::PreciseTimer);
    // The entry is erased before work runs, so the work may schedule again, and a cancel of its
    // own token then finds nothing.
    QObject::connect(timer, &QTimer::timeout, &m_context, [this, token, work = std::move(work)] {
        auto it = m_timers.find(token);
        if (it == m_timers.end())
            return;
        it->second->deleteLater();
        m_timers.erase(it);
        work();
    });
    m_timers.emplace(token, timer);
    timer->start(delay);
    return token;
}

void QtScheduler::cancel(Token token) {
    auto it = m_timers.find(token);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

std::chrono::steady_clock::time_point QtScheduler::now() const {
    return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point QtScheduler::wallNow() const {
    return std::chrono::system_clock::now();
}

}  // namespace tappino
