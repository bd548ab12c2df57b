#include "app/model/UpdateChecker.h"

#include <algorithm>

#include <charconv>

namespace tappino {

UpdateChecker::UpdateChecker(UpdateFetching& fetcher, Scheduler& scheduler, std::string currentVersion,
                             std::int64_t currentBuild, std::string makerHost)
    : m_fetcher(fetcher),
      m_scheduler(scheduler),
      m_currentVersion(currentVersion.empty() ? std::string("0") : std::move(currentVersion)),
      m_currentBuild(currentBuild),
      m_makerHost(std::move(makerHost)) {
    m_feedURL.setScheme(QStringLiteral("https"));
    m_feedURL.setHost(QString::fromStdString(m_makerHost));
    m_feedURL.setPath(QStringLiteral("/update.json"));
}

UpdateChecker::~UpdateChecker() {
    cancelLoop();
}

std::int64_t UpdateChecker::parseBuild(std::string_view text) {
    // A leading "+" is allowed (from_chars takes none); a sign after it is not.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

bool UpdateChecker::isTrustedReleaseURL(const Url& url) const {
    return UpdateInfo::isTrustedReleaseUrl(url, m_makerHost);
}

void UpdateChecker::cancelLoop() {
    if (m_timer != 0)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
    m_due.reset();
    ++m_loop;
}

void UpdateChecker::setEnabled(bool on, std::chrono::milliseconds initialDelay) {
    cancelLoop();
    m_enabled = on;
    if (!on) {
        const std::optional<UpdateInfo> previous = m_available;
        m_available.reset();
        notifyIfChanged(previous);
        return;
    }
    // The first check waits on the monotonic clock; later ones go by the wall clock.
    m_timer = m_scheduler.after(std::max(initialDelay, std::chrono::milliseconds(0)), [this] {
        m_timer = 0;
        checkNow();
    });
}

void UpdateChecker::checkNow() {
    if (!m_enabled)
        return;
    // The next check is due a day from now, whatever this one brings.
    m_due = m_scheduler.wallNow() + checkInterval;
    armDueCheck();
    const std::uint64_t loop = m_loop;
    std::weak_ptr<bool> alive = m_alive;
    m_fetcher.fetch(m_feedURL, [this, alive, loop](const UpdateFetchResult& result) {
        // A download that ends after the checker is gone, switched off or restarted changes nothing.
        if (alive.lock() && m_enabled && loop == m_loop)
            received(result);
    });
}

// Waits for the wall-clock time still left, but never longer than an hour at a time: the timer's
// clock stands still while the machine sleeps, and a resume notice may not come.
void UpdateChecker::armDueCheck() {
    if (m_timer != 0)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
    if (!m_due)
        return;
    const auto left = std::chrono::duration_cast<Scheduler::Duration>(*m_due - m_scheduler.wallNow());
    const Scheduler::Duration wait = std::clamp(
        left, Scheduler::Duration(0), std::chrono::duration_cast<Scheduler::Duration>(dueCheckInterval));
    m_timer = m_scheduler.after(wait, [this] {
        m_timer = 0;
        checkIfDue();
    });
}

void UpdateChecker::checkIfDue() {
    if (!m_enabled || !m_due)
        return;
    if (m_scheduler.wallNow() >= *m_due)
        checkNow();
    else
        armDueCheck();  // the time left has changed (a sleep, a clock set)
}

void UpdateChecker::received(const UpdateFetchResult& result) {
    if (!result.data)
        return;
    const std::optional<UpdateInfo> info = UpdateInfo::decode(
        std::string_view(result.data->constData(), static_cast<std::size_t>(result.data->size())));
    if (!info)
        return;
    std::optional<UpdateInfo> offer;
    if (isTrustedReleaseURL(info->url) && info->isNewer(m_currentVersion, m_currentBuild))
        offer = info;
    const std::optional<UpdateInfo> previous = m_available;
    m_available = offer;
    notifyIfChanged(previous);
}

void UpdateChecker::notifyIfChanged(const std::optional<UpdateInfo>& previous) {
    if (previous == m_available)
        return;
    if (m_onChange)
        m_onChange(m_available);
}

}  // namespace tappino
