/*
 * Tests how a ClickPlayer builds, loses and rebuilds its engine, using the fixture's recording
 * output and a scheduler whose time moves only when the test advances it. Each test makes a player
 * with makePlayer and moves time with m_scheduler.advance. It then checks m_output's open count,
 * its running flag and the samples it renders, along with the lines in m_log. Together the tests
 * cover several rules. Opens are throttled to one attempt a second. A device-lost notice acts only
 * once it is delivered through the main thread's event queue. Retry gaps grow while the device
 * stays away, and each lasting absence logs one line. A pause closes the device but leaves the
 * engine usable.
 */
#include <QCoreApplication>

#include <chrono>
#include <string>
#include <vector>

#include "audio/PlayerFixture.h"

namespace tappino {
namespace {

using namespace std::chrono_literals;

// The line logged once for each lasting absence. Its brackets hold the output's open error, which
// the recording output gives as "no device" when failOpen is set.
constexpr const char* outageLine =
    "cannot reach the sound output (no device); keys are silent until it is back";

class EngineTest : public PlayerTest {
  protected:
    // The device-lost notice reaches the player through the main thread's event queue.
    void deliverQueuedCalls() { QCoreApplication::processEvents(); }

    // Plays the click and tells whether it reached the output.
    bool clickSounds(ClickPlayer& player) {
        player.play("click", 1.0, 0.0);
        // The fixture's click is at level 0.5, so 0.5 in frame 0 means this click went through an
        // open device to the mixer. Any other value counts as silent.
        return m_output->render(4)[0] == 0.5f;
    }

    // Lives as long as the fixture, so deliverQueuedCalls has an application whose event queue it
    // can drain.
    TestApplication m_app;
};

// An empty catalog makes the build at construction fail, and the device is never opened. A custom
// sound arriving later does not lift the throttle. At 0.5 s the play is dropped without an
// attempt, and at 1.0 s the play builds the engine, opens the device and sounds. The log keeps its
// single line.
TEST_F(EngineTest, WithoutAnySoundTheBuildFailsUntilCustomSoundsArriveAndASecondHasPassed) {
    m_catalog.clear();
    auto player = makePlayer();
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{"engine rebuild failed: BuildError"});
    EXPECT_EQ(m_output->opens, 0);

