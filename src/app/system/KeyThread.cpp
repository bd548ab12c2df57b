#include "app/system/KeyThread.h"

#include "app/system/ThreadInbox.h"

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

    // False once the thread has ended.
    bool post(std::function<void()> work) {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::running)
            return false;
        m_inbox->post(std::move(work));
        return true;
    }

  protected:
    void run() override {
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
    enum class State { starting, running, ended };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::starting;
    ThreadInbox* m_inbox = nullptr;
};

KeyThread::KeyThread(KeySource& inner) : m_inner(inner), m_thread(std::make_unique<Runner>()) {
    runBlocking([this] {
        m_inner.setOnKeyDown([this](std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat,
                                    double time) { deliver(keyCode, modifiers, isAutoRepeat, time); });
    });
}

KeyThread::~KeyThread() {
    runBlocking([this] {
        m_inner.stop();
        m_inner.setOnKeyDown(nullptr);
    });
    m_thread.reset();
}

bool KeyThread::start() {
    bool running = false;
    runBlocking([this, &running] { running = m_inner.start(); });
    return running;
}

void KeyThread::stop() {
    runBlocking([this] { m_inner.stop(); });
}

// The source may end by itself on its thread (its devices gone), so it is asked there.
bool KeyThread::isRunning() const {
    bool running = false;
    const_cast<KeyThread*>(this)->runBlocking([this, &running] { running = m_inner.isRunning(); });
    return running;
}

void KeyThread::post(std::function<void()> work) {
    m_thread->post(std::move(work));
}

void KeyThread::runBlocking(const std::function<void()>& work) {
    if (isCurrentThread()) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    const bool posted = m_thread->post([&] {
        work();
        const std::lock_guard lock(mutex);
        done = true;
        doneChanged.notify_all();
    });
    if (!posted) {
        // The thread has ended: nothing else runs the work any more.
        work();
        return;
    }
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
}

bool KeyThread::isCurrentThread() const {
    return QThread::currentThread() == m_thread.get();
}

}  // namespace tappino
