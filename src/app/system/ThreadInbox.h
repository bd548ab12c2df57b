#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tappino {

// Work handed to one thread from others. It is kept under a mutex and the owner's event loop is woken
// through an eventfd, so the mutex alone orders what the two sides see: no Qt event crosses threads,
// which keeps the hand-over plain to ThreadSanitizer too. Made, drained and destroyed on the owning
// thread; `post` may be called from any thread while the inbox exists.
class ThreadInbox {
  public:
    ThreadInbox();
    ~ThreadInbox();
    ThreadInbox(const ThreadInbox&) = delete;
    ThreadInbox& operator=(const ThreadInbox&) = delete;

    // Runs `work` on the owning thread at its next turn; work still waiting when the inbox ends is
    // dropped.
    void post(std::function<void()> work);

  private:
    void drain();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_work;
};

}  // namespace tappino
