#pragma once

#include "app/platform/KeySource.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tappino {

class ThreadInbox;

// The thread keys are heard, judged and played on, so that no key waits for the main thread. It runs a
// key source there: `start` and `stop` are called on the main thread and carried out on the key thread,
// waiting for it (never the other way round, so the two cannot wait for each other; a thread parked
// for good is waited for no longer); key-downs are delivered on the key thread. The source's internals
// (its sockets and notifiers) are made, used and ended there. Whether the source runs is published to
// the main thread as it changes, so that asking never waits: the main thread asks every two seconds,
// and the key thread may be busy. The key thread also hosts the audio player, through `post` and
// `runBlocking`; nothing run there may wait on the sound server, or a start or stop would wait with it.
// Work reaches the thread through a `ThreadInbox`, ordered by a mutex alone.
class KeyThread final : public KeySource {
  public:
    explicit KeyThread(KeySource& inner);
    // Stops the source on its thread, then ends the thread.
    ~KeyThread() override;
    KeyThread(const KeyThread&) = delete;
    KeyThread& operator=(const KeyThread&) = delete;

    bool start() override;
    // Returns once no key is being handled and none will be delivered until the next start.
    void stop() override;
    // As last seen on the key thread, after a start, a stop or a key: never waits.
    bool isRunning() const override { return m_running.load(std::memory_order_acquire); }

    // Runs `work` on the key thread later, in order; dropped once the thread has ended.
    void post(std::function<void()> work);
    // Runs `work` on the key thread and returns when it has run (at once when called there).
    void runBlocking(const std::function<void()>& work);
    bool isCurrentThread() const;

    // For a handler on the current thread that may neither return nor end the process there (Xlib's,
    // when the X server goes away). Never returns. On a key thread, whoever waits for it stops waiting
    // (the work waited for never runs) and the KeyThread lets the thread go instead of ending it, so the
    // main thread can still quit.
    [[noreturn]] static void parkCurrentThreadForGood();

  private:
    class Runner;

    // On the key thread: publishes whether the source runs.
    void publishRunning();

    KeySource& m_inner;
    std::unique_ptr<Runner> m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace tappino
