// The program's device opens on a thread of its own: a sound server that does not answer holds
// neither the player's thread (which hears the keys) nor anything waiting for it, and what plays while
// the device opens sounds once it is open, unless it has gone stale.
#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/PlayerFixture.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

// An output whose opens wait at a gate, as they wait for a server that does not answer. Every field is
// read and written under the mutex: the opening thread and the test both reach them.
class GatedOutput final : public AudioOutput {
  public:
    // Shared by shared_ptr between the test and the output the player owns, so the test can drive
    // and inspect the output after handing it over. atGate counts the opens blocked right now, and
    // opens counts every open call.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool gateOpen = false;
        bool succeed = true;
        int atGate = 0;
        int opens = 0;
        bool running = false;
        Mixer* mixer = nullptr;

        // Lets every open through from now on, succeeding or failing.
        void release(bool succeeds) {
            const std::lock_guard lock(mutex);
            gateOpen = true;
            succeed = succeeds;
            changed.notify_all();
        }
        // Waits up to 60 s for an open to reach the gate. It returns false on timeout, and the
        // tests ASSERT on that result, so a missing open fails the test instead of hanging it.
        bool waitAtGate() {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, 60s, [this] { return atGate > 0; });
        }
        int waiting() {
            const std::lock_guard lock(mutex);
            return atGate;
        }
        int openCount() {
            const std::lock_guard lock(mutex);
            return opens;
        }
        // Renders 4 frames from the mixer of the last successful open. If the device is closed it
        // returns 0, so only sound through an open device is seen.
        float firstSample() {
            const std::lock_guard lock(mutex);
            float out[4] = {};
            if (running && mixer != nullptr)
                mixer->render(out, 4);
            return out[0];
        }
    };

    explicit GatedOutput(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // Counts the open and announces its arrival before waiting, which wakes waitAtGate. The wait
    // releases the mutex, so release and the readers can go ahead meanwhile.
    bool open(Mixer& mixer, std::string& error) override {
        std::unique_lock lock(m_state->mutex);
        ++m_state->opens;
        ++m_state->atGate;
        m_state->changed.notify_all();
        // A minute at most: a player that waited for this would fail the test rather than hang it.
        m_state->changed.wait_for(lock, 60s, [this] { return m_state->gateOpen; });
        // Leaves the gate before reporting the outcome, so waiting() reads 0 once the open has
        // finished.
        --m_state->atGate;
        if (!m_state->succeed) {
            error = "no answer";
            return false;
        }
        // Kept only on success, so firstSample reads a mixer only while running is true.
        m_state->mixer = &mixer;
        m_state->running = true;
        return true;
    }
    void close() override {
        const std::lock_guard lock(m_state->mutex);
        m_state->running = false;
        m_state->mixer = nullptr;
    }
    bool isRunning() const override {
        const std::lock_guard lock(m_state->mutex);
        return m_state->running;
    }
    // This output never reports a lost device, so only the player's own timers trigger retries
    // here.
    void setDeviceLostHandler(std::function<void()>) override {}

  private:
    std::shared_ptr<State> m_state;
};

class OpeningTest : public PlayerTest {
  protected:
    // Unlike the fixture's player, the open starts on its own thread during construction and
    // blocks at the gate. Tests therefore wait at the gate before acting.
    std::unique_ptr<ClickPlayer> makeOpeningPlayer() {
        ClickPlayer::Parts parts;
        parts.openInBackground = true;
        parts.soundsFolder = m_dir.path().toStdString();
        parts.catalog = &m_catalog;
        parts.output = std::make_unique<GatedOutput>(m_gated);
        parts.random = std::make_unique<SeededRandomSource>(7);
        parts.scheduler = &m_scheduler;
        return std::make_unique<ClickPlayer>(std::move(parts));
    }

    // Until the open's outcome has reached the player through its event loop.
    static bool settle(const ClickPlayer& player) {
        // Polls every 1 ms for up to 60 s. The processEvents after the loop delivers anything
        // queued just as isOpening turned false.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (player.isOpening() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        QCoreApplication::processEvents();
        return !player.isOpening();
    }

    TestApplication m_app;
    // Read by the next makeOpeningPlayer, so replacing it gives that player a fresh gate.
    std::shared_ptr<GatedOutput::State> m_gated = std::make_shared<GatedOutput::State>();
};