    writeSoundFile(path("custom.caf"), std::vector<float>(8, 0.5f), 44100, customFormat);
    updateAndDecode(*player, {customSound("custom:a", 1.0, path("custom.caf"))});
    m_scheduler.advance(500ms);
    player->play("custom:a", 1.0, 0.0);
    EXPECT_EQ(m_output->opens, 0) << "less than a second after the last attempt: dropped, no attempt";
    m_scheduler.advance(500ms);
    player->play("custom:a", 1.0, 0.0);
    EXPECT_EQ(m_output->opens, 1);
    EXPECT_FLOAT_EQ(m_output->render(4)[0], 0.5f);
    EXPECT_EQ(m_log.lines().size(), 1u);
}

// With failOpen set, construction is attempt 1 at t = 0. In 300 ms steps, only the play at 1.2 s
// is at least a second after the last attempt, so only it tries again, which makes 2 opens.
TEST_F(EngineTest, AFailingDeviceIsRetriedAtMostOncePerSecondAndLogsOneLine) {
    m_output->failOpen = true;
    auto player = makePlayer();
    EXPECT_EQ(m_output->opens, 1);
    for (int i = 0; i < 5; ++i) {
        m_scheduler.advance(300ms);  // 0.3, 0.6, 0.9 s: no attempt; 1.2 s: attempt; 1.5 s: none
        player->play("click", 1.0, 0.0);
    }
    EXPECT_EQ(m_output->opens, 2);
    // The construction's missing-take line plus a single outage line for the two failures, not a
    // line for each failure.
    EXPECT_EQ(m_log.texts(), (std::vector<std::string>{"sounds unavailable: thock-2", outageLine}));

    m_output->failOpen = false;
    // The last attempt was at 1.2 s, so at 2.5 s the next open is allowed and succeeds, and the
    // click sounds through open number 3.
    m_scheduler.advance(1s);
    EXPECT_TRUE(clickSounds(*player));
    EXPECT_EQ(m_output->opens, 3);
}

// Two plays use voices 0 and 1. Advancing 2 s makes the last attempt old enough to rebuild at
// once. The loss notice only queues work, so the reopen happens on deliverQueuedCalls, and the
// rebuilt engine hands out voice 0 again.
TEST_F(EngineTest, ALostDeviceIsRebuiltFromTheMainThreadAndStartsAgainAtVoiceZero) {
    auto player = makePlayer();
    player->play("click", 1.0, 0.0);
    player->play("click", 1.0, 0.0);
    ASSERT_EQ(player->nextNode(), 2u);

    m_scheduler.advance(2s);
    m_output->loseDevice();
    EXPECT_EQ(m_output->opens, 1) << "the notice must not act on the sound system's thread";
    deliverQueuedCalls();
    EXPECT_EQ(m_output->opens, 2);
    EXPECT_TRUE(player->isEngineRunning());
    EXPECT_EQ(player->nextNode(), 0u);
    EXPECT_TRUE(clickSounds(*player));
}

// A loss 200 ms after the construction's open cannot reopen yet, so the engine stays stopped. A
// retry is scheduled a second after that open, which is 800 ms later, and the 799 ms and 1 ms
// steps pin that moment. No key is played in between.
TEST_F(EngineTest, ALossSoonAfterARebuildIsRetriedASecondAfterTheLastAttemptWithoutAKey) {
    auto player = makePlayer();
    m_scheduler.advance(200ms);
    m_output->loseDevice();
    deliverQueuedCalls();
    EXPECT_EQ(m_output->opens, 1) << "less than a second after the last attempt";
    EXPECT_FALSE(player->isEngineRunning());

    m_scheduler.advance(799ms);
    EXPECT_EQ(m_output->opens, 1);
    m_scheduler.advance(1ms);
    EXPECT_EQ(m_output->opens, 2);
    EXPECT_TRUE(clickSounds(*player));
    EXPECT_EQ(m_scheduler.pending(), 0u) << "nothing is left scheduled once the device is back";
}

// Clearing the log drops the construction's line. After 2 s the notice's immediate attempt fails,
// and one failure is not yet an outage. Each later retry comes exactly one gap after the previous
// attempt, checked 1 ms before and at the gap. The six failures log a single outage line between
// them.
TEST_F(EngineTest, ADeviceThatStaysAwayIsRetriedLessOftenAndEachAbsenceLogsOneLine) {
    auto player = makePlayer();
    m_log.clear();
    m_scheduler.advance(2s);
    m_output->failOpen = true;
    m_output->loseDevice();
    deliverQueuedCalls();
    EXPECT_EQ(m_output->opens, 2) << "the notice tries at once when the last attempt is old enough";
    EXPECT_TRUE(player->outputReachable()) << "one attempt may meet a server being restarted";
    EXPECT_TRUE(m_log.lines().empty());
    // Then 1, 2, 4, 8 and 10 s apart, never closer than a second.
    const std::vector<std::chrono::seconds> gaps{1s, 2s, 4s, 8s, 10s, 10s};
    int opens = 2;
    for (const auto gap : gaps) {
        m_scheduler.advance(gap - 1ms);
        EXPECT_EQ(m_output->opens, opens) << gap.count();
        m_scheduler.advance(1ms);
        EXPECT_EQ(m_output->opens, ++opens) << gap.count();
        EXPECT_FALSE(player->outputReachable());
    }
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{outageLine});

    m_output->failOpen = false;
    // The 10 s step covers the next retry, which now succeeds and leaves nothing scheduled.
    m_scheduler.advance(10s);
    EXPECT_TRUE(player->isEngineRunning());
    EXPECT_TRUE(player->outputReachable()) << "back without a key";
    EXPECT_EQ(m_scheduler.pending(), 0u);

    // Gone again after it had been back for a while: a new absence, a new line.
    m_scheduler.advance(ClickPlayer::reconnectLongest);
    m_output->failOpen = true;
    m_output->loseDevice();
    deliverQueuedCalls();
    m_scheduler.advance(30s);
    EXPECT_EQ(m_log.lines().size(), 2u);
}

