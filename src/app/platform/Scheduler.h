#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tappino {

// Work run later on the scheduler's own thread, and the clocks the timed services read. The model's
// runs on the main thread, the player's on the key thread; `after` and `cancel` are called on that
// thread only, the clocks from any thread (the key thread reads the model's at every key). Tests hand
// in a scheduler with virtual time.
class Scheduler {
  public:
    using Token = std::uint64_t;
    using Duration = std::chrono::milliseconds;

    virtual ~Scheduler() = default;

    // Runs `work` once on the scheduler's thread after `delay` (0 = at the next turn of its event loop).
    // The token is never 0.
    virtual Token after(Duration delay, std::function<void()> work) = 0;
    // Drops work that has not run yet; unknown or spent tokens are ignored.
    virtual void cancel(Token token) = 0;

    // Monotonic time (does not count suspend).
    virtual std::chrono::steady_clock::time_point now() const = 0;
    // Wall-clock time (counts suspend).
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
};

}  // namespace tappino
