#pragma once

#include "app/platform/PermissionCheck.h"
#include "app/platform/Scheduler.h"

#include <QObject>

#include <functional>

namespace tappino {

// Keeps `granted` in step with the permission check, asking every 2 seconds, and is the program's
// heartbeat: `onTick` runs after every timed check, granted or not. Main thread only.
class PermissionMonitor final : public QObject {
    Q_OBJECT
  public:
    static constexpr Scheduler::Duration interval{2000};

    // `granted` starts from a first check.
    PermissionMonitor(PermissionCheck& check, Scheduler& scheduler, QObject* parent = nullptr);
    ~PermissionMonitor() override;

    bool granted() const { return m_granted; }
    // Observers hear of the new value only when it differs.
    void setGranted(bool granted);
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    // Checks once and starts the ticks; a second call does nothing.
    void start();
    bool started() const { return m_timer != 0; }

    // There is no settings pane to open on Linux: the program explains how to give access instead.
    void openInputMonitoringSettings() { emit accessHelpRequested(); }

  signals:
    void grantedChanged(bool granted);
    void accessHelpRequested();

  private:
    void tick();
    void arm();

    PermissionCheck& m_check;
    Scheduler& m_scheduler;
    bool m_granted;
    std::function<void()> m_onTick;
    Scheduler::Token m_timer = 0;
};

}  // namespace tappino