// Both plays return while the open still waits at the gate. Time then moves on by `waited` before
// the open succeeds. After 100 ms the two held clicks sound together, 0.5 + 0.5 = 1.0 in frame 0.
// After openingPatience they are stale and dropped. Either way there is a single open.
TEST_F(OpeningTest, KeysGoOnWhileTheDeviceOpensAndSoundOnceItIsOpenUnlessStale) {
    const struct {
        const char* name;
        std::chrono::milliseconds waited;
        bool sounds;
    } cases[] = {
        {"open soon after the key", 100ms, true},
        {"open too late for the key", ClickPlayer::openingPatience, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_gated = std::make_shared<GatedOutput::State>();
        auto player = makeOpeningPlayer();
        ASSERT_TRUE(m_gated->waitAtGate());
        EXPECT_TRUE(player->isOpening());
        EXPECT_FALSE(player->isEngineRunning());
        player->play("click", 1.0, 0.0);
        player->play("click", 1.0, 0.0);
        EXPECT_EQ(m_gated->waiting(), 1) << "the plays returned while the open still waits";
        m_scheduler.advance(c.waited);
        m_gated->release(true);
        ASSERT_TRUE(settle(*player));
        EXPECT_TRUE(player->isDeviceOpen());
        EXPECT_EQ(m_gated->firstSample() == 1.0f, c.sounds) << "both keys' clicks, summed";
        EXPECT_EQ(m_gated->openCount(), 1);
    }
}

// The first failure, "no answer", leaves the engine stopped but the output still counted as
// reachable. A second later the player tries again without a key. That second failure is the
// outage, and its line carries the output's error. The next retry, released to succeed, logs
// nothing more.
TEST_F(OpeningTest, FailedOpensInTheBackgroundAreRetriedAndTheSecondIsAnOutage) {
    auto player = makeOpeningPlayer();
    ASSERT_TRUE(m_gated->waitAtGate());
    m_gated->release(false);
    ASSERT_TRUE(settle(*player));
    EXPECT_FALSE(player->isEngineRunning());
    EXPECT_TRUE(player->outputReachable());
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{"sounds unavailable: thock-2"}) << "no outage yet";

    m_log.clear();
    m_scheduler.advance(1s);
    EXPECT_TRUE(player->isOpening()) << "tried again without a key";
    ASSERT_TRUE(settle(*player));
    EXPECT_FALSE(player->outputReachable());
    EXPECT_EQ(m_log.texts(),
              std::vector<std::string>{
                  "cannot reach the sound output (no answer); keys are silent until it is back"});

    m_gated->release(true);
    m_scheduler.advance(2s);
    ASSERT_TRUE(settle(*player));
    EXPECT_TRUE(player->outputReachable());
    EXPECT_TRUE(player->isDeviceOpen());
    EXPECT_EQ(m_log.lines().size(), 1u);
}

// The open never returns. Once openingLongest has passed, the player declares the outage while
// that same open still waits. Releasing the open restores reachability without logging again.
TEST_F(OpeningTest, AnOpenThatDoesNotEndIsAnOutageUntilItSucceeds) {
    auto player = makeOpeningPlayer();
    ASSERT_TRUE(m_gated->waitAtGate());
    m_log.clear();
    m_scheduler.advance(ClickPlayer::openingLongest - 1ms);
    EXPECT_TRUE(player->outputReachable());
    m_scheduler.advance(1ms);
    EXPECT_FALSE(player->outputReachable()) << "told while the open still waits";
    EXPECT_EQ(m_log.texts(),
              std::vector<std::string>{
                  "cannot reach the sound output (no answer); keys are silent until it is back"});
    m_gated->release(true);
    ASSERT_TRUE(settle(*player));
    EXPECT_TRUE(player->outputReachable());
    EXPECT_TRUE(player->isDeviceOpen());
}

// The pause arrives while the open is blocked, so the device is closed as soon as it opens.
// Unpausing opens it again in the background, which is why the test settles a second time.
TEST_F(OpeningTest, APauseThatOvertakesTheStartClosesTheDeviceAsItOpens) {
    auto player = makeOpeningPlayer();
    ASSERT_TRUE(m_gated->waitAtGate());
    player->setPaused(true);
    m_gated->release(true);
    ASSERT_TRUE(settle(*player));
    EXPECT_FALSE(player->isDeviceOpen());
    EXPECT_TRUE(player->isEngineRunning()) << "closed for the pause, still usable";
    player->setPaused(false);
    ASSERT_TRUE(settle(*player));
    EXPECT_TRUE(player->isDeviceOpen()) << "open again for the pause's end";
}

}  // namespace
}  // namespace tappino
