#pragma once

#include "app/platform/Scheduler.h"

#include <QObject>

#include <unordered_map>

class QTimer;

namespace tappino {

// Scheduler on Qt timers of the thread it is made on, and used there only: the program makes one on the
// main thread for the model and one on the key thread for the player. Its clocks read from any thread.
class QtScheduler final : public Scheduler {
  public:
    QtScheduler();
    ~QtScheduler() override;

    Token after(Duration delay, std::function<void()> work) override;
    void cancel(Token token) override;
    std::chrono::steady_clock::time_point now() const override;
    std::chrono::system_clock::time_point wallNow() const override;

  private:
    QObject m_context;
    std::unordered_map<Token, QTimer*> m_timers;
    Token m_next = 1;
};

}  // namespace tappino
