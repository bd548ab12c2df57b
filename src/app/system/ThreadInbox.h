#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tappino {

// The one way work is handed to a thread from others (the key thread's work, the main thread's
// results of file work, the player's decoded sounds, the sound system's notice of a lost device). The
// work is kept under a mutex and the owner's event loop is woken through an eventfd, so the mutex alone
// orders what the two sides see: no Qt event crosses threads, which keeps every hand-over plain to
// ThreadSanitizer too. Made, drained and destroyed on the owning thread.
class ThreadInbox {
  public:
    // Where work can be posted from any thread, even after the inbox has ended: such work is then
    // dropped on the posting thread. Copies share the inbox.
    class Address {
      public:
        Address() = default;
        // Runs `work` on the owning thread at its next turn. False (and `work` destroyed here) once
        // the inbox has ended, or for an address of no inbox.
        bool post(std::function<void()> work) const;

      private:
        friend class ThreadInbox;
        struct Shared;
        explicit Address(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::shared_ptr<Shared> m_shared;
    };

    ThreadInbox();
    // Work still waiting is dropped, on this thread.
    ~ThreadInbox();
    ThreadInbox(const ThreadInbox&) = delete;
    ThreadInbox& operator=(const ThreadInbox&) = delete;

    // As Address::post, while the inbox exists.
    void post(std::function<void()> work);
    Address address() const { return Address(m_shared); }
    // Drops the work waiting now, on this thread (for an end that never returns to the event loop).
    void discard();

  private:
    void drain();

    std::shared_ptr<Address::Shared> m_shared;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tappino
