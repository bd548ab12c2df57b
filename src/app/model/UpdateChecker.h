#pragma once

#include "app/platform/Scheduler.h"
#include "app/platform/UpdateFetching.h"
#include "core/UpdateInfo.h"

#include <QUrl>

#include <memory>

namespace tappino {

// Checks the maker's feed once a day while switched on and offers a newer release whose page lies
// on the maker's host. The day is counted on the wall clock: the checker waits for the exact time
// left (looking again at least hourly) and looks again when the machine wakes, so a machine that
// sleeps at night still checks daily, on time. Main thread only.
class UpdateChecker {
  public:
    static constexpr std::chrono::seconds checkInterval{86400};
    static constexpr std::chrono::seconds dueCheckInterval{3600};

    UpdateChecker(UpdateFetching& fetcher, Scheduler& scheduler, std::string currentVersion,
                  std::int64_t currentBuild, std::string makerHost);
    ~UpdateChecker();

    // "https://<maker host>/update.json".
    const QUrl& feedURL() const { return m_feedURL; }
    // The build number as the program carries it: 0 when absent or not a decimal number.
    static std::int64_t parseBuild(std::string_view text);

    // Cancels the loop; when on, starts it again with the first check after `initialDelay`.
    // Switching off clears the offer.
    void setEnabled(bool on, std::chrono::milliseconds initialDelay);
    bool isEnabled() const { return m_enabled; }
    const std::optional<UpdateInfo>& available() const { return m_available; }
    // Told each time the offer really changes.
    void setOnChange(std::function<void(const std::optional<UpdateInfo>&)> onChange) {
        m_onChange = std::move(onChange);
    }
    // After the machine wakes: checks at once when the day is over, else waits for the time left.
    void checkIfDue();

    bool isTrustedReleaseURL(const Url& url) const;

  private:
    void cancelLoop();
    void checkNow();
    void received(const UpdateFetchResult& result);
    void armDueCheck();
    void notifyIfChanged(const std::optional<UpdateInfo>& previous);

    UpdateFetching& m_fetcher;
    Scheduler& m_scheduler;
    std::string m_currentVersion;
    std::int64_t m_currentBuild;
    std::string m_makerHost;
    QUrl m_feedURL;

    bool m_enabled = false;
    std::optional<UpdateInfo> m_available;
    std::function<void(const std::optional<UpdateInfo>&)> m_onChange;

    // The loop: a pending timer, the wall-clock time of the next check, and a number that changes
    // whenever the loop is cancelled, so a download finishing later is dropped.
    Scheduler::Token m_timer = 0;
    std::optional<std::chrono::system_clock::time_point> m_due;
    std::uint64_t m_loop = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tappino