// One failed attempt followed by a successful retry a second later leaves the engine running and
// logs nothing.
TEST_F(EngineTest, AServerAwayForOneAttemptIsNoOutage) {
    auto player = makePlayer();
    m_log.clear();
    m_scheduler.advance(2s);
    m_output->failOpen = true;
    m_output->loseDevice();
    deliverQueuedCalls();
    m_output->failOpen = false;
    m_scheduler.advance(1s);
    EXPECT_TRUE(player->isEngineRunning());
    EXPECT_TRUE(player->outputReachable());
    EXPECT_TRUE(m_log.lines().empty()) << "nothing went wrong that lasted";
}

TEST_F(EngineTest, EveryQueuedSoundIsAnnouncedToTheOutput) {
    auto player = makePlayer();
    player->play("click", 1.0, 0.0);
    player->play("nothing", 1.0, 0.0);
    player->play("click", 0.0, 0.0);
    // "nothing" has no buffer and queues nothing, while the click at volume 0 still counts. So
    // three plays queue 2.
    EXPECT_EQ(m_output->queued, 2);
}

// Pausing closes the output but keeps the engine counted as running. No time has passed since
// construction, yet the preview opens at once. Rendering 512 frames plays out the click, then
// pausedIdleClose closes the device again. Unpausing reopens it as open number 3.
TEST_F(EngineTest, PauseClosesTheDeviceWhichStillCountsAsUsable) {
    auto player = makePlayer();
    player->setPaused(true);
    EXPECT_FALSE(m_output->running);
    EXPECT_TRUE(player->isEngineRunning());

    // A preview during the pause opens it at once, however recent the last rebuild.
    EXPECT_TRUE(clickSounds(*player));
    EXPECT_EQ(m_output->opens, 2);
    m_output->render(512);
    m_scheduler.advance(ClickPlayer::pausedIdleClose);
    EXPECT_FALSE(m_output->running) << "closed again once the preview has ended";

    player->setPaused(false);
    EXPECT_TRUE(m_output->running) << "open before the first key after the pause";
    EXPECT_EQ(m_output->opens, 3);
    EXPECT_EQ(m_log.lines().size(), 1u);  // only the construction's missing takes
}

// makePlayer(false) builds without starting the engine. In every case the start leaves exactly one
// open. With a key first, that key's play made the open and the start keeps the device running.
// With a pause first, the device is left closed until setPaused(false) opens it.
TEST_F(EngineTest, AnEngineStartedLaterOpensTheDeviceOnceAndNotDuringAPause) {
    enum class Before { nothing, key, pause };
    const struct {
        const char* name;
        Before before;
        bool openAfterStart;
    } cases[] = {
        {"nothing before", Before::nothing, true},
        {"a key before: it opened the device, the start keeps it", Before::key, true},
        {"paused before: closed, ready for the pause's end", Before::pause, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recording state for each case, so each player's open count starts at zero.
        m_output = std::make_shared<RecordingOutput::State>();
        auto player = makePlayer(false);
        EXPECT_EQ(m_output->opens, 0);
        if (c.before == Before::key) {
            EXPECT_TRUE(clickSounds(*player));
            // Plays out the key's click so that it does not add to the later click and lift frame
            // 0 above 0.5.
            m_output->render(512);
        }
        if (c.before == Before::pause)
            player->setPaused(true);
        player->startEngine();
        EXPECT_EQ(m_output->running, c.openAfterStart);
        EXPECT_TRUE(player->isEngineRunning());
        EXPECT_EQ(m_output->opens, 1);
        player->setPaused(false);
        EXPECT_TRUE(m_output->running);
        EXPECT_TRUE(clickSounds(*player));
    }
}

// The reopen at the end of the pause fails, so the engine counts as stopped. A single failure logs
// nothing, and the retry a second later sounds the click.
TEST_F(EngineTest, ADeviceThatCannotReopenAfterThePauseIsAStoppedEngine) {
    auto player = makePlayer();
    m_log.clear();
    player->setPaused(true);
    m_output->failOpen = true;
    player->setPaused(false);
    EXPECT_FALSE(player->isEngineRunning());
    EXPECT_TRUE(m_log.lines().empty()) << "one attempt is no outage yet";

    m_output->failOpen = false;
    m_scheduler.advance(1s);
    EXPECT_TRUE(clickSounds(*player));
}

}  // namespace
}  // namespace tappino
