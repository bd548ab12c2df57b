#pragma once

#include "app/platform/Scheduler.h"

#include <map>
#include <utility>

namespace tappino {

// Virtual time for tests: nothing runs until `advance` moves the clocks past a task's due time.
// Both clocks move together unless `jumpWallClock` simulates a suspend.
class FakeScheduler final : public Scheduler {
  public:
    Token after(Duration delay, std::function<void()> work) override {
        const Token token = m_next++;
        m_tasks.emplace(std::make_pair(m_now + delay, token), std::move(work));
        return token;
    }
    void cancel(Token token) override {
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->first.second == token) {
                m_tasks.erase(it);
                return;
            }
        }
    }
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::time_point(m_now);
    }
    std::chrono::system_clock::time_point wallNow() const override {
        return std::chrono::system_clock::time_point(m_now + m_wallOffset);
    }

    // Runs every task due within `by`, in due order, moving the clocks to each task's time.
    void advance(Duration by) {
        const Duration end = m_now + by;
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= end) {
            auto node = m_tasks.extract(m_tasks.begin());
            m_now = node.key().first;
            node.mapped()();
        }
        m_now = end;
    }
    // The wall clock moves while the monotonic one stands still (a machine asleep).
    void jumpWallClock(Duration by) { m_wallOffset += by; }

    std::size_t pending() const { return m_tasks.size(); }

  private:
    std::map<std::pair<Duration, Token>, std::function<void()>> m_tasks;
    Duration m_now{std::chrono::hours(1000)};
    Duration m_wallOffset{0};
    Token m_next = 1;
};

}  // namespace tappino
