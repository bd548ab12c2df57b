#pragma once

#include "app/platform/ConsoleUsers.h"
#include "app/platform/RunningApps.h"
#include "app/platform/Scheduler.h"
#include "app/platform/SecureInputHolder.h"

#include <QSet>
#include <QString>

#include <memory>

namespace tappino {

// Finds and describes the holder of secure keyboard input, and can quit and reopen it to release
// it. Main thread only.
class SecureInputMonitor {
  public:
    static constexpr Scheduler::Duration pollInterval{500};
    static constexpr Scheduler::Duration quitDeadline{60000};

    SecureInputMonitor(ConsoleUsers& consoleUsers, RunningApps& apps, Scheduler& scheduler,
                       std::uint32_t userID, std::int32_t ownPID);
    ~SecureInputMonitor();

    // Terminals are never quit by the program.
    static const QSet<QString>& terminalBundleIDs();

    // `previous` is the holder last published; it is returned as it is while the same pid with a
    // name still holds secure input.
    std::optional<SecureInputHolder> currentHolder(const std::optional<SecureInputHolder>& previous);
    SecureInputHolder describeHolder(std::int32_t pid);
    void quitAndReopen(std::int32_t pid);

  private:
    void waitForTermination(std::int32_t pid, std::chrono::steady_clock::time_point deadline,
                            const QString& bundlePath);

    ConsoleUsers& m_consoleUsers;
    RunningApps& m_apps;
    Scheduler& m_scheduler;
    std::uint32_t m_userID;
    std::int32_t m_ownPID;
    // Polls still waiting hold this weakly, so they end with the monitor.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tappino
