#include "app/system/KeyThread.h"

#include "app/system/ThreadInbox.h"

#include <unistd.h>

namespace tappino {

// The thread itself: its inbox is made as it starts and ends with its event loop.
class KeyThread::Runner final : public QThread {
  public:
    Runner() {
        setObjectName(QStringLiteral("keys"));
        // Keys are the program's most urgent work after the audio callback itself.
        start(QThread::HighPriority);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != State::starting; });
    }
    ~Runner() override {
        {
            const std::lock_guard lock(m_mutex);
            if (m_state == State::running)
                m_inbox->post([this] { exit(); });
        }
        // Seen through the mutex, so nothing the thread touched is freed before it let go of it.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state == State::ended; });
        lock.unlock();
        wait();
    }

    // False once the thread has ended. A parked thread takes the work and never runs it.
    bool post(std::function<void()> work) {
        const std::lock_guard lock(m_mutex);
        if (m_state == State::parked)
            return true;
        if (m_state != State::running)
            return false;
        m_inbox->post(std::move(work));
        return true;
    }

    void markDone(bool& done) {
        const std::lock_guard lock(m_mutex);
        done = true;
        m_changed.notify_all();
    }

    // Until done is set, or the thread is parked and so will never set it.
    void waitFor(const bool& done) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, &done] { return done || m_state == State::parked; });
    }

    bool isParked() {
        const std::lock_guard lock(m_mutex);
        return m_state == State::parked;
    }

    static Runner* current() { return t_current; }

    [[noreturn]] void park() {
        {
            const std::lock_guard lock(m_mutex);
            m_state = State::parked;
            m_changed.notify_all();
        }
        for (;;)
            ::pause();
    }

  protected:
    void run() override {
        t_current = this;
        auto inbox = std::make_unique<ThreadInbox>();
        {
            const std::lock_guard lock(m_mutex);
            m_inbox = inbox.get();
            m_state = State::running;
            m_changed.notify_all();
        }
        exec();
        const std::lock_guard lock(m_mutex);
        m_inbox = nullptr;
        inbox.reset();
        m_state = State::ended;
        // The last touch of this object by the thread; the destructor waits for it.
        m_changed.notify_all();
    }

  private:
    enum class State { starting, running, ended, parked };
    static thread_local Runner* t_current;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::starting;
    ThreadInbox* m_inbox = nullptr;
};

thread_local KeyThread::Runner* KeyThread::Runner::t_current = nullptr;

KeyThread::KeyThread(KeySource& inner) : m_inner(inner), m_thread(std::make_unique<Runner>()) {
    runBlocking([this] {
        m_inner.setOnKeyDown(
            [this](std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time) {
                deliver(keyCode, modifiers, isAutoRepeat, time);
                // A source that ends by itself (its devices gone) does so while handling its input.
                publishRunning();
            });
        publishRunning();
    });
}

KeyThread::~KeyThread() {
    runBlocking([this] {
        m_inner.stop();
        m_inner.setOnKeyDown(nullptr);
    });
    if (m_thread->isParked()) {
        // It cannot be ended or waited for; the process is on its way out.
        [[maybe_unused]] Runner* const abandoned = m_thread.release();
        return;
    }
    m_thread.reset();
}

void KeyThread::parkCurrentThreadForGood() {
    if (Runner* const runner = Runner::current())
        runner->park();
    for (;;)
        ::pause();
}

// Waits only for a key being handled and for the source's own start: the player on this thread never
// waits on the sound server.
bool KeyThread::start() {
    bool running = false;
    runBlocking([this, &running] {
        running = m_inner.start();
        publishRunning();
    });
    return running;
}

void KeyThread::stop() {
    runBlocking([this] {
        m_inner.stop();
        publishRunning();
    });
}

void KeyThread::publishRunning() {
    m_running.store(m_inner.isRunning(), std::memory_order_release);
}

void KeyThread::post(std::function<void()> work) {
    m_thread->post(std::move(work));
}

void KeyThread::runBlocking(const std::function<void()>& work) {
    if (isCurrentThread()) {
        work();
        return;
    }
    bool done = false;
    Runner& runner = *m_thread;
    const bool posted = runner.post([&work, &done, &runner] {
        work();
        runner.markDone(done);
    });
    if (!posted) {
        // The thread has ended: nothing else runs the work any more.
        work();
        return;
    }
    runner.waitFor(done);
}

bool KeyThread::isCurrentThread() const {
    return QThread::currentThread() == m_thread.get();
}

}  // namespace tappino
