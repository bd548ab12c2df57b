// Keys heard on their own thread: they sound while the main thread is busy, and the state the model
// publishes reaches them.
#include "app/system/KeyThread.h"
#include "support/ModelFixture.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tappino::test {
namespace {

constexpr std::uint16_t letterA = 0x00;

// Records plays on the key thread; the test thread waits for a count.
class ThreadPlayer final : public AppModelPlayer {
  public:
    void play(const std::string& sound, double, double) override {
        const std::lock_guard lock(m_mutex);
        sounds.push_back(sound);
        mainBusyAtPlay.push_back(mainBusy);
        m_changed.notify_all();
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>&) override {}
    void setPaused(bool) override {}

    bool waitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return sounds.size() >= count; });
    }
    std::vector<std::string> snapshot() {
        const std::lock_guard lock(m_mutex);
        return sounds;
    }

    std::atomic<bool> mainBusy{false};
    std::vector<std::string> sounds;
    std::vector<bool> mainBusyAtPlay;

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class KeyThreadTest : public ModelFixture {
  protected:
    KeyThreadTest() {
        input.source = {"xkb:us", "English (US)"};
        DeciderSettings s;
        s.playMode = PlayMode::always;
        s.accentOnSwitch = false;
        defaults.setData("deciderSettings", settingsText(s));
        keySource = &thread;
        keyPlayer = &threadPlayer;
        postToKeyThread = [this](std::function<void()> work) { thread.post(std::move(work)); };
    }
    ~KeyThreadTest() override { model.reset(); }

    // Delivers key-downs from the key thread, as the tap does.
    void pressOnKeyThread(int count) {
        for (int i = 0; i < count; ++i)
            thread.post([this, i] { keys.press(letterA, 1000.0 + i * 0.25); });
    }

    ThreadPlayer threadPlayer;
    KeyThread thread{keys};
};

TEST_F(KeyThreadTest, KeysSoundInOrderWhileTheMainThreadIsBusy) {
    make();
    ASSERT_TRUE(keys.running);
    threadPlayer.mainBusy = true;
    // The main thread handles no event until every key has sounded.
    pressOnKeyThread(20);
    ASSERT_TRUE(threadPlayer.waitFor(20));
    threadPlayer.mainBusy = false;
    const auto sounds = threadPlayer.snapshot();
    EXPECT_EQ(sounds, std::vector<std::string>(20, "click"));
    for (bool busy : threadPlayer.mainBusyAtPlay)
        EXPECT_TRUE(busy);
}

TEST_F(KeyThreadTest, PublishedChangesReachTheNextKey) {
    make();
    pressOnKeyThread(1);
    ASSERT_TRUE(threadPlayer.waitFor(1));

    DeciderSettings s = model->settings().current();
    s.englishSound = "accent";
    model->settings().set(s);
    pressOnKeyThread(1);
    ASSERT_TRUE(threadPlayer.waitFor(2));

    model->pauseIndefinitely();
    pressOnKeyThread(1);
    thread.runBlocking([] {});
    model->resume();
    s.englishSound = "click";
    model->settings().set(s);
    pressOnKeyThread(1);
    ASSERT_TRUE(threadPlayer.waitFor(3));
    // The paused key stayed silent; every key saw the state published before it was posted.
    EXPECT_EQ(threadPlayer.snapshot(), (std::vector<std::string>{"click", "accent", "click"}));
}

// Holds a thread until opened, or until a minute has passed (a regression then fails, not hangs).
class Gate {
  public:
    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool isOpen() {
        const std::lock_guard lock(m_mutex);
        return m_open;
    }
    void pass() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The main thread asks whether the tap runs every two seconds; the key thread may be busy for long
// (a sound server that does not answer): the answer is what the key thread last published, read
// without waiting for it, and it follows starts, stops and a source that ends by itself.
TEST(KeyThreadState, IsReadWithoutWaitingForABusyKeyThread) {
    FakeKeySource keys;
    KeyThread thread(keys);
    EXPECT_FALSE(thread.isRunning());
    ASSERT_TRUE(thread.start());
    Gate gate;
    std::atomic<bool> held{false};
    thread.post([&] {
        held = true;
        gate.pass();
    });
    while (!held)
        std::this_thread::yield();
    const bool running = thread.isRunning();
    const bool answeredWhileHeld = !gate.isOpen();
    gate.open();
    EXPECT_TRUE(running);
    EXPECT_TRUE(answeredWhileHeld) << "the answer waited for the key thread";

    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    ASSERT_TRUE(thread.start());
    // The source ends by itself while it handles a key.
    thread.post([&keys] {
        keys.running = false;
        keys.press(letterA, 1.0);
    });
    thread.runBlocking([] {});
    EXPECT_FALSE(thread.isRunning());
}

// A handler that may neither return nor end the process parks the key thread for good (Xlib's, when
// the X server goes away), perhaps in the middle of work the main thread waits for, perhaps while the
// main thread is on its way out and waiting to stop the keys: it stops waiting, later work never runs,
// and the thread is let go, so that the program still ends.
TEST(KeyThreadParked, IsNoLongerWaitedForAndIsLetGoAtTheEnd) {
    FakeKeySource keys;
    auto thread = std::make_unique<KeyThread>(keys);
    ASSERT_TRUE(thread->start());
    std::atomic<bool> parking{false};
    thread->runBlocking([&parking] {
        parking = true;
        KeyThread::parkCurrentThreadForGood();
    });
    EXPECT_TRUE(parking);
    bool ran = false;
    thread->runBlocking([&ran] { ran = true; });
    thread->post([&ran] { ran = true; });
    thread->stop();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(keys.running) << "nothing more ran on the parked thread";
    thread.reset();
}

}  // namespace
}  // namespace tappino::test
